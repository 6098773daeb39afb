#include "browser/symptom_chain.h"

#include <algorithm>
#include <string>
#include <vector>

#include "browser/edit/edit_menu.h"
#include "browser/edit/new_records.h"
#include "browser/edit/symptom_menu.h"
#include "browser/header_rows.h"
#include "browser/program.h"
#include "browser/record_collectors.h"
#include "browser/record_viewer.h"
#include "browser/screen_notices.h"
#include "browser/selection.h"
#include "browser/symptom_lists.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr unsigned kListStyle = 0x1002;
constexpr int kMaxRows = 12;
constexpr int kCategoryWidth = 35;
constexpr int kListRow = 7;
constexpr int kRightEdge = 76;  // the symptom box ends just before this column

// The list serves the cure view: reached directly, or by Tab from the information viewer.
bool serves_cure_view() {
  return selection.other_view_open ? selection.command == CommandCode::kInfoView
                                   : selection.command == CommandCode::kCureView;
}

const std::string& text_or_empty(const std::optional<std::string>& text) {
  static const std::string empty;
  return text ? *text : empty;
}

void show_symptom_cures() {
  ui::ui_busy_show(6, 50);
  ListNotices& notices = screen_notices();
  std::vector<ViewRecord> cures = collect_symptom_cures(
      engine_context(), ListKind::kView, text_or_empty(selection.group_code),
      text_or_empty(selection.primary_id), text_or_empty(selection.secondary_id),
      text_or_empty(selection.category_id), text_or_empty(selection.symptom_id), selection.language, notices);
  ui::ui_busy_close();
  if (cures.empty()) {
    ui::ui_message_box(0x0e, 5, 40);
    return;
  }
  view_records(std::move(cures), RecordFamily::kCures, ui::ui_message_get(0x2a));
}

// The symptom's own flow in the lists that serve a command: the local cures of the identifier
// under it, again and again as long as an action changed one (3 when none is left), or the symptom
// menu of a local symptom.
int run_symptom_command() {
  if (selection.command == CommandCode::kEditSymptoms) return run_symptom_menu();
  EditScreen screen;
  draw_selection_header(HeaderDepth::kSymptom);
  int result = 2;
  while (result == 2) result = pick_cure_to_edit();
  return result;
}

int symptom_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  selection.symptom_text = entry->text;
  const std::string* id = entry->data_text();
  selection.symptom_id = id ? *id : std::string();
  int result = -1;
  if (!serves_cure_view()) {
    result = run_symptom_command();  // Tab acts as Enter here
  } else if (key == ui::kPickTab && !selection.other_view_open) {
    selection.other_view_open = true;
    show_title_line(3, kTitleRow);
    show_info_texts();
    show_title_line(0x10, kTitleRow);
    selection.other_view_open = false;
    return -1;  // the symptom stays chosen until the next choice
  } else {
    draw_selection_header(HeaderDepth::kSymptom);
    show_symptom_cures();
  }
  selection.symptom_text.reset();
  selection.symptom_id.reset();
  draw_selection_header(HeaderDepth::kCategory);
  // No cure left under the symptom, or the symptom itself changed: the symptom list ends.
  return result == 2 || result == 3 ? result : -1;
}

// The symptoms the list offers: those of the identifier's cures to view or of its local cures,
// or the local symptoms of the category for the symptom edits.
int build_symptom_list() {
  engine::EngineContext& ctx = engine_context();
  if (selection.command == CommandCode::kEditSymptoms) {
    return list_local_symptoms(ctx, text_or_empty(selection.group_code), selection.language,
                               text_or_empty(selection.category_id));
  }
  const ListKind kind = serves_cure_view() ? ListKind::kView : ListKind::kEdit;
  return list_identifier_symptoms(ctx, kind, text_or_empty(selection.group_code),
                                  text_or_empty(selection.primary_id), text_or_empty(selection.secondary_id),
                                  text_or_empty(selection.category_id), selection.language, screen_notices());
}

void pick_symptom() {
  ui::ui_busy_show(6, 50);
  FreshList list;
  if (list.refused()) return;
  const int widest = build_symptom_list();
  if (serves_cure_view()) show_title_line(selection.other_view_open ? 3 : 0x10, kTitleRow);
  const int rows = std::clamp(static_cast<int>(ui::ui_list_count()), 1, kMaxRows);
  const int width = widest <= 33 ? kCategoryWidth : widest + 2;
  ui::ui_busy_close();
  ui::ui_list_pick(1, kListRow, kRightEdge - width, rows, width, kListStyle,
                   ui::kPickEscape | ui::kPickEnter | ui::kPickTab, symptom_action);
  if (!selection.other_view_open && selection.command == CommandCode::kCureView)
    show_title_line(2, kTitleRow);
}

int category_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  selection.category_text = entry->text;
  const std::string* id = entry->data_text();
  selection.category_id = id ? *id : std::string();
  draw_selection_header(HeaderDepth::kCategory);
  if (selection.edit_mode == EditMode::kNew) {
    enter_new_symptom();
  } else {
    pick_symptom();
  }
  selection.category_text.reset();
  selection.category_id.reset();
  draw_selection_header(HeaderDepth::kIdentifier);
  return -1;
}

// The categories the list offers: those of the identifier's cures to view or of its local cures,
// every category for a new cure, those with local symptoms for the symptom edits.
void build_category_list() {
  engine::EngineContext& ctx = engine_context();
  const std::string& bg = text_or_empty(selection.group_code);
  if (serves_cure_view()) {
    list_identifier_categories(ctx, ListKind::kView, bg, text_or_empty(selection.primary_id),
                               text_or_empty(selection.secondary_id), selection.language);
  } else if (selection.command == CommandCode::kEditCures && selection.edit_mode == EditMode::kNew) {
    list_categories(ctx, selection.language);
  } else if (selection.command == CommandCode::kEditCures) {
    list_identifier_categories(ctx, ListKind::kEdit, bg, text_or_empty(selection.primary_id),
                               text_or_empty(selection.secondary_id), selection.language);
  } else if (selection.command == CommandCode::kEditSymptoms) {
    list_local_symptom_categories(ctx, bg, selection.language);
  }
}

}  // namespace

void pick_category() {
  ui::ui_busy_show(6, 20);
  FreshList list;
  if (list.refused()) return;
  build_category_list();
  if (ui::ui_list_count() == 0) {
    ui::ui_message_box(serves_cure_view() ? 0x0e : 0x3b, 5, 40);
    return;
  }
  ui::ui_busy_close();
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), kMaxRows);
  ui::ui_list_pick(0x0d, kListRow, 2, rows, kCategoryWidth, kListStyle, ui::kPickEscape | ui::kPickEnter,
                   category_action);
}

void show_info_texts() {
  ui::ui_busy_show(6, 50);
  ListNotices& notices = screen_notices();
  std::vector<ViewRecord> infos =
      collect_identifier_infos(engine_context(), ListKind::kView, text_or_empty(selection.group_code),
                               text_or_empty(selection.primary_id), text_or_empty(selection.secondary_id),
                               selection.language, notices);
  ui::ui_busy_close();
  if (infos.empty()) {
    ui::ui_message_box(0x0e, 5, 40);
    return;
  }
  view_records(std::move(infos), RecordFamily::kInfos, ui::ui_message_get(0x29));
}

}  // namespace vantor
