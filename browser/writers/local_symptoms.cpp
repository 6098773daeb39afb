#include "browser/writers/local_symptoms.h"

#include <string>

#include "browser/detail/leading_number.h"
#include "browser/detail/open_table.h"
#include "browser/row_text.h"
#include "browser/writers/change_log.h"
#include "browser/writers/detail/pending_change.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/local_records.h"
#include "database/layout.h"
#include "database/tag_table.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::found;
using detail::stored_text;
using engine::ResultCode;

// True while the walk stands on a link row of the symptom KEY (category and number as stored).
bool on_symptom(ResultCode at, OpenTable& links, std::string_view key) {
  return at == ResultCode::kSuccess &&
         stored_text(links, db::kCatIdField) + stored_text(links, db::kSymptomIdField) == key;
}

std::string symptom_missing_text(std::string_view key, std::string_view bg, std::string_view lang) {
  return "Seekval " + std::string(key) + " not found in SYM" + std::string(bg) + std::string(lang);
}

// The links and cures of a symptom change: each link's identifier is stamped and its cure marked
// (CHANGE_DAT today, a blank EXP_STATUS "S"). The CUR index file is rebuilt when a status changed.
class SymptomCures {
 public:
  SymptomCures(const WriterContext& w, std::string_view bg, std::string_view lang)
      : w_(w),
        bg_(bg),
        lang_(lang),
        links_(w.ctx, db::kScd.code, db::kScdSymptomTag, bg, lang),
        cures_(w.ctx, db::kCur.code, db::kCurNumberTag, bg, lang) {}
  ~SymptomCures() {
    if (status_changed_) static_cast<void>(engine::index_rebuild(cures_.index()));
  }

  OpenTable& links() { return links_; }
  OpenTable& cures() { return cures_; }

  // Stamps the identifier and marks the cure of the current link row.
  void mark_current_link() {
    const std::string identifier = stored_text(links_, db::kProductIdField);
    const std::string cure_number = stored_text(links_, db::kCureIdField);
    if (w_.selection.id_type_count == 1 ||
        identifier_kind(w_.ctx, bg_, identifier) == IdentifierKind::kPrimary) {
      mark_identifier_changed(w_, RecordKind::kCure, bg_, lang_, identifier, std::nullopt);
    } else {
      mark_identifier_changed(w_, RecordKind::kCure, bg_, lang_, std::nullopt, identifier);
    }
    if (found(cures_.table(), cure_number)) {
      status_changed_ =
          detail::stamp_record(cures_, w_.selection.today, db::kExportSymptom) || status_changed_;
    } else {
      w_.reporter.missing_record(
          detail::not_found_text("Cure_id", cure_number, db::kCur.code, bg_, lang_));
    }
  }

 private:
  const WriterContext& w_;
  std::string bg_;
  std::string lang_;
  OpenTable links_;  // SCD, tag SCS
  OpenTable cures_;  // CUR, tag CUI
  bool status_changed_ = false;
};

}  // namespace

std::optional<std::string> add_local_symptom(const WriterContext& w, std::string_view bg,
                                             std::string_view lang, std::string_view category,
                                             std::string_view text) {
  detail::WriteSession session(w);
  if (session.refused()) return std::nullopt;
  const std::string stored_category = left_in(category, db::kCatIdWidth);
  OpenTable symptoms(w.ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  engine::Table& table = symptoms.table();
  long next = db::kFirstLocalSymptom;
  if (found(table, detail::symptom_key(category, std::to_string(db::kFirstLocalSymptom)))) {
    // Numbers freed below the highest one are not taken again; 9000 is, whenever it is free.
    long highest = db::kFirstLocalSymptom;
    for (ResultCode at = engine::table_skip(table, 1);
         at == ResultCode::kSuccess && stored_text(symptoms, db::kCatIdField) == stored_category;
         at = engine::table_skip(table, 1)) {
      highest = std::max(highest, detail::leading_number(stored_text(symptoms, db::kSymptomIdField)));
    }
    if (highest >= db::kLastLocalSymptom) {
      w.reporter.console_line("\n\nToo many symptoms added!\n\n");
      return std::nullopt;
    }
    next = highest + 1;
  }
  const std::string number = std::to_string(next);
  static_cast<void>(engine::record_append_start(table, 0));
  static_cast<void>(engine::record_blank(table));
  static_cast<void>(engine::field_assign_string(symptoms.field(db::kSymptomIdField), number));
  static_cast<void>(engine::field_assign_string(symptoms.field(db::kCatIdField), category));
  static_cast<void>(engine::field_assign_string(symptoms.field(db::kDescrField), text));
  static_cast<void>(engine::record_append(table));
  static_cast<void>(engine::index_rebuild(symptoms.index()));
  return number;
}

// The cures are marked before the new text is written, so that a run cut off half-way leaves no
// changed text that the export would miss; a repeated edit completes it.
void edit_symptom_text(const WriterContext& w, std::string_view bg, std::string_view lang,
                       std::string_view category, std::string_view symptom,
                       std::string_view text) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  const std::string key = detail::symptom_key(category, symptom);
  OpenTable symptoms(w.ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  if (!found(symptoms.table(), key)) {
    w.reporter.missing_record(symptom_missing_text(key, bg, lang));
    return;
  }
  {
    SymptomCures cures(w, bg, lang);
    for (ResultCode at = engine::table_seek(cures.links().table(), key);
         on_symptom(at, cures.links(), key); at = engine::table_skip(cures.links().table(), 1)) {
      cures.mark_current_link();
    }
  }
  static_cast<void>(engine::field_assign_string(symptoms.field(db::kDescrField), text));
  static_cast<void>(engine::index_rebuild(symptoms.index()));
}

// The merge is written down before its first write (pending_change): a run cut off half-way
// leaves some links moved and the symptom that goes still in SYM, which the next write or start
// takes to the end.
void merge_symptoms(const WriterContext& w, std::string_view bg, std::string_view lang,
                    std::string_view category, std::string_view going,
                    std::string_view target) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  detail::make_pending_change(
      w, {std::string(bg), std::string(lang), w.selection.today, w.selection.id_type_count,
          detail::SymptomMerge{std::string(category), std::string(going), std::string(target)}});
}

namespace detail {

void finish_symptom_merge(const WriterContext& w, const PendingChange& pending,
                          const SymptomMerge& merge) {
  const std::string& bg = pending.bg;
  const std::string& lang = pending.lang;
  const std::string key = symptom_key(merge.category, merge.going);
  {
    SymptomCures cures(w, bg, lang);
    engine::Table& links = cures.links().table();
    engine::Field& symptom_field = cures.links().field(db::kSymptomIdField);
    // A moved row leaves the key range of tag SCS, so the walk seeks the next row of the symptom
    // that goes afresh each time.
    while (on_symptom(engine::table_seek(links, key), cures.links(), key)) {
      cures.mark_current_link();
      static_cast<void>(engine::field_assign_string(symptom_field, merge.target));
    }
    static_cast<void>(engine::index_rebuild(cures.links().index()));
  }
  OpenTable symptoms(w.ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  if (found(symptoms.table(), key)) {
    static_cast<void>(engine::record_delete(symptoms.table()));
    static_cast<void>(engine::table_pack(symptoms.table()));
  } else {
    w.reporter.missing_record(symptom_missing_text(key, bg, lang));
  }
}

}  // namespace detail

}  // namespace vantor
