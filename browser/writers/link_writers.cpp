#include "browser/writers/link_writers.h"

#include <string>

#include "browser/detail/open_table.h"
#include "browser/row_text.h"
#include "browser/writers/change_log.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/local_records.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::assign;
using detail::found;
using engine::ResultCode;

// Deletes the current record and packs the table.
void delete_current(OpenTable& table) {
  static_cast<void>(engine::record_delete(table.table()));
  static_cast<void>(engine::table_pack(table.table()));
}

// Stamps the record NUMBER as copied to one more identifier; false (reported) when the record
// table lacks it.
bool stamp_copied(const WriterContext& w, RecordKind kind, std::string_view bg,
                  std::string_view lang, std::string_view number) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  if (!found(records.table(), number)) {
    w.reporter.missing_record(
        detail::not_found_text(tables.message_label, number, tables.records, bg, lang));
    return false;
  }
  if (detail::stamp_record(records, w.selection.today, db::kExportCopied)) {
    static_cast<void>(engine::index_rebuild(records.index()));
  }
  return true;
}

// Appends the link row of KIND: the identifier and the number, and for a cure its category and
// symptom; the other fields stay blank. A link that is there already is not appended twice: a
// copy cut off while the link's index entries were written leaves the link in the table, where
// the caller's lookup, reading the index file as the kill left it, may have missed it; opened for
// writing, the index file is current again.
void append_link(const WriterContext& w, RecordKind kind, std::string_view bg,
                 std::string_view lang, const std::string& identifier, std::string_view number,
                 std::string_view category, std::string_view symptom) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  OpenTable links(w.ctx, tables.links, tables.link_identifier_tag, bg, lang);
  if (found(links.table(), detail::link_key(identifier, number))) return;
  static_cast<void>(engine::record_append_start(links.table(), 0));
  static_cast<void>(engine::record_blank(links.table()));
  assign(links, db::kProductIdField, identifier);
  if (kind == RecordKind::kCure) {
    assign(links, db::kCatIdField, category);
    assign(links, db::kSymptomIdField, symptom);
  }
  assign(links, tables.number_field, number);
  static_cast<void>(engine::record_append(links.table()));
  static_cast<void>(engine::index_rebuild(links.index()));
}

// The record is marked first, the identifier's change log next, and the new link that makes the
// copy visible last: a run cut off before the link leaves marks that a repeated copy (allowed, as
// the link is not there) sets again and completes.
void hook_record(const WriterContext& w, RecordKind kind, std::string_view bg,
                 std::string_view lang, OptionalIdentifier primary, OptionalIdentifier secondary,
                 std::string_view category, std::string_view symptom, std::string_view number) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  if (!stamp_copied(w, kind, bg, lang, number)) return;
  mark_identifier_changed(w, kind, bg, lang, primary, secondary);
  append_link(w, kind, bg, lang, detail::choose_identifier(primary, secondary).stored, number,
              category, symptom);
}

}  // namespace

bool product_exists(const WriterContext& w, std::string_view bg, OptionalIdentifier primary,
                    OptionalIdentifier secondary) {
  const detail::ChosenIdentifier id = detail::choose_identifier(primary, secondary);
  OpenTable pairs(w.ctx, db::kPrdid.code,
                  id.secondary ? db::kPrdidSecondaryTag : db::kPrdidPrimaryUniqueTag, bg, "");
  return found(pairs.table(), id.stored);
}

bool link_exists(const WriterContext& w, RecordKind kind, std::string_view bg,
                 std::string_view lang, std::string_view identifier, std::string_view number) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  OpenTable links(w.ctx, tables.links, tables.link_identifier_tag, bg, lang);
  return found(links.table(), detail::link_key(identifier, number));
}

bool restriction_missing(const WriterContext& w, std::string_view bg, std::string_view lang,
                         std::string_view cure_number) {
  OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
  return !found(restrictions.table(), cure_number);
}

std::optional<std::string> find_symptom_id(const WriterContext& w, std::string_view bg,
                                           std::string_view lang, std::string_view category,
                                           std::string_view text) {
  const std::string_view wanted = db::trim_right(text);
  if (wanted.empty()) return std::nullopt;
  const std::string stored_category = left_in(category, db::kCatIdWidth);
  OpenTable symptoms(w.ctx, db::kSym.code, db::kSymTextTag, bg, lang);
  // Tag SID orders by category and text: the texts that begin with the wanted one follow each
  // other, the wanted one itself (padded with blanks) among the first of them.
  for (ResultCode at = engine::table_seek(symptoms.table(), stored_category + std::string(wanted));
       at == ResultCode::kSuccess; at = engine::table_skip(symptoms.table(), 1)) {
    if (engine::field_get_string(symptoms.field(db::kCatIdField)) != stored_category) break;
    const std::string_view stored = engine::field_get_string(symptoms.field(db::kDescrField));
    if (stored.substr(0, wanted.size()) != wanted) break;
    if (db::trim_right(stored) == wanted) {
      return std::string(engine::field_get_string(symptoms.field(db::kSymptomIdField)));
    }
  }
  return std::nullopt;
}

void add_product_identifier(const WriterContext& w, std::string_view bg, std::string_view primary,
                            OptionalIdentifier secondary) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  OpenTable pairs(w.ctx, db::kPrdid.code, db::kPrdidPrimaryTag, bg, "");
  static_cast<void>(engine::record_append_start(pairs.table(), 0));
  static_cast<void>(engine::record_blank(pairs.table()));
  assign(pairs, db::kPrimaryIdField, primary);
  if (secondary) assign(pairs, db::kSecondaryIdField, *secondary);
  static_cast<void>(engine::record_append(pairs.table()));
  static_cast<void>(engine::index_rebuild(pairs.index()));
}

void hook_cure(const WriterContext& w, std::string_view bg, std::string_view lang,
               OptionalIdentifier primary, OptionalIdentifier secondary,
               std::string_view category, std::string_view symptom, std::string_view number) {
  hook_record(w, RecordKind::kCure, bg, lang, primary, secondary, category, symptom, number);
}

void hook_info(const WriterContext& w, std::string_view bg, std::string_view lang,
               OptionalIdentifier primary, OptionalIdentifier secondary, std::string_view number) {
  hook_record(w, RecordKind::kInfo, bg, lang, primary, secondary, "", "", number);
}

void delete_restriction(const WriterContext& w, std::string_view bg, std::string_view lang,
                        std::string_view cure_number) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
  if (!found(restrictions.table(), cure_number)) {
    w.reporter.missing_record(
        detail::not_found_text("Cure_id", cure_number, db::kRst.code, bg, lang));
    return;
  }
  // The cure and its identifiers are marked before its restriction goes, so that no change is
  // left unmarked: a run cut off before leaves the restriction, which the user deletes again.
  {
    OpenTable cures(w.ctx, db::kCur.code, db::kCurNumberTag, bg, lang);
    if (found(cures.table(), cure_number)) {
      detail::stamp_record(cures, w.selection.today, db::kExportRestriction);
    } else {
      w.reporter.missing_record(
          detail::not_found_text("Cure_id", cure_number, db::kCur.code, bg, lang));
    }
  }
  {
    OpenTable links(w.ctx, db::kScd.code, db::kScdCureTag, bg, lang);
    mark_linked_identifiers(w, RecordKind::kCure, bg, lang, links.table(), cure_number);
  }
  delete_current(restrictions);
}

}  // namespace vantor
