/*
 * Decides which identifiers a changed text is for, then writes it. store_edited_text does the
 * asking: it fills the shared list with the record's identifiers and gets a MarkedIdentifiers from
 * either a confirmation or the mark list. apply_edited_text does the writing without asking, from
 * its context and that choice alone, which lets it run without the screens. Nothing is written
 * until the choice is complete.
 */
#include "browser/edit/edited_text.h"

#include <optional>
#include <string>
#include <vector>

#include "browser/edit/confirmations.h"
#include "browser/edit/edit_support.h"
#include "browser/edit/record_number_lists.h"
#include "browser/program.h"
#include "browser/writer_messages.h"
#include "browser/writers/local_records.h"
#include "browser/writers/text_for_identifiers.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

// Fills exactly one side of the pair, primary first. With a single identifier type the lookup is
// skipped; otherwise any answer but kPrimary makes the identifier secondary.
IdentifierPair as_its_kind(const WriterContext& w, const std::string& identifier) {
  if (w.selection.id_type_count == 1 ||
      identifier_kind(w.ctx, text_of(w.selection.group_code), identifier) == IdentifierKind::kPrimary) {
    return {identifier, std::nullopt};
  }
  return {std::nullopt, identifier};
}

std::vector<std::string> explaining_lines(RecordKind kind, std::string_view number) {
  // Matches the 41 characters of the fixed rows.
  const std::string blank(41, ' ');
  return {
      std::string(kind == RecordKind::kCure ? " Just edited cure number " : " Just edited info number ") +
          std::string(number) + " is hooked   ",
      " up to the listed product identifiers.   ",
      " Do indicate for which identifier(s) the ",
      " update holds.                           ",
      blank,
      " For the not selected identifier(s),     ",
      " the previous version will be kept.      ",
      blank,
      " Shift+F5 marks adjacent identifiers.    ",
      blank,
      " Press ESC to cancel action.             ",
  };
}

}  // namespace

void apply_edited_text(const WriterContext& w, RecordKind kind, std::string_view number, std::string_view text,
                       const MarkedIdentifiers& chosen) {
  const std::string_view bg = text_of(w.selection.group_code);
  if (chosen.choice == MarkChoice::kEvery) {
    edit_cure_info_text(w, kind, bg, w.selection.language, number, text);
    return;
  }
  // A choice of none, or of some with an empty list, writes nothing, so no new record can arise
  // without an identifier to link.
  if (chosen.choice != MarkChoice::kSome || chosen.identifiers.empty()) return;
  std::vector<IdentifierPair> pairs;
  for (const std::string& identifier : chosen.identifiers) pairs.push_back(as_its_kind(w, identifier));
  store_text_for_identifiers(w, kind, bg, w.selection.language, number, text,
                             text_of(w.selection.category_id), text_of(w.selection.symptom_id), pairs);
}

void store_edited_text(RecordKind kind, std::string_view number, std::string_view text) {
  std::optional<MarkedIdentifiers> chosen;
  bool one_identifier = false;
  {
    FreshList list;
    if (list.refused()) return;
    list_record_identifiers(engine_context(), kind, text_of(selection.group_code), selection.language, number);
    ui::ui_list_insert_first(kAllEntry);
    // The count includes the ALL entry just inserted, so 2 means one identifier. A record with
    // three identifiers gives 4 and goes to the mark list.
    one_identifier = ui::ui_list_count() == 2;
    if (!one_identifier) chosen = choose_marked_identifiers(explaining_lines(kind, number));
  }
  // Asked after the block above has ended, so the identifier list is already gone. A yes counts as
  // every identifier, which replaces the text in place and creates no new record.
  if (one_identifier && confirm_action() != 0) chosen = MarkedIdentifiers{MarkChoice::kEvery, {}};
  // An unset choice, such as a declined confirmation, ends here before the busy notice appears.
  if (!chosen) return;
  const BusyNotice notice(kWriteNoticeRow, kWriteNoticeColumn);
  apply_edited_text(screen_writer_context(), kind, number, text, *chosen);
}

}  // namespace vantor
