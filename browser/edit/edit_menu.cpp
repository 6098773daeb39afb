/*
 * Leads the user to one local cure or information and starts the action the edit mode allows.
 * run_edit_menu stores the mode in the shared selection before a route starts, because later steps
 * read it there, along with the command, group and language. The number route loads the record and
 * lends its identifiers to the selection while it is handled; the two pick functions at the end
 * collect records for identifiers already selected. In the list callbacks -1 keeps the list open,
 * while another value closes it and becomes the result of the pick.
 */
#include "browser/edit/edit_menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "browser/edit/action_menus.h"
#include "browser/edit/edit_support.h"
#include "browser/edit/new_records.h"
#include "browser/edit/record_number_lists.h"
#include "browser/header_rows.h"
#include "browser/pick_chain.h"
#include "browser/program.h"
#include "browser/record_collectors.h"
#include "browser/screen_notices.h"
#include "browser/writer_messages.h"
#include "browser/selection.h"
#include "browser/writers/local_records.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr unsigned kListStyle = 0x1002;
constexpr unsigned kKeys = ui::kPickEscape | ui::kPickEnter;

// One menu line: the mode it sets and its message for each kind of record. The two messages differ
// just for the by-number entries.
struct EditMenuEntry {
  EditMode mode;
  int cure_message;
  int info_message;
};

constexpr EditMenuEntry kEditMenu[] = {
    {EditMode::kNew, 0x3c, 0x3c},
    {EditMode::kCopy, 0x3d, 0x3d},
    {EditMode::kEditByIdentifier, 0x3e, 0x3e},
    {EditMode::kEditByNumber, 0x3f, 0x40},
    {EditMode::kDeleteByIdentifier, 0x41, 0x41},
    {EditMode::kDeleteByNumber, 0x42, 0x43},
};

// Anything but kEditCures counts as information, so this holds only while one of the two edit
// commands is current.
RecordKind command_kind() {
  return selection.command == CommandCode::kEditCures ? RecordKind::kCure : RecordKind::kInfo;
}

// Takes the record's identifier(s) into the selection for the time of its handling.
void take_identifiers(const CureInfoDetail& detail) {
  selection.primary_id = detail.primary_id;
  selection.secondary_id = detail.secondary_id;
}

// Handles the cure or information NUMBER chosen from the number list: 2 when data changed.
int handle_numbered_record(const std::string& number) {
  const RecordKind kind = command_kind();
  const std::optional<CureInfoDetail> detail =
      load_cure_info_detail(screen_writer_context(), kind, text_of(selection.group_code), selection.language, number);
  // A record that cannot be loaded counts as unchanged, so pick_local_number turns this 1 into -1
  // and its list stays open.
  if (!detail) return 1;
  take_identifiers(*detail);
  draw_selection_header(HeaderDepth::kSymptom);
  int result = 1;
  if (kind == RecordKind::kCure) {
    {
      // The inner block ends the notice before the action menu opens.
      const BusyNotice busy(10, 20);
      show_restriction_row(detail->restriction);
    }
    result = run_cure_action_menu(number, detail->text, detail->restriction);
    // Category and symptom are cleared for a cure only; the identifiers are cleared below for both
    // kinds. Without this, the next number chosen would start with values left from this record.
    selection.category_id.reset();
    selection.category_text.reset();
    selection.symptom_id.reset();
    selection.symptom_text.reset();
  } else if (selection.edit_mode == EditMode::kEditByNumber) {
    result = edit_info_text(number, detail->text);
  } else {
    result = run_info_action_menu(number, detail->text);
  }
  draw_selection_header(HeaderDepth::kGroup);
  selection.primary_id.reset();
  selection.secondary_id.reset();
  return result;
}

void pick_local_number() {
  FreshList list;
  if (list.refused()) return;
  list_local_numbers(engine_context(), command_kind(), text_of(selection.group_code), selection.language);
  // An empty group gets a message box instead of a list, and the edit menu is still there
  // afterwards.
  if (ui::ui_list_count() == 0) {
    ui::ui_message_box(0x3b, 5, 40);
    return;
  }
  EditScreen screen;
  draw_selection_header(HeaderDepth::kGroup);
  ui::ui_message_set(ui::kFirstSlot, ui::ui_message_get(command_kind() == RecordKind::kCure ? 0x47 : 0x45));
  // The window is as high as the list, up to 10 rows: 4 numbers give 4 rows, 25 give 10.
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), 10);
  // After a change the user is back in the edit menu, never in a list with old data.
  ui::ui_list_pick(ui::kFirstSlot, 8, 3, rows, 18, kListStyle, kKeys, [](unsigned key, ui::ListEntry* entry, int) {
    if (key == ui::kPickEscape || entry == nullptr) return 1;
    const int result = handle_numbered_record(entry->text);
    // Result 1 (nothing changed) becomes -1 and the user can choose another number; 2 closes the
    // list, whose entries may no longer exist.
    return result == 1 ? -1 : result;
  });
}

