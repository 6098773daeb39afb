/*
 * Shows the prepared identifier list and turns the user's marks into one choice.
 * choose_marked_identifiers draws the screen, registers the Shift F5 handler and starts the pick,
 * whose callback passes the current list to read_marks and either refuses the marks or keeps them
 * as the result. The list is shared state of the ui library: the caller must have built it, with
 * "ALL" first.
 */
#include "browser/edit/identifier_marks.h"

#include <algorithm>

#include "browser/edit/confirmations.h"
#include "browser/header_rows.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kFirstLineRow = 8;
constexpr int kLineColumn = 4;
constexpr int kLineWidth = 42;
constexpr int kListRow = 8;
constexpr int kListColumn = 50;
constexpr int kMaxRows = 10;
constexpr int kListWidth = 16;
constexpr unsigned kListStyle = 0x1002;
constexpr unsigned kKeys = ui::kPickEscape | ui::kPickEnter | ui::kPickMark;

// Shift F5 marks the entry under the cursor and moves to the next one while the list is shown.
class MarkAndAdvanceKey {
 public:
  MarkAndAdvanceKey() { ui::ui_key_set_handler(ui::LogicalKey::kShiftF5, mark_and_advance); }
  ~MarkAndAdvanceKey() { ui::ui_key_remove_handler(ui::LogicalKey::kShiftF5); }
  // A copy would remove the handler in its own destructor while the first object still needs it.
  MarkAndAdvanceKey(const MarkAndAdvanceKey&) = delete;
  MarkAndAdvanceKey& operator=(const MarkAndAdvanceKey&) = delete;
};

}  // namespace

MarkedIdentifiers read_marks(std::span<ui::ListEntry* const> entries) {
  MarkedIdentifiers result;
  if (entries.empty()) return result;
  const bool all_marked = entries.front()->marked();
  const auto identifiers = entries.subspan(1);
  std::vector<std::string> marked;
  for (const ui::ListEntry* entry : identifiers) {
    if (entry->marked()) marked.push_back(entry->text);
  }
  // This case must be tested first, or "ALL" with one further mark would pass as kEvery below. It
  // leaves the identifiers empty.
  if (all_marked && !marked.empty()) {
    result.choice = MarkChoice::kAllWithOthers;
  } else if (all_marked || (!marked.empty() && marked.size() == identifiers.size())) {
    // Three of three identifiers marked one by one give the same result as "ALL". The texts come
    // from the whole list because with "ALL" alone the marked ones are empty.
    result.choice = MarkChoice::kEvery;
    for (const ui::ListEntry* entry : identifiers) result.identifiers.push_back(entry->text);
  } else if (!marked.empty()) {
    result.choice = MarkChoice::kSome;
    result.identifiers = std::move(marked);
  }
  return result;
}

std::optional<MarkedIdentifiers> choose_marked_identifiers(std::span<const std::string> lines) {
  const EditScreen screen;
  draw_selection_header(HeaderDepth::kIdentifier);
  int row = kFirstLineRow;
  for (const std::string& line : lines) ui::ui_screen_write(row++, kLineColumn, 0, line, kLineWidth);
  const bool secondary_kind = selection.secondary_id && !selection.secondary_id->empty();
  ui::ui_message_set(ui::kFirstSlot, (secondary_kind ? selection.secondary_label : selection.primary_label).value_or(""));
  std::optional<MarkedIdentifiers> chosen;
  const MarkAndAdvanceKey hot_key;
  // Thirteen entries show as ten rows, but read_marks below still gets the whole list.
  const int rows = std::min(static_cast<int>(ui::ui_list_count()), kMaxRows);
  ui::ui_list_pick(ui::kFirstSlot, kListRow, kListColumn, rows, kListWidth, kListStyle, kKeys,
                   [&chosen](unsigned key, ui::ListEntry*, int) {
                     if (key == ui::kPickEscape) return 1;
                     MarkedIdentifiers marks = read_marks(ui::ui_list_entries());
                     if (marks.choice == MarkChoice::kAllWithOthers) {
                       ui::ui_message_box(0x44, 5, 40);
                       for (ui::ListEntry* entry : ui::ui_list_entries()) entry->set_marked(false);
                       return -1;
                     }
                     // Enter without a mark also ends here, with a kNone choice and no
                     // identifiers, which differs from the empty optional of Escape.
                     chosen = std::move(marks);
                     return 0;
                   });
  return chosen;
}

}  // namespace vantor
