/*
 * Runs nested pick lists from the product group through the identifier type to the identifier, and
 * from there into categories, informations or edits. Each action stores its choice in the shared
 * selection, redraws the header and calls the next link directly, so the user's depth in the chain
 * is the depth of the call stack. Actions return 1 to leave their list and -1 to keep it.
 * pick_identifier relies on load_identifier_labels having run for the current group. Copy mode
 * goes through the identifier list twice, first for the target and then for the source.
 */
#include "browser/pick_chain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/command_line.h"
#include "browser/edit/edit_dispatch.h"
#include "browser/edit/edit_menu.h"
#include "browser/edit/new_records.h"
#include "browser/group_list.h"
#include "browser/header_rows.h"
#include "browser/identifier_lists.h"
#include "browser/main_menu.h"
#include "browser/print/print_selection.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "browser/symptom_chain.h"
#include "database/database.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr unsigned kListStyle = 2;
constexpr unsigned kKeys = ui::kPickEscape | ui::kPickEnter;
constexpr int kMaxGroupRows = 12;
constexpr int kMaxIdentifierRows = 11;
constexpr int kIdentifierTypeWidth = 16;
constexpr int kMinIdentifierWidth = 15;

// An unknown /B group: the terminal is given back before the message, so it stays readable.
[[noreturn]] void end_for_unknown_group(const std::string& code) {
  ui::ui_shutdown();
  std::fputs(unknown_group_text(code).c_str(), stdout);
  std::fflush(stdout);
  // std::exit does not destroy the local objects of the callers, such as their FreshList, so what
  // must be closed is closed by hand here.
  db::db_close_all(engine_context());
  std::exit(1);
}

// Declared early because the calls form a circle: this list's action reaches run_identifier_flow,
// which in copy mode opens the list again through pick_copy_source.
void pick_product_identifier(ListKind kind);

// The information edits of the identifier, on an edit screen that shows it: a new information,
// or its local informations one after another as long as an edit changed one.
void edit_identifier_infos() {
  EditScreen screen;
  // Only the primary label and identifier go into this header, even when the user reached the
  // identifier through its secondary one.
  HeaderTexts header;
  header.mode_title = selection.mode_title;
  header.group_text = selection.group_text;
  header.primary_label = selection.primary_label;
  header.primary_id = selection.primary_id;
  draw_selection_header(header);
  if (selection.edit_mode == EditMode::kNew) {
    edit_info_text(std::nullopt, {});
  } else {
    while (pick_info_to_edit() == 2) {
    }
  }
}

// Copy mode: the identifier chosen first is the copy target; the records of the identifier chosen
// next are copied to it.
void pick_copy_source() {
  // The nested list overwrites and then clears primary_id, so the target has to be saved first. A
  // set target_id also tells run_identifier_flow that the second choice is the source; the reset
  // afterwards makes the next choice in the outer list a target again.
  selection.target_id = selection.primary_id;
  pick_product_identifier(ListKind::kAllIdentifiers);
  selection.target_id.reset();
}

// The order of the tests matters: copy mode is tested before kEditInfos. When informations are
// copied, the first identifier takes the copy branch, and the second, chosen with target_id set,
// falls through to edit_identifier_infos.
void run_identifier_flow() {
  const CommandCode command = selection.command;
  if (command == CommandCode::kCureView) {
    pick_category();
  } else if (command == CommandCode::kInfoView) {
    show_title_line(0x11, kTitleRow);
    show_info_texts();
    show_title_line(2, kTitleRow);
  } else if (selection.edit_mode == EditMode::kCopy && !selection.target_id) {
    pick_copy_source();
  } else if (command == CommandCode::kEditInfos) {
    edit_identifier_infos();
  } else {
    pick_category();
  }
}

int identifier_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  // In both kinds of list the entry's data is taken as the primary identifier, while its text is
  // the identifier on show. Choosing from the secondary list therefore fills both fields; choosing
  // from the primary list sets secondary_id to an empty string.
  const std::string* primary = entry->data_text();
  selection.primary_id = primary ? *primary : std::string();
  selection.secondary_id = selection.id_kind == IdentifierKind::kSecondary ? entry->text : std::string();
  draw_selection_header(HeaderDepth::kIdentifier);
  run_identifier_flow();
  draw_selection_header(HeaderDepth::kGroup);
  selection.primary_id.reset();
  selection.secondary_id.reset();
  return -1;
}

// The identifiers the edit mode offers: those with records to view, those with local records
// to edit or delete, or every identifier of the group for a new record or a copy.
ListKind identifier_list_kind() {
  switch (selection.edit_mode) {
    case EditMode::kNone: return ListKind::kView;
    case EditMode::kEditByIdentifier:
    case EditMode::kDeleteByIdentifier: return ListKind::kEdit;
    default: return ListKind::kAllIdentifiers;
  }
}