int edit_menu_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  // The mode is set before the route runs, since handle_numbered_record and pick_info_to_edit
  // branch on it. The cast must name the exact type that run_edit_menu appended, or any_cast
  // throws.
  selection.edit_mode = std::any_cast<EditMode>(entry->data);
  if (selection.edit_mode == EditMode::kEditByNumber || selection.edit_mode == EditMode::kDeleteByNumber) {
    pick_local_number();
  } else {
    pick_identifier();
  }
  // The route's outcome is not passed on: the menu stays open after it, changed data or not.
  return -1;
}

// Shows the records' numbers in number order (the list sorts by text) at row 8, column 5 under
// TITLE; the entry data is the record's place in RECORDS, so an action always gets the record
// that was chosen, however the list was sorted or scrolled. Returns what ACT returns other than 1.
template <typename Act>
int pick_record(const std::vector<ViewRecord>& records, int title, Act act) {
  // A refused list gives 1, the same result as Escape, so callers treat both as nothing changed.
  FreshList list(ui::compare_text);
  if (list.refused()) return 1;
  // The index is stored as std::size_t and read back as that same type in the callback. RECORDS
  // must keep its order while the list is open, or an index would name another record.
  for (std::size_t i = 0; i < records.size(); ++i) ui::ui_list_append(records[i].number, i);
  const int rows = std::min(static_cast<int>(records.size()), 9);
  return ui::ui_list_pick(title, 8, 5, rows, 15, kListStyle, kKeys, [&](unsigned key, ui::ListEntry* entry, int) {
    if (key == ui::kPickEscape || entry == nullptr) return 1;
    const int result = act(records[std::any_cast<std::size_t>(entry->data)]);
    return result == 1 ? -1 : result;
  });
}

}  // namespace

void run_edit_menu() {
  FreshList list;
  if (list.refused()) return;
  std::size_t widest = 0;
  for (const EditMenuEntry& entry : kEditMenu) {
    const std::string& text =
        ui::ui_message_get(command_kind() == RecordKind::kCure ? entry.cure_message : entry.info_message);
    // The window is three columns wider than the longest label: a longest text of 20 bytes gives a
    // width of 23.
    widest = std::max(widest, text.size());
    ui::ui_list_append(text, entry.mode);
  }
  ui::ui_list_pick(0x3a, 11, 32, static_cast<int>(ui::ui_list_count()), static_cast<int>(widest) + 3, kListStyle,
                   kKeys, edit_menu_action);
  // Reached once the menu is left, so no mode lingers in the selection for later screens.
  selection.edit_mode = EditMode::kNone;
}

int pick_cure_to_edit() {
  std::vector<ViewRecord> cures;
  {
    const BusyNotice busy(6, 50);
    cures = collect_symptom_cures(engine_context(), ListKind::kEdit, text_of(selection.group_code),
                                  text_of(selection.primary_id), text_of(selection.secondary_id),
                                  text_of(selection.category_id), text_of(selection.symptom_id), selection.language,
                                  screen_notices());
  }
  // 3 is kept apart from Escape's 1 so that the caller can tell an empty list from one the user
  // left.
  if (cures.empty()) return 3;
  return pick_record(cures, 0x47, [](const ViewRecord& cure) {
    {
      const BusyNotice busy(10, 20);
      show_restriction_row(cure.restriction);
    }
    // No branch on the mode is needed here, unlike for informations: run_cure_action_menu serves
    // every mode.
    return run_cure_action_menu(cure.number, cure.text, cure.restriction);
  });
}

int pick_info_to_edit() {
  std::vector<ViewRecord> infos;
  {
    const BusyNotice busy(6, 50);
    infos = collect_identifier_infos(engine_context(), ListKind::kEdit, text_of(selection.group_code),
                                     text_of(selection.primary_id), text_of(selection.secondary_id),
                                     selection.language, screen_notices());
  }
  // Without local informations (the last one deleted) there is nothing to choose: the loop ends.
  if (infos.empty()) return 3;
  return pick_record(infos, 0x45, [](const ViewRecord& info) {
    // The edit modes open the text directly; copying and deleting go through the action menu.
    if (selection.edit_mode == EditMode::kEditByIdentifier || selection.edit_mode == EditMode::kEditByNumber) {
      return edit_info_text(info.number, info.text);
    }
    return run_info_action_menu(info.number, info.text);
  });
}

}  // namespace vantor
