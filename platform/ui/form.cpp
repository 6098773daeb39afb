// Choice forms: a title and a column of choices, one of which the user takes.
#include <algorithm>
#include <cctype>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/text_wrap.h"

namespace ui {

namespace {

// The field a typed character chooses, or -1.
int field_of_hot_key(const Form& form, std::uint8_t typed) {
  // Fields are tried in order, so the earlier of two fields with the same hot key wins; one with
  // an empty hot key is never chosen by typing.
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const std::string& hot = form.fields[i].hot_key;
    // Only the first character of the hot key counts; the cast keeps bytes from 0x80 up from
    // reaching tolower as negative values.
    if (!hot.empty() && std::tolower(static_cast<unsigned char>(hot.front())) == std::tolower(typed)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void draw_fields(const Form& form, const detail::Window& box, int first_row, int chosen) {
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const Form::Field& field = form.fields[i];
    // A field of width 12 in a 30-column interior becomes a bar of 10 columns, which starts at
    // column 10.
    const int width = std::clamp(field.width - 2, 1, box.interior.columns);
    std::string text = field.label.substr(0, static_cast<std::size_t>(width));
    // The cut above keeps this unsigned difference from wrapping; a 5-character label in 10
    // columns gets 2 blanks before it and 3 after.
    const std::size_t left = (static_cast<std::size_t>(width) - text.size()) / 2;
    text.insert(0, left, ' ');
    text.resize(static_cast<std::size_t>(width), ' ');
    const int column = (box.interior.columns - width) / 2;
    detail::window_write(box, first_row + static_cast<int>(i), column, text,
                         detail::attribute(static_cast<int>(i) == chosen ? 1 : 0));
  }
}

}  // namespace

Form* ui_form_create(std::string_view title, int row, int column, int width) {
  auto form = std::make_unique<Form>();
  form->title.assign(title);
  form->row = row;
  form->column = column;
  form->width = width;
  // The library owns the form through a unique_ptr, so the returned address holds while the
  // container grows, until ui_form_free.
  return detail::library().forms.emplace_back(std::move(form)).get();
}

void ui_form_add_field(Form* form, std::string_view label, std::string_view hot_key, int width, int value) {
  if (form == nullptr) return;
  form->fields.push_back({std::string(label), std::string(hot_key), width, value});
}

int ui_form_run(Form* form) {
  // Without fields the modulo steps below would divide by zero; the 0 returned is also the result
  // of Escape.
  if (form == nullptr || form->fields.empty()) return 0;
  ui_busy_close();
  const std::vector<std::string> title = wrap_text(form->title, static_cast<std::size_t>(std::max(form->width - 4, 1)));
  // Title lines, a blank row, the fields and two frame rows: 2 title lines and 3 fields make 8.
  const int rows = static_cast<int>(title.size() + 1 + form->fields.size()) + 2;
  const int handle = detail::open_box(form->row, form->column, rows, form->width, kStyleFramed, {});
  if (handle < 0) return 0;
  const detail::Window& box = *detail::window(handle);
  for (std::size_t i = 0; i < title.size(); ++i) {
    const int column = (box.interior.columns - static_cast<int>(title[i].size())) / 2;
    detail::window_write(box, static_cast<int>(i), std::max(column, 0), title[i], detail::attribute(0));
  }
  const int first_row = static_cast<int>(title.size()) + 1;
  const int count = static_cast<int>(form->fields.size());
  int chosen = 0;
  int result = -1;
  bool done = false;
  while (!done) {
    draw_fields(*form, box, first_row, chosen);
    const Event event = detail::next_event();
    if (event.kind != EventKind::kKey) continue;
    switch (event.key) {
      case LogicalKey::kUp:
      // Adding count first keeps the remainder from going negative: with 3 fields, up from 0 gives
      // (0 + 3 - 1) % 3 = 2.
      case LogicalKey::kShiftTab: chosen = (chosen + count - 1) % count; break;
      case LogicalKey::kDown:
      case LogicalKey::kTab: chosen = (chosen + 1) % count; break;
      case LogicalKey::kEnter:
        result = form->fields[static_cast<std::size_t>(chosen)].value;
        done = true;
        break;
      case LogicalKey::kEscape:
        result = 0;
        done = true;
        break;
      default:
        if (is_character(event.key)) {
          // A matching character takes its field at once, without Enter; any other leaves the form
          // open.
          const int field = field_of_hot_key(*form, key_character(event.key));
          if (field >= 0) {
            result = form->fields[static_cast<std::size_t>(field)].value;
            done = true;
          }
        }
        break;
    }
  }
  ui_window_close(handle);
  return result;
}

void ui_form_free(Form* form) {
  auto& forms = detail::library().forms;
  // Erasing destroys the form with its fields, so the caller's pointer is dead afterwards.
  std::erase_if(forms, [form](const std::unique_ptr<Form>& owned) { return owned.get() == form; });
}

}  // namespace ui
