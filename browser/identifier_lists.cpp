/*
 * Fills the current UI list with product identifiers read from indexed tables. Each builder opens
 * its tables through OpenTable, binds the fields it needs, walks the records in the order of the
 * chosen tag and hands those that pass its tests to a ListFill, which also keeps the widest text.
 * The global selection steers the pick-chain and print builders: its command picks the cure or
 * information records and its date drops older ones. The two builders over PRDID alone apply no
 * filter.
 */
#include "browser/identifier_lists.h"

#include <string>
#include <unordered_set>

#include "browser/detail/list_fill.h"
#include "browser/detail/open_table.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {
namespace {

using detail::ListFill;
using detail::OpenTable;
using detail::for_each_record;
using engine::ResultCode;

// Fields of the change records (PIC, PII) and of PRDID, by position.
constexpr int kPrimaryId = 1;
constexpr int kSecondaryId = 2;
constexpr int kPrimaryClass = 3;
constexpr int kSecondaryClass = 4;
constexpr int kPrimaryDate = 5;
constexpr int kSecondaryDate = 6;
constexpr int kPrimaryLocal = 7;
constexpr int kSecondaryLocal = 8;

// The change-record table and its tag codes for one family of records.
struct ChangeRecordTags {
  std::string_view family;
  std::string_view primary;         // on P_PRD_ID, every record
  std::string_view primary_unique;  // on P_PRD_ID, one record per identifier
  std::string_view secondary;       // on S_PRD_ID
};

constexpr ChangeRecordTags kCureRecords{db::kPic.code, db::kPicPrimaryTag, db::kPicPrimaryUniqueTag,
                                        db::kPicSecondaryTag};
constexpr ChangeRecordTags kInfoRecords{db::kPii.code, db::kPiiPrimaryTag, db::kPiiPrimaryUniqueTag,
                                        db::kPiiSecondaryTag};

// The pick chain lists cure records for the cure view and the cure edits.
const ChangeRecordTags& pick_chain_records() {
  // The print commands are not tested here, because list_class_identifiers picks its family by
  // itself.
  return selection.command == CommandCode::kCureView || selection.command == CommandCode::kEditCures
             ? kCureRecords
             : kInfoRecords;
}

// The first character of a flag or class field; a blank for an empty text.
char first_char(std::string_view text) { return text.empty() ? ' ' : text.front(); }

// Callers pass the date that belongs to the identifier they list, so a record can pass for its
// primary and fail for its secondary.
bool dated_in_selection(engine::Field& date) {
  return passes_selection_date(selection, engine::date_to_day_number(engine::field_get_string(date)));
}

// The primary that PRDID<bg> pairs with a secondary identifier as stored, or none when it holds
// no such pair (the seek's neighbour is never taken).
std::optional<std::string> paired_primary(OpenTable& prdid, std::string_view secondary) {
  // The callers pass the secondary untrimmed. With S3 sought and only S3X stored, the seek does
  // not succeed and S3 gets no pair.
  if (engine::table_seek(prdid.table(), secondary) != ResultCode::kSuccess) return std::nullopt;
  // An own copy, which stays valid when the next seek moves PRDID to another record.
  return std::string(engine::field_get_string(prdid.field(kPrimaryId)));
}

// The language part stays empty because PRDID exists once per group. The tag sets both the walking
// order and the key that a seek compares.
OpenTable open_prdid(engine::EngineContext& ctx, std::string_view tag, std::string_view bg) {
  return OpenTable(ctx, db::kPrdid.code, tag, bg, {});
}

}  // namespace

