// Message boxes, notices, the busy notice, yes/no questions and the error report box.
#include <algorithm>
#include <cctype>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/text_wrap.h"

namespace ui {
namespace {

// Puts wrapped text into framed windows and, where asked, waits for a key or an answer.
// open_text_box sizes and draws the boxes; show_message adds palette and title for messages and
// error reports, while ask_yes_no_text adds two buttons and an event loop. The handle of the busy
// notice lives in the shared library state, and the other boxes close that notice before they
// open. A negative handle means that no box was opened, and it is tested before any window is
// used.
constexpr int kBoxPalette = 2;          // message boxes, notices and the busy notice
constexpr int kBusyMessage = kSystemMessage + 0x10;
constexpr int kYesMessage = kSystemMessage + 0x0e;
constexpr int kNoMessage = kSystemMessage + 0x09;
constexpr unsigned kBoxStyle = kStyleFramed;
constexpr std::size_t kWidestLine = kScreenColumns - 4;  // a blank each side inside the frame

using detail::PaletteScope;

// Opens a framed box holding the lines of a text, with room for `extra_rows` rows below them and
// at least `least_width` columns inside; returns its handle or -1. The box is moved onto the
// screen where it would leave it.
int open_text_box(std::vector<std::string> lines, int extra_rows, std::size_t least_width, int row, int column,
                  std::string_view title) {
  // A text taller than the screen loses its last lines, never the rows below it (the answers).
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(kScreenRows - 2 - extra_rows)));
  // The title and the buttons can widen a box beyond its text.
  const std::size_t width = std::max({widest_line(lines), least_width, title.size()});
  const int handle = detail::open_box(row, column, static_cast<int>(lines.size()) + extra_rows + 2,
                                      static_cast<int>(width) + 4, kBoxStyle, title);
  if (handle < 0) return -1;
  const detail::Window& box = *detail::window(handle);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Role 0 is looked up in the palette in force, so callers set their PaletteScope before
    // opening the box.
    detail::window_write(box, static_cast<int>(i), 1, lines[i], detail::attribute(0));
  }
  return handle;
}

// Leaves the box open and returns its handle; closing it is up to the caller.
int show_message(std::string_view text, int title, int row, int column, int palette) {
  ui_busy_close();
  const PaletteScope scope(palette);
  return open_text_box(wrap_text(text, kWidestLine), 0, 0, row, column,
                       title == kNoTitle ? std::string_view() : ui_message_get(title));
}

bool starts_with_letter(const std::string& answer, std::uint8_t typed) {
  // The cast matters because std::tolower is undefined for negative values, which a plain char
  // above 0x7F may have. An empty answer matches no key.
  return !answer.empty() && std::tolower(static_cast<unsigned char>(answer.front())) == std::tolower(typed);
}

}  // namespace

namespace detail {

// Returns 1 for yes and 0 for no; Escape and a box that cannot be opened also count as no. The
// highlight starts on the left button, so yes_first decides what a bare Enter answers as well as
// the order of the buttons.
int ask_yes_no_text(std::string_view text, int row, int column, int yes_first, int palette) {
  ui_busy_close();
  const PaletteScope scope(palette);
  const std::string yes = " " + ui_message_get(kYesMessage) + " ";
  const std::string no = " " + ui_message_get(kNoMessage) + " ";
  const bool yes_left = yes_first == 1;
  const std::string& left = yes_left ? yes : no;
  const std::string& right = yes_left ? no : yes;
  const std::size_t buttons = left.size() + 2 + right.size();
  const std::vector<std::string> lines = wrap_text(text, kWidestLine);
  // The two extra rows are a blank one and the button row, which is the last row inside the frame.
  const int handle = open_text_box(lines, 2, buttons, row, column, {});
  if (handle < 0) return 0;
  const Window& box = *window(handle);
  const int button_row = window(handle)->interior.rows - 1;
  // The box was opened at least as wide as the buttons, so this does not go negative.
  const int button_column = (box.interior.columns - static_cast<int>(buttons)) / 2;
  bool on_left = true;
  int answer = -1;
  while (answer < 0) {
    window_write(box, button_row, button_column, left, attribute(on_left ? 1 : 0));
    window_write(box, button_row, button_column + static_cast<int>(left.size()) + 2, right, attribute(on_left ? 0 : 1));
    const Event event = next_event();
    if (event.kind != EventKind::kKey) continue;
    switch (event.key) {
      case LogicalKey::kLeft: on_left = true; break;
      case LogicalKey::kRight: on_left = false; break;
      case LogicalKey::kTab:
      case LogicalKey::kShiftTab: on_left = !on_left; break;
      // Yes is chosen when the highlight is on the side that holds Yes. With yes_first 0 and one
      // Right, both flags are false, they match, and the answer is 1.
      case LogicalKey::kEnter: answer = on_left == yes_left ? 1 : 0; break;
      case LogicalKey::kEscape: answer = 0; break;
      default:
        if (is_character(event.key)) {
          const std::uint8_t typed = key_character(event.key);
          // The messages are read again because the button texts begin with a blank. Yes is tried
          // first and would win if both words began with the same letter.
          if (starts_with_letter(ui_message_get(kYesMessage), typed)) answer = 1;
          else if (starts_with_letter(ui_message_get(kNoMessage), typed)) answer = 0;
        }
        break;
    }
  }
  ui_window_close(handle);
  return answer;
}

}  // namespace detail

void ui_message_box(int message, int row, int column) {
  ui_message_box_ex(message, kNoTitle, true, row, column, kBoxPalette);
}

// With wait the box is closed again and the result is 0; without it the caller gets the handle and
// must pass it to ui_notice_close.
int ui_message_box_ex(int message, int title, bool wait, int row, int column, int palette) {
  const int handle = show_message(ui_message_get(message), title, row, column, palette);
  if (handle < 0) return handle;
  if (!wait) {
    ui_window_refresh();  // the work the notice announces runs without waiting for keys
    return handle;
  }
  detail::next_key();
  ui_window_close(handle);
  return 0;
}

// Takes a negative handle too, so the result of a notice that failed to open can be passed on
// unchecked.
void ui_notice_close(int handle) {
  if (handle >= 0) ui_window_close(handle);
}

void ui_busy_show(int row, int column) {
  ui_busy_close();
  const PaletteScope scope(kBoxPalette);
  const int handle = open_text_box({ui_message_get(kBusyMessage)}, 0, 0, row, column, {});
  detail::library().busy_notice = handle;
  ui_window_refresh();
}

// Resetting the handle makes a second call harmless, so callers need not know whether a notice is
// up.
void ui_busy_close() {
  detail::LibraryState& lib = detail::library();
  if (lib.busy_notice >= 0) ui_window_close(lib.busy_notice);
  lib.busy_notice = -1;
}

int ui_ask_yes_no(int message, int row, int column, int yes_first, int palette, int help) {
  // A negative help number keeps the current topic.
  const detail::HelpTopicScope topic(help >= 0 ? help : detail::library().help_topic);
  return detail::ask_yes_no_text(ui_message_get(message), row, column, yes_first, palette);
}

bool ui_show_error_report(int code, std::string_view message, std::string_view context) {
  // False means only that the library is not active and the caller must report the error some
  // other way.
  if (!ui_active()) return false;
  std::string text = "Error " + std::to_string(code) + ": " + std::string(message);
  if (!context.empty()) text += "\n" + std::string(context);
  text += "\n\nPress a key ...";
  const int handle = show_message(text, kNoTitle, kCentred, kCentred, 3);
  if (handle < 0) return true;
  detail::next_key();
  ui_window_close(handle);
  return true;
}

}  // namespace ui