// Fills the current list and returns the width of its widest entry. The selection must hold a
// group code, as it is dereferenced here. Only the view and edit lists depend on the language.
int build_identifier_list(ListKind kind) {
  engine::EngineContext& ctx = engine_context();
  const std::string& bg = *selection.group_code;
  const bool primary = selection.id_kind == IdentifierKind::kPrimary;
  if (kind == ListKind::kAllIdentifiers) {
    return primary ? list_all_primary_identifiers(ctx, bg) : list_all_secondary_identifiers(ctx, bg);
  }
  return primary ? list_primary_identifiers(ctx, kind, bg, selection.language)
                 : list_secondary_identifiers(ctx, kind, bg, selection.language);
}

// The list is built before its window is laid out, since the number of entries and the widest one
// determine the size.
void pick_product_identifier(ListKind kind) {
  ui::ui_busy_show(6, 6);
  FreshList list;
  if (list.refused()) return;
  const int widest = build_identifier_list(kind);
  // An empty list opens no window. Viewing and editing explain it with a message, and the one for
  // viewing depends on whether a selection date is set; a list of all identifiers just returns.
  if (ui::ui_list_count() == 0) {
    if (kind == ListKind::kView) ui::ui_message_box(selection.date_text ? 0x37 : 0x0e, 5, 40);
    if (kind == ListKind::kEdit) ui::ui_message_box(0x3b, 5, 40);
    ui::ui_busy_close();
    return;
  }
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), kMaxIdentifierRows);
  // The two cases meet without a jump: a widest entry of 13 gives 15 columns, one of 14 gives 16.
  int width = widest > 13 ? widest + 2 : kMinIdentifierWidth;
  if (selection.edit_mode == EditMode::kCopy) {
    // The title tells the two passes of a copy apart: 0x66 while the target is chosen, 0x67 once
    // target_id is set and the source is wanted.
    ui::ui_message_set(ui::kFirstSlot, ui::ui_message_get(selection.target_id ? 0x67 : 0x66));
  } else {
    const std::string& label = selection.id_kind == IdentifierKind::kPrimary
                                   ? selection.primary_label.value_or("")
                                   : selection.secondary_label.value_or("");
    ui::ui_message_set(ui::kFirstSlot, label);
    // The title must fit too: a label of 20 characters over identifiers of 10 widens the window
    // from 15 to 20.
    width = std::max(width, static_cast<int>(label.size()));
  }
  // ui_list_pick runs the rest of the chain through its action and returns when the user leaves
  // the list, so the busy window has to be closed before it.
  ui::ui_busy_close();
  const ScreenPosition at = list_positions().identifier_list;
  ui::ui_list_pick(ui::kFirstSlot, at.row, at.column, rows, width, kListStyle, kKeys, identifier_action);
}

int identifier_type_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  const std::string* type = entry->data_text();
  // Whatever is not the primary type counts as secondary, an entry without text data included.
  selection.id_kind =
      type && *type == db::kPrimaryType ? IdentifierKind::kPrimary : IdentifierKind::kSecondary;
  pick_product_identifier(identifier_list_kind());
  return -1;  // the type list stays, so the other kind can be taken next
}

int group_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  selection.group_text = entry->text;
  const std::string* code = entry->data_text();
  // The code must be stored before load_identifier_labels, which looks up the types of the
  // selection's current group.
  selection.group_code = code ? *code : std::string();
  draw_selection_header(HeaderDepth::kGroup);
  load_identifier_labels();
  if (is_print_command(selection.command)) {
    run_print_command(true);
  } else if (is_edit_command(selection.command)) {
    run_edit_command(selection.command);
  } else {
    pick_identifier();
  }
  draw_selection_header(HeaderDepth::kMode);
  free_identifier_labels();
  return -1;
}

}  // namespace

void pick_product_group() {
  draw_selection_header(HeaderDepth::kMode);
  {
    // The inner block ends the list's lifetime before the group is cleared below.
    FreshList list;
    if (list.refused()) return;
    const GroupListResult groups = list_product_groups(engine_context(), options.group_args);
    if (groups.unknown_code) end_for_unknown_group(*groups.unknown_code);
    // No group at all still gives a window of one row; 30 groups give 12 rows.
    const int rows = std::clamp(static_cast<int>(ui::ui_list_count()), 1, kMaxGroupRows);
    const ScreenPosition at = list_positions().group_list;
    ui::ui_list_pick(0x0b, at.row, at.column, rows, static_cast<int>(groups.widest) + 2, kListStyle, kKeys,
                     group_action);
  }
  selection.group_code.reset();
  selection.group_text.reset();
}

void pick_identifier() {
  draw_selection_header(HeaderDepth::kGroup);
  FreshList list;
  if (list.refused()) return;
  // The types are loaded a second time because load_identifier_labels read them into a list of its
  // own, which ended there. The branch below goes by the count stored then.
  db::load_identifier_types(engine_context(), selection.group_code.value_or(""));
  if (selection.id_type_count > 1) {
    const ScreenPosition at = list_positions().identifier_type_list;
    ui::ui_list_pick(0x0c, at.row, at.column, selection.id_type_count, kIdentifierTypeWidth, kListStyle,
                     kKeys, identifier_type_action);
  } else {
    // With a single type, or none, there is nothing to ask, and the primary identifiers come up
    // directly.
    selection.id_kind = IdentifierKind::kPrimary;
    pick_product_identifier(identifier_list_kind());
  }
}

}  // namespace vantor