// Only the record held by the unique tag is tested. If the first record of an identifier is
// neither local nor of class A, a later local one does not bring the identifier into the list.
int list_primary_identifiers(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                             std::string_view lang) {
  const ChangeRecordTags& records = pick_chain_records();
  OpenTable changes(ctx, records.family, records.primary_unique, bg, lang);
  engine::Field& primary = changes.field(kPrimaryId);
  engine::Field& primary_class = changes.field(kPrimaryClass);
  engine::Field& primary_date = changes.field(kPrimaryDate);
  engine::Field& primary_local = changes.field(kPrimaryLocal);
  ListFill list;
  // The field references are bound once, before the walk; each read inside the lambda gives the
  // text of the record the table stands on.
  for_each_record(changes.table(), [&] {
    // A local record passes for both kinds; class A helps only when viewing.
    const bool local = first_char(engine::field_get_string(primary_local)) == db::kLocalLinked;
    const bool readable = kind == ListKind::kView && first_char(engine::field_get_string(primary_class)) == 'A';
    if (!local && !readable) return;
    if (!dated_in_selection(primary_date)) return;
    // The trimmed text is a view into this copy, so the copy has to live until the append is done.
    const std::string stored(engine::field_get_string(primary));
    const std::string_view text = db::trim_right(stored);
    if (text.empty()) return;
    list.append(text, stored);
  });
  return list.widest();
}

// Walks the change records by secondary and looks up missing primaries in PRDID. The seeks run on
// a second table, so they do not disturb the position of the walk.
int list_secondary_identifiers(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                               std::string_view lang) {
  const ChangeRecordTags& records = pick_chain_records();
  OpenTable changes(ctx, records.family, records.secondary, bg, lang);
  OpenTable prdid = open_prdid(ctx, db::kPrdidSecondaryTag, bg);
  engine::Field& primary = changes.field(kPrimaryId);
  engine::Field& secondary = changes.field(kSecondaryId);
  engine::Field& secondary_class = changes.field(kSecondaryClass);
  engine::Field& secondary_date = changes.field(kSecondaryDate);
  engine::Field& primary_local = changes.field(kPrimaryLocal);
  engine::Field& secondary_local = changes.field(kSecondaryLocal);
  ListFill list;
  for_each_record(changes.table(), [&] {
    const bool local = first_char(engine::field_get_string(secondary_local)) == db::kLocalLinked;
    // The class of the primary plays no part: a record with primary class A, secondary class B and
    // no local flag is left out.
    const bool readable = kind == ListKind::kView &&
                          (first_char(engine::field_get_string(primary_local)) == db::kLocalLinked ||
                           first_char(engine::field_get_string(secondary_class)) == 'A');
    if (!local && !readable) return;
    if (!dated_in_selection(secondary_date)) return;
    const std::string stored_secondary(engine::field_get_string(secondary));
    const std::string_view text = db::trim_right(stored_secondary);
    if (text.empty()) return;
    // Starts with the primary of the record itself; a blank one is replaced by the PRDID pair, and
    // without a pair the optional ends up empty and the record is skipped.
    std::optional<std::string> pair_primary(engine::field_get_string(primary));
    if (is_blank_text(*pair_primary)) pair_primary = paired_primary(prdid, stored_secondary);
    if (!pair_primary) return;
    list.append(text, std::move(*pair_primary));
  });
  return list.widest();
}

int list_all_primary_identifiers(engine::EngineContext& ctx, std::string_view bg) {
  OpenTable prdid = open_prdid(ctx, db::kPrdidPrimaryUniqueTag, bg);
  engine::Field& primary = prdid.field(kPrimaryId);
  ListFill list;
  // Nothing is filtered, so a blank primary is listed with an empty text, unlike in
  // list_primary_identifiers.
  for_each_record(prdid.table(), [&] {
    std::string stored(engine::field_get_string(primary));
    // The text is a view into stored, which is why stored is not moved into the data argument.
    list.append(db::trim_right(stored), stored);
  });
  return list.widest();
}

int list_all_secondary_identifiers(engine::EngineContext& ctx, std::string_view bg) {
  OpenTable prdid = open_prdid(ctx, db::kPrdidSecondaryTag, bg);
  engine::Field& primary = prdid.field(kPrimaryId);
  engine::Field& secondary = prdid.field(kSecondaryId);
  ListFill list;
  for_each_record(prdid.table(), [&] {
    const std::string stored_secondary(engine::field_get_string(secondary));
    list.append(db::trim_right(stored_secondary),
                      std::string(engine::field_get_string(primary)));
  });
  return list.widest();
}

