#include "browser/symptom_chain.h"

#include <algorithm>
#include <string>
#include <vector>

#include "browser/header_rows.h"
#include "browser/list_notices.h"
#include "browser/program.h"
#include "browser/record_collectors.h"
#include "browser/record_viewer.h"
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

// The builders' and collectors' notices on Vantor's screen.
class ScreenNotices : public ListNotices {
 public:
  void record_limit_reached() override { ui::ui_message_box(0x57, ui::kCentred, ui::kCentred); }
  void console_write(std::string_view text) override { ui::ui_console_write(text); }
  void wait_any() override { static_cast<void>(ui::ui_wait_any()); }
};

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
  ScreenNotices notices;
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

int symptom_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  selection.symptom_text = entry->text;
  const std::string* id = entry->data_text();
  selection.symptom_id = id ? *id : std::string();
  if (serves_cure_view() && key == ui::kPickTab && !selection.other_view_open) {
    selection.other_view_open = true;
    show_title_line(3, kTitleRow);
    show_info_texts();
    show_title_line(0x10, kTitleRow);
    selection.other_view_open = false;
    return -1;  // the symptom stays chosen until the next choice
  }
  draw_selection_header(HeaderDepth::kSymptom);
  show_symptom_cures();
  selection.symptom_text.reset();
  selection.symptom_id.reset();
  draw_selection_header(HeaderDepth::kCategory);
  return -1;
}

void pick_symptom() {
  ui::ui_busy_show(6, 50);
  FreshList list;
  ScreenNotices notices;
  const int widest =
      list_identifier_symptoms(engine_context(), ListKind::kView, text_or_empty(selection.group_code),
                               text_or_empty(selection.primary_id), text_or_empty(selection.secondary_id),
                               text_or_empty(selection.category_id), selection.language, notices);
  show_title_line(selection.other_view_open ? 3 : 0x10, kTitleRow);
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
  pick_symptom();
  selection.category_text.reset();
  selection.category_id.reset();
  draw_selection_header(HeaderDepth::kIdentifier);
  return -1;
}

}  // namespace

void pick_category() {
  ui::ui_busy_show(6, 20);
  FreshList list;
  list_identifier_categories(engine_context(), ListKind::kView, text_or_empty(selection.group_code),
                             text_or_empty(selection.primary_id), text_or_empty(selection.secondary_id),
                             selection.language);
  if (ui::ui_list_count() == 0) {
    ui::ui_message_box(0x0e, 5, 40);
    return;
  }
  ui::ui_busy_close();
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), kMaxRows);
  ui::ui_list_pick(0x0d, kListRow, 2, rows, kCategoryWidth, kListStyle, ui::kPickEscape | ui::kPickEnter,
                   category_action);
}

void show_info_texts() {
  ui::ui_busy_show(6, 50);
  ScreenNotices notices;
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
