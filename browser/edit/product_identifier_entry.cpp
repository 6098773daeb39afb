#include "browser/edit/product_identifier_entry.h"

#include <algorithm>
#include <optional>
#include <string>

#include "browser/edit/confirmations.h"
#include "browser/edit/edit_support.h"
#include "browser/header_rows.h"
#include "browser/identifier_lists.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "browser/writer_messages.h"
#include "browser/writers/link_writers.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr std::size_t kIdentifierLength = 20;  // the width of P_PRD_ID and S_PRD_ID
constexpr int kFieldWidth = 35;
constexpr int kMaxPrimaryRows = 11;
constexpr int kExistsMessage = 0x52;
constexpr int kEmptyIdentifierMessage = 0x6b;

void set_field_label(const std::optional<std::string>& label) {
  ui::ui_message_set(ui::kFirstSlot, " " + std::string(text_of(label)) + " : ");
}

// Insert in the primary field: every primary identifier of the group, sorted; Enter copies the
// chosen one into the field.
void pick_primary_for_pair(std::string& field) {
  ui::ui_busy_show(6, 6);
  FreshList list;
  if (list.refused()) return;
  ui::ui_list_set_default_compare(ui::compare_text);
  const int widest = list_all_primary_identifiers(engine_context(), text_of(selection.group_code));
  ui::ui_list_set_default_compare(ui::compare_null);
  const int rows = std::clamp(static_cast<int>(ui::ui_list_count()), 1, kMaxPrimaryRows);
  const int width = widest > 12 ? widest + 2 : 14;
  ui::ui_busy_close();
  ui::ui_message_set(ui::kFirstSlot, text_of(selection.primary_label));
  ui::ui_list_pick(ui::kFirstSlot, 7, 50, rows, width, 0x2, ui::kPickEscape | ui::kPickEnter,
                   [&field](unsigned key, ui::ListEntry* entry, int) {
                     if (key == ui::kPickEnter && entry != nullptr) field = entry->text;
                     return 1;
                   });
}

// The pair typed: PRIMARY and, with two identifier types, SECONDARY. Refuses an empty identifier,
// one the group holds already and one the user does not confirm; stores the others. True when the
// pair was stored.
bool store_identifier(const std::string& primary, const std::optional<std::string>& secondary) {
  if (is_blank_text(primary) || (secondary && is_blank_text(*secondary))) {
    ui::ui_message_box(kEmptyIdentifierMessage, 13, 35);
    return false;
  }
  const WriterContext writers = screen_writer_context();
  const std::string_view bg = text_of(selection.group_code);
  const OptionalIdentifier second = secondary ? OptionalIdentifier(*secondary) : std::nullopt;
  if (product_exists(writers, bg, primary, second)) {
    ui::ui_message_box(kExistsMessage, 13, 35);
    return false;
  }
  if (confirm_action() == 0) return false;
  add_product_identifier(writers, bg, primary, second);
  return true;
}

// The first field ended: with two identifier types its text is the new secondary identifier and
// the primary is asked for. -1 shows the first field again for a further identifier.
int product_identifier_done(unsigned ending, std::string& field) {
  if (ending != ui::kPromptAccepted) return 1;
  if (selection.id_type_count == 1) {
    if (store_identifier(field, std::nullopt)) field.clear();
    return -1;
  }
  if (is_blank_text(field)) {
    ui::ui_message_box(kEmptyIdentifierMessage, 13, 35);
    return -1;
  }
  set_field_label(selection.primary_label);
  std::string primary;
  const unsigned second = ui::ui_prompt_string(12, 2, kFieldWidth, ui::kFirstSlot, primary, kIdentifierLength, 0,
                                               pick_primary_for_pair);
  if (second != ui::kPromptAccepted) return 1;
  if (store_identifier(primary, field)) field.clear();
  return -1;
}

}  // namespace

void enter_product_identifier() {
  const EditScreen screen;
  draw_selection_header(HeaderDepth::kGroup);
  set_field_label(selection.id_type_count == 1 ? selection.primary_label : selection.secondary_label);
  std::string field;
  ui::ui_prompt_string(7, 2, kFieldWidth, ui::kFirstSlot, field, kIdentifierLength, 0, {},
                       product_identifier_done);
}

}  // namespace vantor
