/*
 * Starts a printing command and, for cures and informations, lets the user pick what to print. The
 * identifier list prints directly; the other two commands fill the UI list and leave the printing
 * to print_selection_action, which the pick calls. The choice travels through the global
 * selection: the action stores the identifier there, the print functions read it, and the action
 * clears it again. Printing all identifiers reads the UI list itself, so that list must still be
 * filled while the action runs.
 */
#include "browser/print/print_selection.h"

#include <algorithm>
#include <string>

#include "browser/header_rows.h"
#include "browser/identifier_lists.h"
#include "browser/print/printing.h"
#include "browser/program.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr unsigned kListStyle = 2;
constexpr int kMaxRows = 11;
constexpr int kMinWidth = 15;
constexpr int kAllIdentifiersMessage = 0x28;
constexpr int kPrintingNotice = 7;

// Application message 7 in a notice that does not wait, for as long as the object lives.
class PrintingNotice {
 public:
  PrintingNotice() : handle_(ui::ui_message_box_ex(kPrintingNotice, ui::kNoTitle, false, ui::kCentred, 50, 2)) {}
  ~PrintingNotice() {
    // A negative handle means that there is no notice to close.
    if (handle_ >= 0) ui::ui_notice_close(handle_);
  }
  PrintingNotice(const PrintingNotice&) = delete;
  PrintingNotice& operator=(const PrintingNotice&) = delete;

 private:
  int handle_;
};

// Returns 1 when nothing was chosen, before the selection is touched, and -1 after a print.
int print_selection_action(unsigned key, ui::ListEntry* entry, int index) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  // The entry for all identifiers is the first one, which carries no identifier; an identifier
  // whose text reads like it prints its own report.
  const std::string* identifier = entry->data_text();
  // The index alone is not enough: a list of one identifier has no entry for all, so its index 0
  // is that identifier. An entry without data further down is not taken for all either; it prints
  // a single report with an empty identifier.
  const bool all = index == 0 && identifier == nullptr;
  if (identifier != nullptr) {
    selection.primary_id = *identifier;
  } else {
    selection.primary_id.reset();
  }
  selection.secondary_id = "";
  draw_selection_header(HeaderDepth::kIdentifier);
  {
    // The inner block ends the notice before the header is drawn again at group depth.
    PrintingNotice notice;
    const bool infos = selection.command == CommandCode::kPrintInfos;
    if (all) {
      infos ? print_all_infos() : print_all_cures();
    } else {
      infos ? print_identifier_infos() : print_identifier_cures();
    }
  }
  draw_selection_header(HeaderDepth::kGroup);
  selection.primary_id.reset();
  selection.secondary_id.reset();
  return -1;
}

}  // namespace

bool is_print_command(CommandCode command) {
  return command == CommandCode::kPrintCures || command == CommandCode::kPrintInfos ||
         command == CommandCode::kPrintIdentifiers;
}

// The flag matters only for the identifier list; the pick shows its own notice for each report.
void run_print_command(bool with_notice) {
  if (selection.command != CommandCode::kPrintIdentifiers) {
    pick_print_selection();
  } else if (with_notice) {
    PrintingNotice notice;
    print_identifier_list();
  } else {
    print_identifier_list();
  }
}

void pick_print_selection() {
  ui::ui_busy_show(6, 6);
  FreshList list;
  if (list.refused()) return;
  const int widest =
      list_class_identifiers(engine_context(), selection.group_code.value_or(""), selection.language,
                             selection.user_class);
  // Counted before the entry for all is inserted, so that one identifier alone does not get such
  // an entry.
  const int identifiers = static_cast<int>(ui::ui_list_count());
  if (identifiers == 0) {
    ui::ui_message_box(selection.date_text ? 0x37 : 0x0e, 5, 40);
    return;
  }
  if (identifiers > 1) ui::ui_list_insert_first(ui::ui_message_get(kAllIdentifiersMessage));
  const int rows = std::min(identifiers, kMaxRows);
  // Two columns more than the widest identifier, but at least 15: a widest of 13 gives 15, 14
  // gives 16.
  const int width = widest > 13 ? widest + 2 : kMinWidth;
  ui::ui_busy_close();
  ui::ui_message_set(ui::kFirstSlot, selection.primary_label.value_or(""));
  const ScreenPosition at = list_positions().identifier_list;
  ui::ui_list_pick(ui::kFirstSlot, at.row, at.column, rows, width, kListStyle, ui::kPickEscape | ui::kPickEnter,
                   print_selection_action);
}

}  // namespace vantor
