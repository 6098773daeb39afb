/*
 * Asks for the selection date in a dialog window and stores it, as text and as day number, in the
 * shared selection. ask_selection_date clears the old date, ask_for_date repeats the prompt until
 * judge_date_input accepts the text or the user cancels, and only an accepted, non-empty text is
 * stored.
 */
#include "browser/selection_date.h"

#include <optional>
#include <string>

#include "browser/detail/leading_number.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "database/table_access.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

using detail::leading_number;

constexpr std::size_t kDateLength = 10;
constexpr unsigned kDialogStyle = 0x5002;
constexpr unsigned kDateInputFlags = 0x4003;

// Asks until a text is accepted or the input is cancelled; the accepted text, or nullopt.
std::optional<std::string> ask_for_date(std::string input) {
  for (;;) {
    const int texts[][2] = {{5, 0x34}, {6, 0x35}, {8, 0x36}};
    // Drawn again on each round, after the message box of a refused text.
    for (const auto& [row, message] : texts) ui::ui_window_print(row, 3, ui::ui_message_get(message));
    ui::ui_window_refresh();
    const unsigned ending = ui::ui_prompt_string(13, 50, 11, ui::kNoTitle, input, kDateLength, kDateInputFlags);
    if ((ending & ui::kPromptCancelled) != 0) return std::nullopt;
    if (judge_date_input(input) != DateInput::kRefused) return input;
    ui::ui_message_box(0x33, 12, 40);
  }
}

}  // namespace

DateInput judge_date_input(std::string_view text) {
  if (text.empty()) return DateInput::kNone;
  // The length is tested first, which keeps the indexes and the substr calls below in range.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return DateInput::kRefused;
  const long year = leading_number(text.substr(0, 4));
  const long month = leading_number(text.substr(5, 2));
  const long day = leading_number(text.substr(8, 2));
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return DateInput::kRefused;
  return DateInput::kDate;
}

void ask_selection_date() {
  const int previous = ui::ui_window_current();
  const int window = ui::ui_window_create("  SELECTION DATE  ", 2, 2, 17, 76, 15, 74, kDialogStyle);
  if (window < 0) end_after_window_failure();
  ui::ui_window_select(window);
  // From here on the selection has no date until the dialog stores a new one.
  const std::string input = selection.date_text.value_or("");
  selection.date_text.reset();
  selection.date_day = 0;
  const std::optional<std::string> accepted = ask_for_date(input);
  if (accepted && !accepted->empty()) {
    selection.date_text = *accepted;
    // "2024-02-31" passes the judge although it is no calendar date; with a day number of -1,
    // passes_selection_date lets every record through.
    selection.date_day = db::date_text_to_day(*accepted);
  }
  ui::ui_window_close(window);
  ui::ui_window_select(previous);
  ui::ui_window_refresh();
}

}  // namespace vantor
