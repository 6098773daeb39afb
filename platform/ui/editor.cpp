// The text editor: a text of lines ended by line feeds, edited as a list of lines and given
// back joined when the user stores it.
#include <algorithm>
#include <vector>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/text_line.h"

namespace ui {
namespace {

constexpr int kTextTooLongMessage = kSystemMessage + 0x60;
constexpr int kSidewaysStep = 8;  // columns a view-only text moves for Left and Right

// A line feed separates lines rather than ending them, so the result holds at least one line: ""
// gives one empty line and "a\n" gives "a" and "". When no line feed is left, `end` is npos and
// substr takes the whole rest.
std::vector<std::string> split_at_line_feeds(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// The exact inverse of split_at_line_feeds: line feeds go between lines and none is added at the
// end, so an unedited text comes back byte for byte.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.push_back('\n');
    text += lines[i];
  }
  return text;
}

// Works on its own copy of the text, so the caller's string stays untouched until the text is
// fetched. Three rules hold between events: `lines_` has at least one line, `line_` and
// `position_` point into it (the position may be one past the last byte), and `length_` equals the
// size joined() would return.
class TextEditor {
 public:
  TextEditor(std::string_view text, std::size_t size, Rect area, bool view_only)
      : lines_(split_at_line_feeds(text)), length_(text.size()), size_(size), area_(area), view_only_(view_only) {}

  void draw();
  // kClose when the user ends the editor; `stored` then tells whether to store.
  detail::Outcome handle(const Event& event);
  bool stored() const { return stored_; }
  std::string text() const { return joined(lines_); }

 private:
  std::string& line() { return lines_[line_]; }
  int last_line() const { return static_cast<int>(lines_.size()) - 1; }
  bool grow_by_one();
  void type(char ch);
  void split_line();
  void backspace();
  void erase_forward();
  void move_to_line(int line);
  void scroll(int lines);
  void keep_cursor_in_view();
  int widest_left() const;
  detail::Outcome handle_key(LogicalKey key);
  detail::Outcome handle_view_key(LogicalKey key);

  std::vector<std::string> lines_;
  std::size_t length_;  // bytes of the joined text
  // The most bytes the joined text may have, line feeds counted.
  std::size_t size_;
  Rect area_;
  bool view_only_;
  bool overwrite_ = false;
  bool stored_ = false;
  std::size_t line_ = 0;
  std::size_t position_ = 0;  // byte in the line
  int goal_column_ = 0;       // the column Up and Down aim for
  int top_ = 0;               // first line shown
  int left_ = 0;              // first column shown
};

void TextEditor::draw() {
  Screen& screen = detail::library().screen;
  const std::uint8_t attr = detail::attribute(0);
  for (int r = 0; r < area_.rows; ++r) {
    const int i = top_ + r;
    // Rows below the last line are still drawn, from an empty text, so `lines_` is not indexed
    // past its end.
    const std::string_view shown = i <= last_line() ? std::string_view(lines_[static_cast<std::size_t>(i)]) : "";
    screen.write(area_.row + r, area_.column, visible_cells(shown, left_, area_.columns), attr);
  }
  if (view_only_) return;
  // Columns differ from bytes once a tab is in the line: in "\tx", position 1 is column 8.
  const int column = display_column(line(), position_);
  screen.show_cursor(area_.row + static_cast<int>(line_) - top_, area_.column + column - left_, overwrite_);
}

// Reserves one byte of the bound, with a beep when it is used up. Call it before inserting exactly
// one byte or line feed; on false the text must stay as it is.
bool TextEditor::grow_by_one() {
  if (length_ >= size_) {
    detail::beep();
    return false;
  }
  ++length_;
  return true;
}

void TextEditor::type(char ch) {
  // Overwriting replaces a byte and so needs no room. At the end of a line it falls through to
  // inserting, which keeps the line feed from being overwritten.
  if (overwrite_ && position_ < line().size()) {
    line()[position_++] = ch;
    return;
  }
  if (grow_by_one()) line().insert(position_++, 1, ch);
}

void TextEditor::split_line() {
  // The byte reserved here is the line feed that joined() will put between the two halves.
  if (!grow_by_one()) return;
  std::string rest = line().substr(position_);
  line().erase(position_);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_) + 1, std::move(rest));
  ++line_;
  position_ = 0;
}