// Works in two passes over one table: records without a primary first, through PRDID, then the
// records that name their primary. Both feed append_once, and the sort at the end merges the two
// orders.
int list_class_identifiers(engine::EngineContext& ctx, std::string_view bg, std::string_view lang,
                           std::string_view user_class) {
  const ChangeRecordTags& records =
      selection.command == CommandCode::kPrintCures ? kCureRecords : kInfoRecords;
  // The first pass needs the tag that holds every record. Records without a primary share one
  // blank key, so the unique tag would keep a single one of them.
  OpenTable changes(ctx, records.family, records.primary, bg, lang);
  engine::Tag& one_per_primary = changes.find_tag(records.primary_unique);
  OpenTable prdid = open_prdid(ctx, db::kPrdidSecondaryTag, bg);
  engine::Field& primary = changes.field(kPrimaryId);
  engine::Field& secondary = changes.field(kSecondaryId);
  engine::Field& primary_class = changes.field(kPrimaryClass);
  engine::Field& secondary_class = changes.field(kSecondaryClass);
  engine::Field& primary_date = changes.field(kPrimaryDate);
  engine::Field& secondary_date = changes.field(kSecondaryDate);
  // Class letters compare as signed character codes, so a blank class sorts below every letter.
  const signed char class_letter = static_cast<signed char>(first_char(user_class));
  // The test is strict, so the user's own class passes: for user class A (65), A and blank (32)
  // pass and B (66) does not. An empty user class becomes a blank and shuts out all letters.
  const auto above_class = [class_letter](engine::Field& field) {
    return static_cast<signed char>(first_char(engine::field_get_string(field))) > class_letter;
  };
  // The texts listed so far: the list is searched once per record, so a set keeps it linear.
  std::unordered_set<std::string> listed;
  // A record adds a text in one of the two passes at most, depending on whether its primary is
  // blank, so the record count is enough room.
  listed.reserve(static_cast<std::size_t>(engine::record_count(changes.table())));
  ListFill list;
  const auto append_once = [&](std::string text) {
    // insert copies the text, which leaves it intact for the append below.
    if (!listed.insert(text).second) return;
    list.append(text, text);
  };

  // Records of a secondary identifier alone reach their primary through PRDID.
  for_each_record(changes.table(), [&] {
    if (!db::trim_right(engine::field_get_string(primary)).empty()) return;
    if (above_class(secondary_class) || !dated_in_selection(secondary_date)) return;
    const std::string stored_secondary(engine::field_get_string(secondary));
    std::optional<std::string> pair_primary = paired_primary(prdid, stored_secondary);
    if (!pair_primary) return;
    append_once(std::string(db::trim_right(*pair_primary)));
  });

  // The switch has to wait until the first pass is over. From here on, one record per primary
  // decides by its class and date.
  static_cast<void>(engine::tag_select(changes.table(), &one_per_primary));  // a found tag selects
  for_each_record(changes.table(), [&] {
    if (above_class(primary_class) || !dated_in_selection(primary_date)) return;
    std::string text(db::trim_right(engine::field_get_string(primary)));
    if (text.empty()) return;
    append_once(std::move(text));
  });
  // Entries of the first pass stand in front of those of the second until this sort.
  ui::ui_list_sort(ui::compare_text);
  return list.widest();
}

// Walks the list from its first entry, passing over entries without text data. The key has to
// match the stored form: blank-padded for the pick-chain lists, trimmed for the print selection.
bool list_contains_key(std::string_view key) {
  for (const ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
    const std::string* data = entry->data_text();
    if (data != nullptr && *data == key) return true;
  }
  return false;
}

// An empty text has no character to find either, so it counts as blank.
bool is_blank_text(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace vantor
