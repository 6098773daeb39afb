/*
 * Enters new cures, informations and symptoms and edits existing texts, with the global selection
 * carrying the group, language, identifiers, category and symptom between the steps. The symptom
 * field calls pick_symptom_text for its list and new_symptom_done when it ends; that settles the
 * symptom through take_symptom, opens the cure editor and then clears the symptom again. Both
 * editors share run_editor: with a number they rewrite the existing record, without one they add a
 * new record.
 */
#include "browser/edit/new_records.h"

#include <algorithm>

#include "browser/edit/action_menus.h"
#include "browser/edit/confirmations.h"
#include "browser/edit/edited_text.h"
#include "browser/edit/edit_support.h"
#include "browser/edit/editor_area.h"
#include "browser/edit/hard_wrap.h"
#include "browser/header_rows.h"
#include "browser/program.h"
#include "browser/row_text.h"
#include "browser/writer_messages.h"
#include "browser/selection.h"
#include "browser/symptom_lists.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/local_symptoms.h"
#include "database/layout.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr std::size_t kSymptomFieldLength = 71;
constexpr int kSymptomFieldRow = 19;
constexpr int kSymptomFieldColumn = 2;
constexpr int kSymptomFieldWidth = 70;

constexpr std::size_t kEditorSize = 0x2000;

constexpr int kMaxSymptomRows = 12;
constexpr int kSymptomListRow = 7;
constexpr int kSymptomListRightEdge = 76;

// The symptoms of the current category; the chosen one's text goes into the field.
void pick_symptom_text(std::string& field) {
  ui::ui_busy_show(6, 50);
  FreshList list;
  if (list.refused()) return;
  const int widest = list_category_symptoms(screen_writer_context().ctx, text_of(selection.group_code),
                                            text_of(selection.category_id), selection.language);
  // An empty list still gets one row.
  const int rows = std::clamp(static_cast<int>(ui::ui_list_count()), 1, kMaxSymptomRows);
  // The width is widest + 2 but at least 35, and the left column follows from it so that the right
  // edge stays put: 33 gives width 35 at column 41, 50 gives width 52 at column 24.
  const int width = widest <= 33 ? 35 : widest + 2;
  ui::ui_busy_close();
  ui::ui_list_pick(1, kSymptomListRow, kSymptomListRightEdge - width, rows, width, 0x1002,
                   ui::kPickEscape | ui::kPickEnter, [&field](unsigned key, ui::ListEntry* entry, int) {
                     // Escape leaves the typed text alone; a chosen text is cut to the length the
                     // field accepts.
                     if (key == ui::kPickEnter && entry != nullptr) field = entry->text.substr(0, kSymptomFieldLength);
                     return 1;
                   });
}

void forget_symptom() {
  selection.symptom_text.reset();
  selection.symptom_id.reset();
}

// The symptom of the typed text: the category's own, or a new local one the user confirms. False
// when there is none to write a cure under.
bool take_symptom(const std::string& text) {
  const WriterContext w = screen_writer_context();
  const std::string_view bg = text_of(selection.group_code);
  selection.symptom_text = text;
  selection.symptom_id = find_symptom_id(w, bg, selection.language, text_of(selection.category_id), text);
  if (selection.symptom_id) return true;
  if (confirm_action()) {
    selection.symptom_id = add_local_symptom(w, bg, selection.language, text_of(selection.category_id), text);
  }
  // Without an id, after a declined confirmation or an add that returned none, text and id are
  // cleared together, so no half-set symptom stays in the selection.
  if (selection.symptom_id) return true;
  forget_symptom();
  return false;
}

int new_symptom_done(unsigned ending, std::string& field) {
  if (ending & ui::kPromptCancelled) return 1;
  // The symptom has to be settled before the editor opens, because a new cure is written under
  // selection.symptom_id.
  if (!take_symptom(field)) return -1;
  {
    EditScreen screen;
    draw_selection_header(HeaderDepth::kSymptom);
    std::optional<std::string> number;
    // The number starts absent and is filled only for a cure that was added, so the restriction
    // question comes only after a stored cure.
    if (edit_cure_text(number, {}) == 2 && number && ask_add_restriction()) enter_restriction(*number, std::nullopt);
  }
  forget_symptom();
  return -1;  // the field again with the same text: Enter adds a further cure to the symptom
}

// Runs the editor on TEXT; true when the user chose to store it (TEXT then holds it, hard-wrapped).
bool run_editor(std::string& text) {
  if ((run_editor_area(text, kEditorSize, ui::kEditorEdit) & ui::kEditorStore) == 0) return false;
  // Both editors pass through here, so new and changed texts alike are wrapped before they are
  // stored.
  hard_wrap_text(text);
  return true;
}

}  // namespace

unsigned enter_new_symptom() {
  std::string field;
  return ui::ui_prompt_string(kSymptomFieldRow, kSymptomFieldColumn, kSymptomFieldWidth, 0x48, field,
                              kSymptomFieldLength, 0, pick_symptom_text, new_symptom_done);
}

int edit_cure_text(std::optional<std::string>& number, const std::string& text) {
  const std::string label = number
                                ? " " + ui::ui_message_get(0x68) + " : " + right_in(*number, db::kRecordNumberWidth) + " "
                                : " " + ui::ui_message_get(0x6a) + " ";
  write_editor_label(label, static_cast<int>(label.size()));
  // run_editor works in place, so it gets a copy and the caller's text stays unchanged.
  std::string edited = text;
  int result = 1;
  if (run_editor(edited)) {
    if (number) {
      store_edited_text(RecordKind::kCure, *number, edited);
      result = 2;
    } else {
      const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
      // The new number goes back to the caller; when there is none, the result stays 1 as if the
      // editor had been left without storing.
      number = add_local_cure(screen_writer_context(), text_of(selection.group_code), selection.language,
                              identifier_of(selection.primary_id), identifier_of(selection.secondary_id),
                              text_of(selection.category_id), text_of(selection.symptom_id), edited);
      if (number) result = 2;
    }
  }
  clear_editor_label();
  return result;
}

int edit_info_text(const std::optional<std::string>& number, const std::string& text) {
  write_editor_label(number ? " Info Number : " + right_in(*number, db::kRecordNumberWidth) + " " : " New Info ",
                     kEditorLabelWidth);
  std::string edited = text;
  int result = 1;
  if (run_editor(edited)) {
    if (number) {
      store_edited_text(RecordKind::kInfo, *number, edited);
      result = 2;
    } else if (confirm_action()) {
      // The question comes before the notice, so the notice covers only the writing; a declined
      // question leaves the result at 1.
      const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
      if (add_local_info(screen_writer_context(), text_of(selection.group_code), selection.language,
                         identifier_of(selection.primary_id), identifier_of(selection.secondary_id), edited)) {
        result = 2;
      }
    }
  }
  clear_editor_label();
  return result;
}

}  // namespace vantor
