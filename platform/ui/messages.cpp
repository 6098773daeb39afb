// Message texts by number: the library file's messages and the user slots.
#include <cstdarg>
#include <cstdio>

#include "platform/ui/detail/library_state.h"

namespace ui {
namespace {

bool is_slot(int number) { return number <= kFirstSlot && number >= kLastSlot; }

// Slot numbers run downwards, so kFirstSlot is index 0 and kFirstSlot - 2 is index 2. Callers
// check is_slot first; another number would index outside the slots.
std::string& slot(int number) { return detail::library().slots[static_cast<std::size_t>(kFirstSlot - number)]; }

}  // namespace

const std::string& ui_message_get(int number) {
  static const std::string empty;
  if (is_slot(number)) return slot(number);
  const auto& messages = detail::library().file.messages;
  const auto it = messages.find(number);
  return it == messages.end() ? empty : it->second;
}

void ui_message_set(int number, std::string_view text) {
  if (!is_slot(number)) return;
  slot(number).assign(text.substr(0, kMessageSlotSize - 1));
}

void ui_message_set_format(int number, const char* format, ...) {
  if (!is_slot(number)) return;
  std::string text(kMessageSlotSize, '\0');
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  // vsnprintf gives the length the full text would have had, which can exceed the buffer, or a
  // negative value on failure. Long text is cut to kMessageSlotSize - 1 characters; a failure
  // stores an empty text.
  text.resize(length < 0 ? 0 : std::min(static_cast<std::size_t>(length), kMessageSlotSize - 1));
  slot(number) = std::move(text);
}

}  // namespace ui
