/*
 * Runs a two-entry menu whose choices are carried out inside pick-list callbacks. The callbacks
 * share one result code: -1 keeps the list open, 1 ends it without a change and 2 ends it after a
 * write. Merging opens a second pick list from within the first one's callback, and its result is
 * handed on as the result of the menu. The record to change is read from the global selection,
 * which must hold the group, category and symptom before the menu starts.
 */
#include "browser/edit/symptom_menu.h"

#include <algorithm>
#include <string>

#include "browser/edit/confirmations.h"
#include "browser/edit/edit_support.h"
#include "browser/header_rows.h"
#include "browser/program.h"
#include "browser/row_text.h"
#include "browser/selection.h"
#include "browser/symptom_lists.h"
#include "browser/writer_messages.h"
#include "browser/writers/local_symptoms.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr std::size_t kSymptomTextLength = 70;
constexpr int kMaxTargetRows = 11;
constexpr int kRightEdge = 76;  // the target list ends just before this column
constexpr int kMergeWindowRows = 15;
constexpr unsigned kMergeWindowStyle = 0x5002;
constexpr unsigned char kShade = 0xB0;

// The selection's symptom text replaced after the confirmation; -1 keeps the menu after Escape.
int enter_symptom_text() {
  // Editing works on a copy cut to 70 characters, so Escape or a declined confirmation leaves the
  // selection's text untouched.
  std::string field = cut_to(text_of(selection.symptom_text), kSymptomTextLength);
  show_title_line(0x50, kTitleRow);
  const unsigned ending = ui::ui_prompt_string(20, 2, 74, ui::kNoTitle, field, kSymptomTextLength, 0);
  show_title_line(0x02, kTitleRow);
  if (ending == ui::kPromptCancelled) return -1;
  // The confirmation is asked only after an accepted entry; another ending leaves the menu at once
  // with 1.
  if (ending != ui::kPromptAccepted || confirm_action() == 0) return 1;
  // The notice lives until the function returns and so covers the whole write.
  const BusyNotice notice(kWriteNoticeRow, kWriteNoticeColumn);
  edit_symptom_text(screen_writer_context(), text_of(selection.group_code), selection.language,
                    text_of(selection.category_id), text_of(selection.symptom_id), field);
  return 2;
}

// The width of the merge window: the longer of the two symptom texts plus 6, at least 40.
int merge_window_width(std::size_t going_length, std::size_t target_length) {
  // Texts of 50 and 20 characters give 56 columns; texts of 10 and 20 would give 26 and are raised
  // to 40.
  return std::max(static_cast<int>(std::max(going_length, target_length)) + 6, 40);
}

// The window that asks whether the cures of the symptom go to the target; closing it makes the
// window that was current before current again.
class MergeWindow {
 public:
  // The current window is noted before the new one is created, so that the destructor can select
  // it again.
  explicit MergeWindow(const std::string& target_text) : previous_(ui::ui_window_current()) {
    const std::string_view going = text_of(selection.symptom_text);
    const int width = merge_window_width(going.size(), target_text.size());
    handle_ = ui::ui_window_create("   Merge Symptoms   ", ui::kCentred, ui::kCentred, kMergeWindowRows, width,
                                   0, 0, kMergeWindowStyle);
    // A negative handle means there is no window: drawing is skipped here and closing is skipped
    // in the destructor.
    if (handle_ < 0) return;
    ui::ui_window_select(handle_);
    ui::ui_palette_select(1);
    ui::ui_window_fill(1, 0, 12, width - 2, kShade, 0);
    ui::ui_palette_select(0);
    // The width is at least the longer text plus 6, so this leaves at least two columns more than
    // either text needs.
    const std::size_t text_width = static_cast<std::size_t>(width - 4);
    ui::ui_window_print(1, 1, "Cures to Symptom: ");
    ui::ui_window_print_attr(2, 1, 2, left_in(going, text_width));
    ui::ui_window_print(4, 1, "will be transferred to Symptom: ");
    ui::ui_window_print_attr(5, 1, 2, left_in(target_text, text_width));
    ui::ui_window_refresh();
  }
  ~MergeWindow() {
    if (handle_ >= 0) ui::ui_window_close(handle_);
    ui::ui_window_select(previous_);
    ui::ui_window_refresh();
  }
  MergeWindow(const MergeWindow&) = delete;
  MergeWindow& operator=(const MergeWindow&) = delete;

 private:
  int previous_;
  int handle_ = -1;
};

int merge_target_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  const std::string* target = entry->data_text();
  // An entry without a text as its data gives an empty target number.
  const std::string target_id = target ? *target : std::string();
  // The window has to outlive the question and the merge; it closes on whichever return is taken.
  const MergeWindow window(entry->text);
  // Declining returns to the target list, so another symptom can be chosen.
  if (ui::ui_ask_yes_no(0x54, 13, ui::kCentred) != 1) return -1;
  // The symptom itself is among the targets; merging it into itself would change nothing useful,
  // so it ends without a write.
  if (target_id == text_of(selection.symptom_id)) return 1;
  const BusyNotice notice(kWriteNoticeRow, kWriteNoticeColumn);
  merge_symptoms(screen_writer_context(), text_of(selection.group_code), selection.language,
                 text_of(selection.category_id), text_of(selection.symptom_id), target_id);
  return 2;
}

// True when the current list holds a symptom other than the one of the selection.
bool lists_another_symptom() {
  const std::string_view own = text_of(selection.symptom_id);
  const auto entries = ui::ui_list_entries();
  return std::any_of(entries.begin(), entries.end(), [&own](const ui::ListEntry* entry) {
    const std::string* id = entry->data_text();
    // An entry that carries no number counts as another symptom.
    return id == nullptr || *id != own;
  });
}

// The symptoms of the category as merge targets; 2 after a merge, else 1.
int pick_merge_target() {
  ui::ui_busy_show(6, 50);
  FreshList list;
  if (list.refused()) return 1;
  const int widest = list_category_symptoms(engine_context(), text_of(selection.group_code),
                                            text_of(selection.category_id), selection.language);
  ui::ui_busy_close();
  // The list also holds the chosen symptom, so a count above zero would not prove that there is a
  // target.
  if (!lists_another_symptom()) {
    ui::ui_message_box(0x53, 17, 34);
    return 1;
  }
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), kMaxTargetRows);
  // The width is the widest text plus 2, but at least 32. A widest text of 40 gives 42 columns
  // starting at column 34, so the right edge stays put while the left one moves.
  const int width = widest <= 30 ? 32 : widest + 2;
  return ui::ui_list_pick(0x01, 7, kRightEdge - width, rows, width, 0x1002, ui::kPickEscape | ui::kPickEnter,
                          merge_target_action);
}

int symptom_menu_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  // The cast throws for data of another type, so entries of this menu must be appended with an
  // ActionCode. A code other than kEditText leads to the merge.
  return std::any_cast<ActionCode>(entry->data) == ActionCode::kEditText ? enter_symptom_text()
                                                                          : pick_merge_target();
}

}  // namespace

int run_symptom_menu() {
  FreshList list;
  if (list.refused()) return 1;
  ui::ui_list_append("Edit Symptom", ActionCode::kEditText);
  ui::ui_list_append("Merge Symptoms", ActionCode::kMergeSymptoms);
  return ui::ui_list_pick(ui::kNoTitle, 8, 30, 2, 18, 0x2, ui::kPickEscape | ui::kPickEnter, symptom_menu_action);
}

}  // namespace vantor