void TextEditor::backspace() {
  if (position_ > 0) {
    line().erase(--position_, 1);
    --length_;
  } else if (line_ > 0) {
    // The rest of the line is taken out before the erase, because line() refers to another line
    // once `line_` changes.
    const std::string moved = std::move(line());
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_));
    --line_;
    // Set before the append, so the cursor lands on the seam: joining "ab" and "cd" leaves it at
    // position 2 of "abcd".
    position_ = line().size();
    line() += moved;
    --length_;
  } else {
    detail::beep();
  }
}

void TextEditor::erase_forward() {
  if (position_ < line().size()) {
    line().erase(position_, 1);
    --length_;
  } else if (static_cast<int>(line_) < last_line()) {
    // The cursor stays where it is; the byte taken off `length_` is the line feed between the two
    // lines.
    line() += lines_[line_ + 1];
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_) + 1);
    --length_;
  } else {
    detail::beep();
  }
}

// Accepts a line number out of range and stops at the first or last line. It reads `goal_column_`
// without changing it, so passing through a short line does not lose the column for the longer
// line after it.
void TextEditor::move_to_line(int line) {
  line_ = static_cast<std::size_t>(std::clamp(line, 0, last_line()));
  position_ = position_at_column(lines_[line_], goal_column_);
}

// Moves the shown lines; the cursor stays on the screen.
void TextEditor::scroll(int lines) {
  // The last line goes no higher than the bottom row: 30 lines in 13 rows give a largest top of 29
  // - 13 + 1 = 17. A text shorter than the area stays at 0.
  top_ = std::clamp(top_ + lines, 0, std::max(0, last_line() - area_.rows + 1));
  if (view_only_) return;
  // A cursor line that left the view is pulled to the nearest shown row.
  const int line = std::clamp(static_cast<int>(line_), top_, top_ + area_.rows - 1);
  if (line != static_cast<int>(line_)) move_to_line(line);
}

// Shifts the view by the least amount that shows the cursor. With 10 columns and the cursor at
// column 83, `left_` becomes 74 and the cursor sits in the last column.
void TextEditor::keep_cursor_in_view() {
  const int line = static_cast<int>(line_);
  if (line < top_) top_ = line;
  if (line >= top_ + area_.rows) top_ = line - area_.rows + 1;
  const int column = display_column(lines_[line_], position_);
  if (column < left_) left_ = column;
  if (column >= left_ + area_.columns) left_ = column - area_.columns + 1;
}

// The first column that still shows the end of the widest line.
int TextEditor::widest_left() const {
  // The extra column leaves room after the last character: a widest line of 23 columns in an area
  // of 10 gives 14.
  int widest = 0;
  for (const std::string& text : lines_) widest = std::max(widest, display_column(text, text.size()));
  return std::max(0, widest - area_.columns + 1);
}

detail::Outcome TextEditor::handle(const Event& event) {
  if (event.kind == EventKind::kMouse) {
    if ((event.mouse.buttons & kMouseWheelUp) != 0) scroll(-detail::kWheelLines);
    if ((event.mouse.buttons & kMouseWheelDown) != 0) scroll(detail::kWheelLines);
    return detail::Outcome::kHandled;
  }
  if (event.kind != EventKind::kKey) return detail::Outcome::kIgnored;
  // Viewing leaves `line_` at 0, so it must return before keep_cursor_in_view, which would pull
  // the view back to the first line.
  if (view_only_) return handle_view_key(event.key);
  const detail::Outcome outcome = handle_key(event.key);
  keep_cursor_in_view();
  return outcome;
}

detail::Outcome TextEditor::handle_view_key(LogicalKey key) {
  // A page keeps one line of the old view in sight; an area of one row still moves by one line.
  const int page = std::max(area_.rows - 1, 1);
  switch (key) {
    case LogicalKey::kEscape:
    // F10 closes without setting `stored_`, so a viewed text is not reported as stored.
    case LogicalKey::kF10: return detail::Outcome::kClose;
    case LogicalKey::kUp: scroll(-1); break;
    case LogicalKey::kDown: scroll(1); break;
    case LogicalKey::kPageUp: scroll(-page); break;
    case LogicalKey::kPageDown: scroll(page); break;
    case LogicalKey::kHome: scroll(-top_); break;
    // More than the text can scroll; scroll() cuts it to the last full view.
    case LogicalKey::kEnd: scroll(static_cast<int>(lines_.size())); break;
    case LogicalKey::kLeft: left_ = std::max(left_ - kSidewaysStep, 0); break;
    case LogicalKey::kRight: left_ = std::min(left_ + kSidewaysStep, widest_left()); break;
    default:
      if (is_character(key)) detail::beep();  // the text cannot change
      return detail::Outcome::kIgnored;
  }
  return detail::Outcome::kHandled;
}

