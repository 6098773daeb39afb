#include "browser/writers/change_log.h"

#include <algorithm>
#include <string>
#include <vector>

#include "browser/detail/open_table.h"
#include "browser/writers/detail/writer_support.h"
#include "database/layout.h"
#include "database/tag_table.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::assign;
using engine::ResultCode;

constexpr std::string_view kLocal = "Y";
constexpr std::string_view kNotLocal = " ";

// One side of a change-log row: its identifier, date and local flag fields.
struct Side {
  std::string_view identifier;
  std::string_view date;
  std::string_view local;
};
constexpr Side kPrimarySide{db::kPrimaryIdField, db::kPrimaryDateField, db::kPrimaryLocalField};
constexpr Side kSecondarySide{db::kSecondaryIdField, db::kSecondaryDateField,
                              db::kSecondaryLocalField};

std::string_view side_tag(const detail::KindTables& tables, bool secondary) {
  return secondary ? tables.secondary_tag : tables.primary_tag;
}

bool field_is(OpenTable& table, std::string_view field, std::string_view text) {
  return engine::field_get_string(table.field(field)) == text;
}

// Appends a change-log row: the fields named with their texts, every other field blank.
void append_row(OpenTable& changes,
                std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  static_cast<void>(engine::record_append_start(changes.table(), 0));
  static_cast<void>(engine::record_blank(changes.table()));
  for (const auto& [field, text] : fields) assign(changes, field, text);
  static_cast<void>(engine::record_append(changes.table()));
}

// P_LOCAL of the rows a stamp appends for the PRDID pairs of a primary identifier, until the stamp
// sets "Y" in all of them. No finished stamp leaves it: a stamp that finds it knows that one before
// it was cut off part-way and appends the rows still missing.
constexpr std::string_view kPairRowsPending = "*";

// The secondary identifiers of the change-log rows of primary IDENTIFIER (tag of the primary side
// selected), and whether one of the rows carries kPairRowsPending.
struct PrimaryRows {
  std::vector<std::string> secondaries;
  bool pending = false;
};
PrimaryRows primary_rows(OpenTable& changes, const std::string& identifier) {
  PrimaryRows rows;
  for (ResultCode at = engine::table_seek(changes.table(), identifier);
       at == ResultCode::kSuccess && field_is(changes, db::kPrimaryIdField, identifier);
       at = engine::table_skip(changes.table(), 1)) {
    rows.secondaries.emplace_back(engine::field_get_string(changes.field(db::kSecondaryIdField)));
    if (field_is(changes, db::kPrimaryLocalField, kPairRowsPending)) rows.pending = true;
  }
  return rows;
}

// Appends, marked kPairRowsPending, a row for each PRDID pair of the primary IDENTIFIER (a group
// with two identifier types) that the change log lacks: all of them for a primary without rows,
// the rest of them after a stamp that was cut off part-way.
void append_pair_rows(const WriterContext& w, OpenTable& changes, std::string_view bg,
                      const std::string& identifier, std::vector<std::string> present) {
  OpenTable pairs(w.ctx, db::kPrdid.code, db::kPrdidPrimaryTag, bg, "");
  std::vector<std::string> missing;
  for (ResultCode at = engine::table_seek(pairs.table(), identifier);
       at == ResultCode::kSuccess && field_is(pairs, db::kPrimaryIdField, identifier);
       at = engine::table_skip(pairs.table(), 1)) {
    std::string secondary(engine::field_get_string(pairs.field(db::kSecondaryIdField)));
    if (const auto row = std::find(present.begin(), present.end(), secondary); row != present.end()) {
      present.erase(row);
    } else {
      missing.push_back(std::move(secondary));
    }
  }
  const std::string_view today = w.selection.today;
  for (const std::string& secondary : missing) {
    append_row(changes, {{db::kPrimaryIdField, identifier},
                         {db::kSecondaryIdField, secondary},
                         {db::kPrimaryDateField, today},
                         {db::kSecondaryDateField, today},
                         {db::kPrimaryLocalField, kPairRowsPending}});
  }
}

}  // namespace

