#include "browser/identifier_lists.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "browser/detail/open_table.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::on_record;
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
  return selection.command == CommandCode::kCureView || selection.command == CommandCode::kEditCures
             ? kCureRecords
             : kInfoRecords;
}

// The first character of a flag or class field; a blank for an empty text.
char first_char(std::string_view text) { return text.empty() ? ' ' : text.front(); }

bool dated_in_selection(engine::Field& date) {
  return passes_selection_date(selection, engine::date_to_day_number(engine::field_get_string(date)));
}

// Appends an entry and keeps the widest text.
void append_identifier(int& widest, std::string_view text, std::string data) {
  widest = std::max(widest, static_cast<int>(text.size()));
  ui::ui_list_append(text, std::move(data));
}

// The primary that PRDID<bg> pairs with a secondary identifier as stored, or none when it holds
// no such pair (the seek's neighbour is never taken).
std::optional<std::string> paired_primary(OpenTable& prdid, std::string_view secondary) {
  if (engine::table_seek(prdid.table(), secondary) != ResultCode::kSuccess) return std::nullopt;
  return std::string(engine::field_get_string(prdid.field(kPrimaryId)));
}

OpenTable open_prdid(engine::EngineContext& ctx, std::string_view tag, std::string_view bg) {
  return OpenTable(ctx, db::kPrdid.code, tag, bg, {});
}

}  // namespace

int list_primary_identifiers(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                             std::string_view lang) {
  const ChangeRecordTags& records = pick_chain_records();
  OpenTable changes(ctx, records.family, records.primary_unique, bg, lang);
  engine::Field& primary = changes.field(kPrimaryId);
  engine::Field& primary_class = changes.field(kPrimaryClass);
  engine::Field& primary_date = changes.field(kPrimaryDate);
  engine::Field& primary_local = changes.field(kPrimaryLocal);
  int widest = 0;
  for (ResultCode at = engine::table_top(changes.table()); on_record(at, changes.table());
       at = engine::table_skip(changes.table(), 1)) {
    const bool local = first_char(engine::field_get_string(primary_local)) == db::kLocalLinked;
    const bool readable = kind == ListKind::kView && first_char(engine::field_get_string(primary_class)) == 'A';
    if (!local && !readable) continue;
    if (!dated_in_selection(primary_date)) continue;
    const std::string stored(engine::field_get_string(primary));
    const std::string_view text = db::trim_right(stored);
    if (text.empty()) continue;
    append_identifier(widest, text, stored);
  }
  return widest;
}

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
  int widest = 0;
  for (ResultCode at = engine::table_top(changes.table()); on_record(at, changes.table());
       at = engine::table_skip(changes.table(), 1)) {
    const bool local = first_char(engine::field_get_string(secondary_local)) == db::kLocalLinked;
    const bool readable = kind == ListKind::kView &&
                          (first_char(engine::field_get_string(primary_local)) == db::kLocalLinked ||
                           first_char(engine::field_get_string(secondary_class)) == 'A');
    if (!local && !readable) continue;
    if (!dated_in_selection(secondary_date)) continue;
    const std::string stored_secondary(engine::field_get_string(secondary));
    const std::string_view text = db::trim_right(stored_secondary);
    if (text.empty()) continue;
    std::optional<std::string> pair_primary(engine::field_get_string(primary));
    if (is_blank_text(*pair_primary)) pair_primary = paired_primary(prdid, stored_secondary);
    if (!pair_primary) continue;
    append_identifier(widest, text, std::move(*pair_primary));
  }
  return widest;
}

int list_all_primary_identifiers(engine::EngineContext& ctx, std::string_view bg) {
  OpenTable prdid = open_prdid(ctx, db::kPrdidPrimaryUniqueTag, bg);
  engine::Field& primary = prdid.field(kPrimaryId);
  int widest = 0;
  for (ResultCode at = engine::table_top(prdid.table()); on_record(at, prdid.table());
       at = engine::table_skip(prdid.table(), 1)) {
    std::string stored(engine::field_get_string(primary));
    append_identifier(widest, db::trim_right(stored), stored);
  }
  return widest;
}

int list_all_secondary_identifiers(engine::EngineContext& ctx, std::string_view bg) {
  OpenTable prdid = open_prdid(ctx, db::kPrdidSecondaryTag, bg);
  engine::Field& primary = prdid.field(kPrimaryId);
  engine::Field& secondary = prdid.field(kSecondaryId);
  int widest = 0;
  for (ResultCode at = engine::table_top(prdid.table()); on_record(at, prdid.table());
       at = engine::table_skip(prdid.table(), 1)) {
    const std::string stored_secondary(engine::field_get_string(secondary));
    append_identifier(widest, db::trim_right(stored_secondary),
                      std::string(engine::field_get_string(primary)));
  }
  return widest;
}

int list_class_identifiers(engine::EngineContext& ctx, std::string_view bg, std::string_view lang,
                           std::string_view user_class) {
  const ChangeRecordTags& records =
      selection.command == CommandCode::kPrintCures ? kCureRecords : kInfoRecords;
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
  const auto above_class = [class_letter](engine::Field& field) {
    return static_cast<signed char>(first_char(engine::field_get_string(field))) > class_letter;
  };
  // The texts listed so far: the list is searched once per record, so a set keeps it linear.
  std::unordered_set<std::string> listed;
  listed.reserve(static_cast<std::size_t>(engine::record_count(changes.table())));
  int widest = 0;
  const auto append_once = [&](std::string text) {
    if (!listed.insert(text).second) return;
    append_identifier(widest, text, text);
  };

  // Records of a secondary identifier alone reach their primary through PRDID.
  for (ResultCode at = engine::table_top(changes.table()); on_record(at, changes.table());
       at = engine::table_skip(changes.table(), 1)) {
    if (!db::trim_right(engine::field_get_string(primary)).empty()) continue;
    if (above_class(secondary_class) || !dated_in_selection(secondary_date)) continue;
    const std::string stored_secondary(engine::field_get_string(secondary));
    std::optional<std::string> pair_primary = paired_primary(prdid, stored_secondary);
    if (!pair_primary) continue;
    append_once(std::string(db::trim_right(*pair_primary)));
  }

  static_cast<void>(engine::tag_select(changes.table(), &one_per_primary));  // a found tag selects
  for (ResultCode at = engine::table_top(changes.table()); on_record(at, changes.table());
       at = engine::table_skip(changes.table(), 1)) {
    if (above_class(primary_class) || !dated_in_selection(primary_date)) continue;
    std::string text(db::trim_right(engine::field_get_string(primary)));
    if (text.empty()) continue;
    append_once(std::move(text));
  }
  ui::ui_list_sort(ui::compare_text);
  return widest;
}

bool list_contains_key(std::string_view key) {
  for (const ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
    const std::string* data = entry->data_text();
    if (data != nullptr && *data == key) return true;
  }
  return false;
}

bool is_blank_text(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace vantor
