// The one-line prompt: a field in the caller's text, edited in place.
#include <algorithm>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/text_line.h"

namespace ui {
namespace {

// What a key leads to: more editing, the caller's list procedure, or one of the two endings.
enum class Step { kGoOn, kList, kAccepted, kCancelled };

// Edits the caller's string directly, so each change is in it at once, whatever the ending.
// cursor_ is an offset from 0 to the text's length; drawing turns it into a display column.
class PromptField {
 public:
  PromptField(std::string& text, std::size_t max_length, unsigned flags, bool has_list)
      : text_(text), max_length_(max_length), has_list_(has_list),
        overwrite_((flags & kInputOverwrite) != 0),
        cursor_((flags & kInputCursorAtStart) != 0 ? 0 : text.size()),
        replace_on_type_((flags & kInputReplaceOnType) != 0 && !text.empty()) {}

  // Shows the field in `width` cells from (row, column) of the screen with the cursor in it.
  void draw(int row, int column, int width);
  Step handle(LogicalKey key);
  // After a list or done procedure: the cursor behind the text, which it may have changed.
  void resume() {
    cursor_ = text_.size();
    replace_on_type_ = false;
  }

 private:
  void type(std::uint8_t ch);

  std::string& text_;
  std::size_t max_length_;
  bool has_list_;
  bool overwrite_;
  std::size_t cursor_;
  // Cleared by the first accepted character or by a key that is not a character; after that typing
  // edits the text as usual.
  bool replace_on_type_;
  int first_column_ = 0;
};

void PromptField::draw(int row, int column, int width) {
  const int at = display_column(text_, cursor_);
  if (at < first_column_) first_column_ = at;
  // Scrolls just far enough: in a field of 10 cells, a cursor at column 12 makes first_column_ 3
  // and shows in the last cell.
  if (at >= first_column_ + width) first_column_ = at - width + 1;
  // The pre-filled text that typing replaces stands out from text being edited.
  const std::uint8_t attr = detail::attribute(replace_on_type_ ? 5 : 1);
  Screen& screen = detail::library().screen;
  screen.write(row, column, visible_cells(text_, first_column_, width), attr);
  screen.show_cursor(row, column + at - first_column_, overwrite_);
}

void PromptField::type(std::uint8_t ch) {
  if (replace_on_type_) {
    text_.clear();
    cursor_ = 0;
    replace_on_type_ = false;
  }
  // Overwriting does not lengthen the text, so it works at max_length_ too; at the end of the text
  // characters are added and the limit applies.
  if (overwrite_ && cursor_ < text_.size()) {
    text_[cursor_++] = static_cast<char>(ch);
    return;
  }
  if (text_.size() >= max_length_) {
    detail::beep();
    return;
  }
  text_.insert(cursor_++, 1, static_cast<char>(ch));
}

Step PromptField::handle(LogicalKey key) {
  if (is_typed_text(key)) {
    type(key_character(key));
    return Step::kGoOn;
  }
  if (is_character(key)) {
    detail::beep();
    return Step::kGoOn;
  }
  replace_on_type_ = false;
  switch (key) {
    case LogicalKey::kEnter: return Step::kAccepted;
    case LogicalKey::kEscape: return Step::kCancelled;
    case LogicalKey::kLeft: cursor_ = cursor_ > 0 ? cursor_ - 1 : 0; break;
    case LogicalKey::kRight: cursor_ = std::min(cursor_ + 1, text_.size()); break;
    case LogicalKey::kHome: cursor_ = 0; break;
    case LogicalKey::kEnd: cursor_ = text_.size(); break;
    case LogicalKey::kBackspace:
      if (cursor_ == 0) {
        detail::beep();
      } else {
        text_.erase(--cursor_, 1);
      }
      break;
    case LogicalKey::kDelete:
      if (cursor_ >= text_.size()) {
        detail::beep();
      } else {
        text_.erase(cursor_, 1);
      }
      break;
    case LogicalKey::kInsert:
      // With a list procedure Insert asks for the list instead of switching overwriting.
      if (has_list_) return Step::kList;
      overwrite_ = !overwrite_;
      break;
    case LogicalKey::kKeypadPlus:
      if (has_list_) return Step::kList;
      type('+');
      break;
    default:
      break;
  }
  return Step::kGoOn;
}

// The column of the field: behind the prompt text, with a blank between them.
int field_offset(std::string_view prompt_text) {
  if (prompt_text.empty()) return 0;
  // A prompt of 5 characters puts the field at 6; one of 6 that ends in a blank does too.
  return static_cast<int>(prompt_text.size()) + (prompt_text.back() == ' ' ? 0 : 1);
}

}  // namespace

unsigned ui_prompt_string(int row, int column, int width, int prompt, std::string& field, std::size_t max_length,
                          unsigned input_flags, PromptListProc list, PromptDoneProc done) {
  ui_busy_close();
  // A copy, since the procedures may set the message slot it came from while the prompt is open.
  const std::string prompt_text = prompt == kNoTitle ? std::string() : ui_message_get(prompt);
  const int handle = ui_window_create({}, row, column, 1, width, 0, 0, 0);
  // Without a window the field is untouched and done is not called.
  if (handle < 0) return kPromptCancelled;
  const detail::HelpTopicScope help(kHelpPrompt);
  // Leaves at least one cell for the field: in a width of 10, a longer prompt text is cut to 9
  // characters.
  const int offset = std::min(field_offset(prompt_text), width - 1);
  Screen& screen = detail::library().screen;
  PromptField editor(field, max_length, input_flags, static_cast<bool>(list));
  unsigned ending = kPromptCancelled;
  while (true) {
    // Looked up afresh: the procedures open windows of their own, which may move it.
    const detail::Window& box = *detail::window(handle);
    detail::window_write(box, 0, 0, prompt_text.substr(0, static_cast<std::size_t>(offset)), detail::attribute(0));
    editor.draw(box.interior.row, box.interior.column + offset, box.interior.columns - offset);
    const Event event = detail::next_event();
    if (event.kind != EventKind::kKey) continue;
    const Step step = editor.handle(event.key);
    if (step == Step::kGoOn) continue;
    // Hidden before a procedure runs or the window closes; the next draw shows it again.
    screen.hide_cursor();
    if (step == Step::kList) {
      list(field);
      editor.resume();
      continue;
    }
    ending = step == Step::kAccepted ? kPromptAccepted : kPromptCancelled;
    // A done procedure can refuse either ending by giving -1, Escape included; editing then goes
    // on with the cursor behind the text.
    if (!done || done(ending, field) != -1) break;
    editor.resume();
  }
  ui_window_close(handle);
  return ending;
}

}  // namespace ui
