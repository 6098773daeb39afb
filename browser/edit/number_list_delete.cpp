/*
 * Removes a local cure or information from some or all of the identifiers it is linked to.
 * delete_by_number lists them, gets the choice by a confirmation or by marks, and hands the chosen
 * ones to remove_record_links, which sorts them into primary and secondary and unhooks them in one
 * call. The selection is the working place for that sorting, so its identifiers are overwritten
 * and end up cleared. Identifiers that could not be sorted come back and are reported last.
 */
#include "browser/edit/number_list_delete.h"

#include "browser/edit/confirmations.h"
#include "browser/edit/edit_support.h"
#include "browser/edit/identifier_marks.h"
#include "browser/edit/record_number_lists.h"
#include "browser/program.h"
#include "browser/writer_messages.h"
#include "browser/writers/change_log.h"
#include "browser/writers/record_removal.h"
#include "database/trim.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kSkippedMessage = 0x6c;

std::vector<std::string> explaining_lines(RecordKind kind, std::string_view number) {
  const bool cure = kind == RecordKind::kCure;
  const std::string blank(41, ' ');
  return {
      std::string(cure ? " Selected cure number " : " Selected info number ") + std::string(number) +
          " is hooked      ",
      " up to the listed product identifiers.   ",
      " Do indicate for which identifier(s)     ",
      cure ? " the cure is to be deleted.              " : " the info is to be deleted.              ",
      blank,
      " Shift+F5 marks adjacent identifiers.    ",
      blank,
      " Press ESC to cancel action.             ",
  };
}

// Makes IDENTIFIER the selection's primary or secondary identifier by its kind; false when the
// change log knows it on neither side.
bool make_identifier_current(const WriterContext& w, RecordKind kind, const std::string& identifier) {
  // Both are cleared first because the result is read from them: a leftover of an earlier
  // identifier would make an unknown one look found.
  w.selection.primary_id.reset();
  w.selection.secondary_id.reset();
  if (w.selection.id_type_count == 1) {
    w.selection.primary_id = identifier;
    return true;
  }
  find_product_in_log(w, text_of(w.selection.group_code), w.selection.language, kind, identifier);
  return w.selection.primary_id || w.selection.secondary_id;
}

// Names the skipped identifiers in a message box, once the walk is done.
void report_skipped(const std::vector<std::string>& skipped) {
  if (skipped.empty()) return;
  std::string text = ui::ui_message_get(kSkippedMessage);
  // Names are trimmed only for the box; remove_record_links returns them as it got them.
  for (const std::string& identifier : skipped) text += "\n" + std::string(db::trim_right(identifier));
  ui::ui_message_set(ui::kFirstSlot, text);
  ui::ui_message_box(ui::kFirstSlot, 12, 27);
}

// The restriction is used for a cure only; any answer other than 0 counts as yes.
bool confirm_delete(RecordKind kind, std::string_view number, const std::optional<std::string>& restriction) {
  return (kind == RecordKind::kCure ? confirm_cure_delete(number, restriction) : confirm_info_delete(number)) != 0;
}

}  // namespace

std::vector<std::string> remove_record_links(const WriterContext& w, RecordKind kind, std::string_view number,
                                             const std::vector<std::string>& identifiers) {
  // Each identifier is made current by its kind; the writer then takes all of them in one write.
  std::vector<std::optional<std::string>> primaries;
  // primaries[i] and secondaries[i] belong to one identifier, so both are filled together, and an
  // identifier without a kind enters neither. With two identifier types and P-1 missing from the
  // log, P-1, S-2 and P-3 give two pairs and one skipped name.
  std::vector<std::optional<std::string>> secondaries;
  std::vector<std::string> skipped;
  for (const std::string& identifier : identifiers) {
    if (make_identifier_current(w, kind, identifier)) {
      primaries.push_back(w.selection.primary_id);
      secondaries.push_back(w.selection.secondary_id);
    } else {
      skipped.push_back(identifier);
    }
    w.selection.primary_id.reset();
    w.selection.secondary_id.reset();
  }
  std::vector<IdentifierPair> pairs;
  for (std::size_t i = 0; i < primaries.size(); ++i) {
    pairs.push_back({identifier_of(primaries[i]), identifier_of(secondaries[i])});
  }
  unhook_identifiers(w, kind, text_of(w.selection.group_code), w.selection.language, number, pairs);
  return skipped;
}

void delete_by_number(RecordKind kind, std::string_view number, const std::optional<std::string>& restriction) {
  const WriterContext writers = screen_writer_context();
  const std::string_view bg = text_of(selection.group_code);
  std::optional<MarkedIdentifiers> chosen;
  {
    ui::ui_busy_show(6, 50);
    FreshList list;
    if (!list.refused()) {
      list_record_identifiers(engine_context(), kind, bg, selection.language, number);
      ui::ui_list_insert_first(kAllEntry);
      // The count includes "ALL", so 2 means one linked identifier, which stands at index 1; a
      // confirmation then replaces the marking.
      if (ui::ui_list_count() == 2) {
        if (confirm_delete(kind, number, restriction)) {
          chosen = MarkedIdentifiers{MarkChoice::kEvery, {ui::ui_list_entries()[1]->text}};
        }
      } else {
        ui::ui_busy_close();
        chosen = choose_marked_identifiers(explaining_lines(kind, number));
      }
    }
  }
  std::vector<std::string> skipped;
  if (chosen) {
    const BusyNotice notice(6, 50);
    // The choice value is not read here: for kEvery the identifiers already hold the whole list.
    skipped = remove_record_links(writers, kind, number, chosen->identifiers);
  }
  // Covers the paths on which the notice from building the list is not closed above: a refused
  // list and a single identifier.
  ui::ui_busy_close();
  report_skipped(skipped);
  // Reached after Escape and after a refused list too, so the caller can't rely on the former
  // selection even when nothing was removed.
  selection.primary_id.reset();
  selection.secondary_id.reset();
  selection.category_id.reset();
  selection.symptom_id.reset();
}

}  // namespace vantor
