// What the list builders and record collectors tell the user while they work. The screens supply
// the program's form (message boxes, the console over the screen, the key wait); tests record the
// calls instead.
#pragma once

#include <string_view>

namespace vantor {

class ListNotices {
 public:
  virtual ~ListNotices() = default;
  // A collection has stored its last possible record: application message 0x57 in a message box
  // centred on the screen, waiting for a key.
  virtual void record_limit_reached() = 0;
  // Writes the text to the console (over the screen) without waiting.
  virtual void console_write(std::string_view text) = 0;
  // Waits for any key or mouse event.
  virtual void wait_any() = 0;
};

}  // namespace vantor
