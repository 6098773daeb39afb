/*
 * Shows the collectors' notices through the screen library, using one object without state that is
 * created on first use and shared by every caller.
 */
#include "browser/screen_notices.h"

#include "platform/ui/ui.h"

namespace vantor {
namespace {

class ScreenNotices : public ListNotices {
 public:
  void record_limit_reached() override { ui::ui_message_box(0x57, ui::kCentred, ui::kCentred); }
  void console_write(std::string_view text) override { ui::ui_console_write(text); }
  void wait_any() override { static_cast<void>(ui::ui_wait_any()); }
};

}  // namespace

ListNotices& screen_notices() {
  static ScreenNotices notices;
  return notices;
}

}  // namespace vantor
