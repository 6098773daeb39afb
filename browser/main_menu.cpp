/*
 * Builds the main menu from a fixed table, filtered by the command-line options, and runs each
 * chosen entry from inside the list's action callback. The callback puts the command and its title
 * into the shared selection, then asks for the date, opens the product-group list, or, when the
 * selection already holds a group code, goes straight to the work for that group. That work reads
 * the identifier labels, so they are loaded before it and dropped after it.
 */
#include "browser/main_menu.h"

#include <algorithm>
#include <string>

#include "browser/edit/edit_dispatch.h"
#include "browser/pick_chain.h"
#include "browser/print/print_selection.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "browser/selection_date.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

// Which entries the command line lets the menu offer.
enum class Offered { kAlways, kUnlessNoPrinting, kUnlessNoEditing };

// The message's text is used twice: as the menu line and, once the entry is chosen, as the
// selection's mode title.
struct MenuEntry {
  CommandCode command;
  int message;
  Offered offered;
};

// The entries in menu order.
constexpr MenuEntry kMenuEntries[] = {
    {CommandCode::kSelectionDate, 0x32, Offered::kAlways},
    {CommandCode::kCureView, 0x21, Offered::kAlways},
    {CommandCode::kInfoView, 0x22, Offered::kAlways},
    {CommandCode::kPrintCures, 0x23, Offered::kUnlessNoPrinting},
    {CommandCode::kPrintInfos, 0x24, Offered::kUnlessNoPrinting},
    {CommandCode::kPrintIdentifiers, 0x25, Offered::kUnlessNoPrinting},
    {CommandCode::kEditCures, 0x38, Offered::kUnlessNoEditing},
    {CommandCode::kEditInfos, 0x39, Offered::kUnlessNoEditing},
    {CommandCode::kEditSymptoms, 0x4c, Offered::kUnlessNoEditing},
    {CommandCode::kAddIdentifier, 0x4b, Offered::kUnlessNoEditing},
};

bool offered(const MenuEntry& entry) {
  switch (entry.offered) {
    case Offered::kUnlessNoPrinting: return options.print_enabled;
    case Offered::kUnlessNoEditing: return options.edit_enabled;
    default: return true;
  }
}

constexpr unsigned kListStyle = 2;

// Stands in for the group list when the selection already has a group, so it loads and frees the
// labels itself, as group_action does for a picked group.
void run_command_for_preselected_group() {
  load_identifier_labels();
  if (selection.command == CommandCode::kCureView || selection.command == CommandCode::kInfoView) {
    EditScreen screen;
    pick_identifier();
  } else if (is_print_command(selection.command)) {
    run_print_command(false);
  } else if (is_edit_command(selection.command)) {
    run_edit_command(selection.command);
  }
  free_identifier_labels();
}

// Returns 1 to leave the menu and -1 to keep it open for the next choice.
int main_menu_action(unsigned key, ui::ListEntry* entry, int) {
  if (key == ui::kPickEscape || entry == nullptr) return 1;
  // The cast throws if the entry holds another type, so run_main_menu has to append plain
  // CommandCode values.
  selection.command = std::any_cast<CommandCode>(entry->data);
  selection.mode_title = entry->text;
  if (selection.command == CommandCode::kSelectionDate) {
    ask_selection_date();
  } else if (!selection.group_code) {
    EditScreen screen;
    pick_product_group();
  } else {
    run_command_for_preselected_group();
  }
  selection.command = CommandCode::kMainMenu;
  return -1;
}

}  // namespace

void run_main_menu() {
  FreshList list;
  if (list.refused()) return;
  std::size_t widest = 0;
  for (const MenuEntry& entry : kMenuEntries) {
    if (!offered(entry)) continue;
    const std::string& text = ui::ui_message_get(entry.message);
    widest = std::max(widest, text.size());
    ui::ui_list_append(text, entry.command);
  }
  // One row per offered entry: with printing off and editing on, seven of the ten remain and the
  // window has seven rows.
  const ScreenPosition at = list_positions().main_menu;
  ui::ui_list_pick(ui::kNoTitle, at.row, at.column, static_cast<int>(ui::ui_list_count()),
                   static_cast<int>(widest) + 3, kListStyle, ui::kPickEscape | ui::kPickEnter,
                   main_menu_action);
}

void load_identifier_labels() {
  // These values are set before the list is tried, so a refused list leaves an empty primary
  // label, no secondary label and a count of 0, which pick_identifier treats like a group with one
  // type.
  selection.primary_label = "";
  selection.secondary_label.reset();
  selection.id_type_count = 0;
  FreshList list;
  if (list.refused()) return;
  db::load_identifier_types(engine_context(), selection.group_code.value_or(""));
  for (const ui::ListEntry* entry : ui::ui_list_entries()) {
    // An entry without text data, or of neither type, sets no label but still counts in
    // id_type_count.
    const std::string* type = entry->data_text();
    if (type && *type == db::kPrimaryType) selection.primary_label = entry->text;
    if (type && *type == db::kSecondaryType) selection.secondary_label = entry->text;
  }
  selection.id_type_count = static_cast<int>(ui::ui_list_count());
}

void free_identifier_labels() {
  selection.primary_label.reset();
  selection.secondary_label.reset();
}

}  // namespace vantor