void mark_identifier_changed(const WriterContext& w, RecordKind kind, std::string_view bg,
                             std::string_view lang, OptionalIdentifier primary,
                             OptionalIdentifier secondary) {
  const detail::ChosenIdentifier id = detail::choose_identifier(primary, secondary);
  const detail::KindTables& tables = detail::kind_tables(kind);
  const std::string_view today = w.selection.today;
  OpenTable changes(w.ctx, tables.changes, side_tag(tables, id.secondary), bg, lang);
  engine::Table& table = changes.table();
  bool found = engine::table_seek(table, id.stored) == ResultCode::kSuccess;
  if (!id.secondary && w.selection.id_type_count != 1) {
    // The rows of the primary's pairs are appended marked and then stamped with the rows found.
    PrimaryRows rows = primary_rows(changes, id.stored);
    if (!found || rows.pending) {
      append_pair_rows(w, changes, bg, id.stored, std::move(rows.secondaries));
    }
    found = engine::table_seek(table, id.stored) == ResultCode::kSuccess;
  }
  if (found && id.secondary) {
    // A secondary identifier stands in one pair: its first row carries it.
    assign(changes, db::kSecondaryDateField, today);
    assign(changes, db::kSecondaryLocalField, kLocal);
  } else if (found) {
    for (ResultCode at = ResultCode::kSuccess;
         at == ResultCode::kSuccess && field_is(changes, db::kPrimaryIdField, id.stored);
         at = engine::table_skip(table, 1)) {
      assign(changes, db::kPrimaryDateField, today);
      assign(changes, db::kSecondaryDateField, today);
      assign(changes, db::kPrimaryLocalField, kLocal);
    }
  } else if (id.secondary) {
    append_row(changes, {{db::kSecondaryIdField, id.stored},
                         {db::kSecondaryDateField, today},
                         {db::kSecondaryLocalField, kLocal}});
  } else if (w.selection.id_type_count == 1) {
    append_row(changes, {{db::kPrimaryIdField, id.stored},
                         {db::kPrimaryDateField, today},
                         {db::kPrimaryLocalField, kLocal}});
  }
  static_cast<void>(engine::index_rebuild(changes.index()));
}

void refresh_identifier_log(const WriterContext& w, RecordKind kind, std::string_view bg,
                            std::string_view lang, OptionalIdentifier primary,
                            OptionalIdentifier secondary) {
  const detail::ChosenIdentifier id = detail::choose_identifier(primary, secondary);
  const detail::KindTables& tables = detail::kind_tables(kind);
  int32_t latest = 0;
  bool local_left = false;
  bool link_left = false;
  {
    OpenTable links(w.ctx, tables.links, tables.link_identifier_tag, bg, lang);
    OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
    for (ResultCode at = engine::table_seek(links.table(), id.stored);
         at == ResultCode::kSuccess && field_is(links, db::kProductIdField, id.stored);
         at = engine::table_skip(links.table(), 1)) {
      if (engine::record_deleted(links.table())) continue;  // a link on its way out
      const std::string linked(engine::field_get_string(links.field(tables.number_field)));
      link_left = true;
      if (engine::table_seek(records.table(), linked) != ResultCode::kSuccess) {
        w.reporter.console_line("CurInf_Id " + linked + " not found in cures/infos\n");
        continue;
      }
      latest = std::max(latest, engine::date_to_day_number(
                                    engine::field_get_string(records.field(db::kChangeDateField))));
      if (db::is_local_number(linked)) local_left = true;
    }
  }
  const std::string date = engine::day_number_to_date(latest);
  const Side& side = id.secondary ? kSecondarySide : kPrimarySide;
  OpenTable changes(w.ctx, tables.changes, side_tag(tables, id.secondary), bg, lang);
  bool deleted = false;
  for (ResultCode at = engine::table_seek(changes.table(), id.stored);
       at == ResultCode::kSuccess && field_is(changes, side.identifier, id.stored);
       at = engine::table_skip(changes.table(), 1)) {
    if (!link_left) {
      // The row goes whole, with the other identifier of its pair.
      static_cast<void>(engine::record_delete(changes.table()));
      deleted = true;
      continue;
    }
    assign(changes, side.date, date);
    if (!id.secondary && w.selection.id_type_count != 1) assign(changes, db::kSecondaryDateField, date);
    if (!local_left) assign(changes, side.local, kNotLocal);
  }
  if (deleted) static_cast<void>(engine::table_pack(changes.table()));
}

void find_product_in_log(const WriterContext& w, std::string_view bg, std::string_view lang,
                         RecordKind kind, std::string_view identifier) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  OpenTable changes(w.ctx, tables.changes, tables.primary_unique_tag, bg, lang);
  if (engine::table_seek(changes.table(), identifier) == ResultCode::kSuccess) {
    w.selection.primary_id = std::string(identifier);
    return;
  }
  static_cast<void>(
      engine::tag_select(changes.table(), &changes.find_tag(tables.secondary_tag)));
  if (engine::table_seek(changes.table(), identifier) == ResultCode::kSuccess) {
    w.selection.secondary_id = std::string(identifier);
    return;
  }
  w.reporter.console_line("NON-LISTED PRODUCT-IDENTIFIER\n");
}

}  // namespace vantor
