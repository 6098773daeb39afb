#include "browser/pick_chain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/command_line.h"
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
  db::db_close_all(engine_context());
  std::exit(1);
}

void run_identifier_views() {
  if (selection.command == CommandCode::kCureView) {
    pick_category();
  } else if (selection.command == CommandCode::kInfoView) {
    show_title_line(0x11, kTitleRow);
    show_info_texts();
    show_title_line(2, kTitleRow);
  }
}

int identifier_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  const std::string* primary = entry->data_text();
  selection.primary_id = primary ? *primary : std::string();
  selection.secondary_id = selection.id_kind == IdentifierKind::kSecondary ? entry->text : std::string();
  draw_selection_header(HeaderDepth::kIdentifier);
  run_identifier_views();
  draw_selection_header(HeaderDepth::kGroup);
  selection.primary_id.reset();
  selection.secondary_id.reset();
  return -1;
}

// The builder of the identifier list for the kind being viewed.
int build_identifier_list() {
  engine::EngineContext& ctx = engine_context();
  const std::string& bg = *selection.group_code;
  if (selection.id_kind == IdentifierKind::kPrimary) {
    return list_primary_identifiers(ctx, ListKind::kView, bg, selection.language);
  }
  return list_secondary_identifiers(ctx, ListKind::kView, bg, selection.language);
}

void pick_product_identifier() {
  ui::ui_busy_show(6, 6);
  FreshList list;
  const int widest = build_identifier_list();
  if (ui::ui_list_count() == 0) {
    ui::ui_message_box(selection.date_text ? 0x37 : 0x0e, 5, 40);
    return;
  }
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), kMaxIdentifierRows);
  int width = widest > 13 ? widest + 2 : kMinIdentifierWidth;
  const std::string& label = selection.id_kind == IdentifierKind::kPrimary
                                 ? selection.primary_label.value_or("")
                                 : selection.secondary_label.value_or("");
  ui::ui_message_set(ui::kFirstSlot, label);
  width = std::max(width, static_cast<int>(label.size()));
  ui::ui_busy_close();
  const ScreenPosition at = list_positions().identifier_list;
  ui::ui_list_pick(ui::kFirstSlot, at.row, at.column, rows, width, kListStyle, kKeys, identifier_action);
}

int identifier_type_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  const std::string* type = entry->data_text();
  selection.id_kind =
      type && *type == db::kPrimaryType ? IdentifierKind::kPrimary : IdentifierKind::kSecondary;
  pick_product_identifier();
  return -1;  // the type list stays, so the other kind can be taken next
}

int group_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  selection.group_text = entry->text;
  const std::string* code = entry->data_text();
  selection.group_code = code ? *code : std::string();
  draw_selection_header(HeaderDepth::kGroup);
  load_identifier_labels();
  if (is_print_command(selection.command)) {
    run_print_command(true);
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
    FreshList list;
    const GroupListResult groups = list_product_groups(engine_context(), options.group_args);
    if (groups.unknown_code) end_for_unknown_group(*groups.unknown_code);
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
  db::load_identifier_types(engine_context(), selection.group_code.value_or(""));
  if (selection.id_type_count > 1) {
    const ScreenPosition at = list_positions().identifier_type_list;
    ui::ui_list_pick(0x0c, at.row, at.column, selection.id_type_count, kIdentifierTypeWidth, kListStyle,
                     kKeys, identifier_type_action);
  } else {
    selection.id_kind = IdentifierKind::kPrimary;
    pick_product_identifier();
  }
}

}  // namespace vantor
