#include "browser/writers/restrictions.h"

#include <string>

#include "browser/detail/open_table.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/local_records.h"
#include "database/layout.h"
#include "database/tag_table.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::found;
using engine::ResultCode;

// Marks the cure changed (CHANGE_DAT today, a blank EXP_STATUS "R"); a cure that CUR lacks is
// reported. REBUILD: the index file is rebuilt always, or only when the status changed.
enum class Rebuild { kAlways, kWhenStatusChanged };
void mark_cure(const WriterContext& w, std::string_view bg, std::string_view lang,
               std::string_view cure_number, Rebuild rebuild) {
  OpenTable cures(w.ctx, db::kCur.code, db::kCurNumberTag, bg, lang);
  bool changed = false;
  if (found(cures.table(), cure_number)) {
    changed = detail::stamp_record(cures, w.selection.today, db::kExportRestriction);
  } else {
    w.reporter.missing_record(
        detail::not_found_text("Cure_id", cure_number, db::kCur.code, bg, lang));
  }
  if (changed || rebuild == Rebuild::kAlways) {
    static_cast<void>(engine::index_rebuild(cures.index()));
  }
}

// Stamps every identifier linked to the cure; an addition also rebuilds the link index file.
void mark_cure_identifiers(const WriterContext& w, std::string_view bg, std::string_view lang,
                           std::string_view cure_number, bool rebuild_links) {
  OpenTable links(w.ctx, db::kScd.code, db::kScdCureTag, bg, lang);
  mark_linked_identifiers(w, RecordKind::kCure, bg, lang, links.table(), cure_number);
  if (rebuild_links) static_cast<void>(engine::index_rebuild(links.index()));
}

}  // namespace

// The cure and its identifiers are marked before the restriction is written, so that a run cut
// off on the way leaves no restriction that the export or the identifier lists would miss; the
// user, who sees no change yet, makes it again.
void add_restriction(const WriterContext& w, std::string_view bg, std::string_view lang,
                     std::string_view cure_number, std::string_view text) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  mark_cure(w, bg, lang, cure_number, Rebuild::kAlways);
  mark_cure_identifiers(w, bg, lang, cure_number, true);
  {
    OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
    engine::Table& table = restrictions.table();
    static_cast<void>(engine::record_append_start(table, 0));
    static_cast<void>(engine::record_blank(table));
    static_cast<void>(engine::field_assign_string(restrictions.field(db::kCureIdField), cure_number));
    static_cast<void>(engine::field_assign_string(restrictions.field(db::kDescrField), text));
    static_cast<void>(engine::record_append(table));
    static_cast<void>(engine::index_rebuild(restrictions.index()));
  }
}

void edit_restriction(const WriterContext& w, std::string_view bg, std::string_view lang,
                      std::string_view cure_number, std::string_view text) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  {
    OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
    if (!found(restrictions.table(), cure_number)) {
      w.reporter.missing_record(
          detail::not_found_text("Cure_id", cure_number, db::kRst.code, bg, lang));
      return;
    }
    // Marked first, as an addition.
    mark_cure(w, bg, lang, cure_number, Rebuild::kWhenStatusChanged);
    mark_cure_identifiers(w, bg, lang, cure_number, false);
    static_cast<void>(engine::field_assign_string(restrictions.field(db::kDescrField), text));
  }
}

}  // namespace vantor
