/*
 * Shows a list of records one at a time and reacts to keys until Escape. view_records hands the
 * list to a RecordViewer, whose constructor opens the window and whose run() draws, handles keys
 * and closes the window again. position_ decides which record and which top line are drawn, and
 * lines_ holds the text of that record split for the page. Changing the record rebuilds lines_,
 * title and restriction row; scrolling redraws the page alone.
 */
#include "browser/record_viewer.h"

#include <cassert>

#include "browser/header_rows.h"
#include "browser/print/printing.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "browser/symptom_chain.h"
#include "browser/viewer_page.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kMarkColumn = 72;
constexpr int kStatusRow = 12;
constexpr int kMarkAttribute = 2;
constexpr int kFirstHint = 0x61;  // the key hints are messages 0x61 to 0x65

// The view points into the record's own string, so it must not outlive the record. A missing
// restriction stays distinct from an empty one.
OptionalText restriction_of(const ViewRecord& record) {
  if (!record.restriction) return std::nullopt;
  return std::string_view(*record.restriction);
}

class RecordViewer {
 public:
  RecordViewer(std::vector<ViewRecord> records, RecordFamily family, const std::string& title)
      : records_(std::move(records)),
        family_(family),
        title_(title),
        position_(static_cast<int>(records_.size()) - 1),
        window_(ui::ui_window_create(ui::ui_message_get(0x2a), 7, 2, 17, 76, 0, 0, ui::kStyleFramed)) {
    if (window_ < 0) end_after_window_failure();
    ui::ui_window_select(window_);
    for (std::size_t i = 0; i < hints_.size(); ++i)
      hints_[i] = ui::ui_message_get(kFirstHint + static_cast<int>(i));
  }

  // Call once per object: the window opened by the constructor is closed here, not in a
  // destructor. The restriction stands in a header row outside the window, so it is cleared
  // separately, using the record shown last.
  void run() {
    show_record();
    ui::ui_window_refresh();
    while (handle(ui::ui_wait_key())) {
    }
    ui::ui_window_close(window_);
    if (family_ == RecordFamily::kCures) clear_restriction_row(restriction_of(shown()));
  }

 private:
  const ViewRecord& shown() const { return records_[static_cast<std::size_t>(position_.index())]; }

  // Handles one key; false when the viewer is to close.
  bool handle(ui::LogicalKey key) {
    using ui::LogicalKey;
    switch (key) {
      case LogicalKey::kEscape:
        return false;
      case LogicalKey::kTab:
        switch_to_other_view();
        break;
      case LogicalKey::kPageDown:
        if (position_.next_record()) show_record_and_refresh();
        break;
      case LogicalKey::kPageUp:
        if (position_.previous_record()) show_record_and_refresh();
        break;
      case LogicalKey::kDown:
        if (position_.line_down(line_count())) draw_page_and_refresh();
        break;
      case LogicalKey::kUp:
        if (position_.line_up()) draw_page_and_refresh();
        break;
      case LogicalKey::kShiftF7:
        // With printing switched off the key does nothing, and the viewer stays open.
        if (options.print_enabled) {
          print_viewer_record(family_ == RecordFamily::kCures ? RecordKind::kCure : RecordKind::kInfo, shown());
        }
        break;
      default:
        break;
    }
    return true;
  }

  int line_count() const { return static_cast<int>(lines_.size()); }

  void show_record() {
    // Has to come first: draw_page and line_count() read lines_, which still holds the previous
    // record's text.
    lines_ = split_lines(shown().text);
    draw_page();
    ui::ui_window_set_title(record_line(title_, shown().reference, shown().number));
    ui::ui_window_draw_frame();
    if (family_ == RecordFamily::kCures) show_restriction_row(restriction_of(shown()));
  }

  void show_record_and_refresh() {
    show_record();
    ui::ui_window_refresh();
  }

  // The page from the top line, the scroll marks and the status row.
  void draw_page() {
    ui::ui_window_clear();
    const int top = position_.top();
    for (int row = 0; row < kPageLines && top + row < line_count(); ++row) {
      ui::ui_window_print(row, 1, lines_[static_cast<std::size_t>(top + row)]);
    }
    const ScrollMarks marks = scroll_marks(top, line_count());
    if (marks.shown) {
      for (int row = 0; row < kPageLines; ++row) {
        // The first row gets the top mark, the last row the bottom mark, and the rows between get
        // blanks.
        const char mark = row == 0 ? marks.top : row == kPageLines - 1 ? marks.bottom : ' ';
        ui::ui_window_print_attr(row, kMarkColumn, kMarkAttribute, std::string(1, mark));
      }
    }
    // The status row takes the last index, not the count: 3 records pass 2.
    ui::ui_window_print_attr(
        kStatusRow, 0, kMarkAttribute,
        viewer_status_row(position_.index(), static_cast<int>(records_.size()) - 1, hints_));
  }

  void draw_page_and_refresh() {
    draw_page();
    ui::ui_window_refresh();
  }

  // Tab: once, the other view of the current identifier. Its windows put back the screen under
  // them when they close, so the viewer does not redraw itself.
  void switch_to_other_view() {
    // The flag is in the shared selection, so a viewer opened from the other view sees it too and
    // ignores Tab, which keeps the views from nesting without end. It is cleared on return, and
    // Tab works here again.
    if (selection.other_view_open) return;
    selection.other_view_open = true;
    show_title_line(3, kTitleRow);
    if (selection.command == CommandCode::kCureView) {
      show_info_texts();
      show_title_line(0x10, kTitleRow);
    } else if (selection.command == CommandCode::kInfoView) {
      pick_category();
      show_title_line(0x11, kTitleRow);
    }
    // The other view may have selected windows of its own; later drawing has to go to this one.
    ui::ui_window_select(window_);
    selection.other_view_open = false;
  }

  // Must stay declared before position_, whose initializer reads records_.size() after the move
  // into records_.
  std::vector<ViewRecord> records_;
  RecordFamily family_;
  std::string title_;
  ViewerPosition position_;
  int window_;
  ViewerHints hints_;
  std::vector<std::string> lines_;
};

}  // namespace

void view_records(std::vector<ViewRecord> records, RecordFamily family, const std::string& title) {
  // shown() indexes the list unchecked, so an empty one must not get this far.
  assert(!records.empty() && records.size() <= kMaxViewRecords);
  RecordViewer viewer(std::move(records), family, title);
  viewer.run();
}

}  // namespace vantor
