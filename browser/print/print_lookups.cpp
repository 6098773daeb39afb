/*
 * Turns the keys found in link records into the texts that a report prints. Each public lookup
 * hands its own slot to open, which fills the slot once, then seeks the key and copies one field
 * out as a string, so a later seek in the same table does not change a text already returned. Cure
 * and information texts share dated_text, which also tests the change date against the global
 * selection; the other lookups ignore that date.
 */
#include "browser/print/print_lookups.h"

#include "browser/selection.h"
#include "database/layout.h"
#include "database/tag_table.h"

namespace vantor {
namespace {

using engine::ResultCode;

constexpr int kCatDescription = 2;
constexpr int kSymDescription = 3;
constexpr int kRecordText = 2;        // CUR, INF: the memo
constexpr int kRecordChangeDate = 4;  // CUR, INF
constexpr int kRestrictionText = 2;   // RST

// The field's text when the seek found its key; empty otherwise, so that a key the table lacks
// never prints the text of the record the seek stopped on.
std::string found_text(detail::OpenTable& table, std::string_view key, int field) {
  if (engine::table_seek(table.table(), key) != ResultCode::kSuccess) return {};
  return std::string(engine::field_get_string(table.field(field)));
}

}  // namespace

PrintLookups::PrintLookups(engine::EngineContext& ctx, std::string_view bg, std::string_view lang)
    : ctx_(ctx), bg_(bg), lang_(lang) {}

detail::OpenTable& PrintLookups::open(std::optional<detail::OpenTable>& slot, std::string_view family,
                                      std::string_view tag, std::string_view part1) {
  // The family, tag and part1 count only on the first call for a slot; later calls get the table
  // already there. So a slot must be given the same arguments each time.
  if (!slot) slot.emplace(ctx_, family, tag, part1, lang_);
  return *slot;
}

std::string PrintLookups::category_description(char category) {
  detail::OpenTable& table = open(categories_, db::kCat.code, db::kCategoryTag, {});
  // The key must have the stored width: category 'T' seeks "T" followed by two blanks.
  return found_text(table, std::string(1, category) + "  ", kCatDescription);
}

std::string PrintLookups::symptom_description(char category, std::string_view symptom_id) {
  detail::OpenTable& table = open(symptoms_, db::kSym.code, db::kSymSymptomTag, bg_);
  // The symptom follows the three-character category part untrimmed: 'T' and "AB" seek "T", two
  // blanks, "AB".
  return found_text(table, std::string(1, category) + "  " + std::string(symptom_id), kSymDescription);
}

std::optional<std::string> PrintLookups::dated_text(std::optional<detail::OpenTable>& slot,
                                                    std::string_view family, std::string_view tag,
                                                    std::string_view number) {
  detail::OpenTable& table = open(slot, family, tag, bg_);
  if (engine::table_seek(table.table(), number) != ResultCode::kSuccess) return std::nullopt;
  // The date and the memo both come from the record the seek stopped on, so no other seek in this
  // table may come between them.
  const int32_t changed = engine::date_to_day_number(engine::field_get_string(table.field(kRecordChangeDate)));
  if (!passes_selection_date(selection, changed)) return std::nullopt;
  return std::string(engine::field_get_memo(table.field(kRecordText)));
}

std::optional<std::string> PrintLookups::cure_text(std::string_view number) {
  return dated_text(cures_, db::kCur.code, db::kCurNumberTag, number);
}

std::optional<std::string> PrintLookups::info_text(std::string_view number) {
  return dated_text(infos_, db::kInf.code, db::kInfNumberTag, number);
}

std::optional<std::string> PrintLookups::restriction_text(std::string_view number) {
  detail::OpenTable& table = open(restrictions_, db::kRst.code, db::kRstCureTag, bg_);
  if (engine::table_seek(table.table(), number) != ResultCode::kSuccess) return std::nullopt;
  // A row with an empty text gives an empty string, not nullopt; nullopt means only that the seek
  // failed.
  return std::string(engine::field_get_string(table.field(kRestrictionText)));
}

}  // namespace vantor
