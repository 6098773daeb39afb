// F1 help: the text of the current topic from the library file, in a box that Escape closes.
#include <algorithm>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/text_wrap.h"

namespace ui {
namespace {

constexpr int kHelpCaption = kSystemMessage + 0x61;
constexpr int kHelpPalette = 2;
constexpr std::size_t kWidestLine = kScreenColumns - 4;  // a blank each side inside the frame
constexpr int kMostLines = kScreenRows - 2;

// The help of a topic, or the general help when the library file has none for it.
const std::string* help_text(int topic) {
  const auto& help = detail::library().file.help;
  auto it = help.find(topic);
  if (it == help.end()) it = help.find(kHelpGeneral);
  return it == help.end() ? nullptr : &it->second;
}

void draw_lines(int handle, const std::vector<std::string>& lines, int top) {
  const detail::Window& box = *detail::window(handle);
  for (int r = 0; r < box.interior.rows; ++r) {
    const std::size_t i = static_cast<std::size_t>(top + r);
    std::string line = i < lines.size() ? lines[i] : std::string();
    line.resize(static_cast<std::size_t>(box.interior.columns - 1), ' ');
    detail::window_write(box, r, 1, line, detail::attribute(0));
  }
}

// Moves the first shown line by a key or the wheel; false when the help is to close.
bool scroll(const Event& event, int& top, int last_top, int page) {
  int step = 0;
  if (event.kind == EventKind::kMouse) {
    if ((event.mouse.buttons & kMouseWheelUp) != 0) step = -detail::kWheelLines;
    if ((event.mouse.buttons & kMouseWheelDown) != 0) step = detail::kWheelLines;
  } else if (event.kind == EventKind::kKey) {
    switch (event.key) {
      case LogicalKey::kEscape: return false;
      case LogicalKey::kUp: step = -1; break;
      case LogicalKey::kDown: step = 1; break;
      case LogicalKey::kPageUp: step = -page; break;
      case LogicalKey::kPageDown: step = page; break;
      case LogicalKey::kHome: step = -top; break;
      case LogicalKey::kEnd: step = last_top - top; break;
      default: break;
    }
  }
  top = std::clamp(top + step, 0, last_top);
  return true;
}

}  // namespace

namespace detail {

void show_help() {
  LibraryState& lib = library();
  const std::string* text = help_text(lib.help_topic);
  if (text == nullptr) {
    beep();
    return;
  }
  std::vector<std::string> lines = wrap_text(*text, kWidestLine);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  const std::string& caption = ui_message_get(kHelpCaption);
  const int rows = std::min(static_cast<int>(lines.size()), kMostLines);
  const int width = static_cast<int>(std::max(widest_line(lines), caption.size() + 2)) + 4;
  const PaletteScope palette(kHelpPalette);
  const int handle = open_box(kCentred, kCentred, rows + 2, width, kStyleFramed | kStyleDoubleFrame, caption);
  if (handle < 0) return;
  const Screen::Cursor cursor = lib.screen.cursor();
  lib.screen.hide_cursor();
  lib.showing_help = true;
  const int last_top = static_cast<int>(lines.size()) - rows;
  int top = 0;
  do {
    draw_lines(handle, lines, top);
  } while (scroll(next_event(), top, last_top, std::max(rows - 1, 1)));
  lib.showing_help = false;
  ui_window_close(handle);
  if (cursor.shown) lib.screen.show_cursor(cursor.row, cursor.column, cursor.overwrite);
}

}  // namespace detail

int ui_help_set_topic(int topic) {
  int& current = detail::library().help_topic;
  const int previous = current;
  current = topic;
  return previous;
}

}  // namespace ui