detail::Outcome TextEditor::handle_key(LogicalKey key) {
  if (is_typed_text(key)) {
    type(static_cast<char>(key_character(key)));
  } else if (is_character(key)) {
    detail::beep();
  } else {
    // Keys that move between lines return from the switch at once, while those that break out
    // reach the update of `goal_column_` below it.
    const int here = static_cast<int>(line_);
    const int page = std::max(area_.rows - 1, 1);
    switch (key) {
      case LogicalKey::kF10: stored_ = true; return detail::Outcome::kClose;
      case LogicalKey::kEscape: return detail::Outcome::kClose;
      case LogicalKey::kUp: move_to_line(here - 1); return detail::Outcome::kHandled;
      case LogicalKey::kDown: move_to_line(here + 1); return detail::Outcome::kHandled;
      case LogicalKey::kPageUp:
        // The view moves by the same page as the cursor, which keeps the cursor on its screen row
        // unless an end of the text stops one of them.
        top_ = std::max(top_ - page, 0);
        move_to_line(here - page);
        return detail::Outcome::kHandled;
      case LogicalKey::kPageDown:
        top_ = std::min(top_ + page, std::max(0, last_line() - area_.rows + 1));
        move_to_line(here + page);
        return detail::Outcome::kHandled;
      case LogicalKey::kLeft:
        if (position_ > 0) {
          --position_;
        } else if (line_ > 0) {
          position_ = lines_[--line_].size();
        }
        break;
      case LogicalKey::kRight:
        if (position_ < line().size()) {
          ++position_;
        } else if (here < last_line()) {
          ++line_;
          position_ = 0;
        }
        break;
      case LogicalKey::kHome: position_ = 0; break;
      case LogicalKey::kEnd: position_ = line().size(); break;
      case LogicalKey::kInsert: overwrite_ = !overwrite_; break;
      case LogicalKey::kEnter: split_line(); break;
      case LogicalKey::kTab: type('\t'); break;
      case LogicalKey::kBackspace: backspace(); break;
      case LogicalKey::kDelete: erase_forward(); break;
      default: return detail::Outcome::kIgnored;
    }
  }
  // Typing, deleting and sideways moves set a new column for Up and Down to aim for.
  goal_column_ = display_column(line(), position_);
  return detail::Outcome::kHandled;
}

}  // namespace

void ui_editor_set_flags(unsigned flags) { detail::library().editor_flags = flags; }

// Returns kEditorStore with `text` replaced when the user stores, and 0 with `text` unchanged when
// the user leaves with Escape, only views, or the editor cannot open.
int ui_text_edit(int row, int column, int rows, int columns, std::string& text, std::size_t size) {
  ui_busy_close();
  // Must come before the editor is built: its bound check assumes a starting length within `size`.
  if (text.size() > size) {
    ui_message_box(kTextTooLongMessage, kCentred, kCentred);
    return 0;
  }
  const int handle = ui_window_create({}, row, column, rows, columns, 0, 0, 0);
  if (handle < 0) return 0;
  // Editing needs the edit flag set and the view-only flag clear, so flags of 0 also give a
  // viewer. They are read once, before the loop.
  const bool view_only = (detail::library().editor_flags & kEditorViewOnly) != 0 ||
                         (detail::library().editor_flags & kEditorEdit) == 0;
  const detail::HelpTopicScope help(view_only ? kHelpViewer : kHelpEditor);
  TextEditor editor(text, size, detail::window(handle)->interior, view_only);
  while (true) {
    // Drawn before each wait, because next_event presents the screen model when it turns to the
    // terminal.
    editor.draw();
    if (editor.handle(detail::next_event()) == detail::Outcome::kClose) break;
  }
  detail::library().screen.hide_cursor();
  ui_window_close(handle);
  if (!editor.stored()) return 0;
  text = editor.text();
  return kEditorStore;
}

}  // namespace ui
