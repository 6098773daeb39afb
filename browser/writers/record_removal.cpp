#include "browser/writers/record_removal.h"

#include <algorithm>
#include <string>
#include <utility>

#include "browser/detail/open_table.h"
#include "browser/writers/change_log.h"
#include "browser/writers/detail/pending_change.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/local_records.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/dos/file_names.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::found;
using detail::stored_text;
using engine::ResultCode;

constexpr int kSymptomMissingLead = 0x2b;   // the line above the table's name
constexpr int kSymptomMissingTable = 0x2c;  // the text before the table's name

bool marked(OpenTable& table) { return engine::record_deleted(table.table()); }

// Calls VISIT on the rows of TABLE (a number tag selected, NUMBER_FIELD its field) in SCOPE: the
// rows of the record number SCOPE, or, when it is empty, every row whose number is local.
template <typename Visit>
void for_each_row(OpenTable& table, std::string_view number_field, std::string_view scope,
                  Visit visit) {
  if (!scope.empty()) {
    for (ResultCode at = engine::table_seek(table.table(), scope);
         at == ResultCode::kSuccess && stored_text(table, number_field) == scope;
         at = engine::table_skip(table.table(), 1)) {
      visit();
    }
    return;
  }
  for (ResultCode at = engine::table_seek(table.table(), std::to_string(db::kFirstLocalNumber));
       detail::on_record(at, table.table()); at = engine::table_skip(table.table(), 1)) {
    if (db::is_local_number(stored_text(table, number_field))) visit();
  }
}

// Calls VISIT on every row of NUMBER in TABLE (its number tag selected) until VISIT returns true.
template <typename Visit>
void for_rows_of(OpenTable& table, std::string_view number_field, std::string_view number,
                 Visit visit) {
  for (ResultCode at = engine::table_seek(table.table(), number);
       at == ResultCode::kSuccess && stored_text(table, number_field) == number;
       at = engine::table_skip(table.table(), 1)) {
    if (visit()) return;
  }
}

// The numbers that rows of LINKS (its number tag selected) in SCOPE carry, those marked deleted
// left out, sorted, and whether a row was marked: one walk, so that a group's local records are
// looked up without a seek each.
struct LinkedNumbers {
  std::vector<std::string> numbers;
  bool any_marked = false;
};
LinkedNumbers linked_numbers(OpenTable& links, std::string_view number_field,
                             std::string_view scope) {
  LinkedNumbers linked;
  for_each_row(links, number_field, scope, [&] {
    if (marked(links)) {
      linked.any_marked = true;
    } else {
      linked.numbers.push_back(stored_text(links, number_field));
    }
  });
  std::sort(linked.numbers.begin(), linked.numbers.end());
  return linked;
}

bool contains(const std::vector<std::string>& sorted, const std::string& number) {
  return std::binary_search(sorted.begin(), sorted.end(), number);
}

// Marks the first row of NUMBER deleted unless one of its rows is marked already. False when
// there is none.
bool mark_first_row(OpenTable& table, std::string_view number_field, std::string_view number) {
  bool any = false;
  bool done = false;
  for_rows_of(table, number_field, number, [&] { any = true; return done = marked(table); });
  if (!any || done) return any;
  static_cast<void>(engine::table_seek(table.table(), number));
  static_cast<void>(engine::record_delete(table.table()));
  return true;
}

void pack(engine::EngineContext& ctx, std::string_view family, std::string_view tag,
          std::string_view bg, std::string_view lang) {
  OpenTable table(ctx, family, tag, bg, lang);
  static_cast<void>(engine::table_pack(table.table()));
}

// Deletes the symptom KEY (tag SYS) when no link left uses it; SYM lacking it is reported when
// REPORT (a cut-off run may have deleted it already).
void delete_symptom_if_unused(const WriterContext& w, std::string_view bg, std::string_view lang,
                              const std::string& key, bool report) {
  {
    OpenTable links(w.ctx, db::kScd.code, db::kScdSymptomTag, bg, lang);
    for (ResultCode at = engine::table_seek(links.table(), key);
         at == ResultCode::kSuccess &&
         stored_text(links, db::kCatIdField) + stored_text(links, db::kSymptomIdField) == key;
         at = engine::table_skip(links.table(), 1)) {
      if (!marked(links)) return;  // a link still uses the symptom
    }
  }
  OpenTable symptoms(w.ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  if (found(symptoms.table(), key)) {
    static_cast<void>(engine::record_delete(symptoms.table()));
    static_cast<void>(engine::table_pack(symptoms.table()));
    return;
  }
  if (!report) return;
  w.reporter.missing_record(w.reporter.message_text(kSymptomMissingLead) + "\n" +
                            w.reporter.message_text(kSymptomMissingTable) + "SYM" +
                            std::string(bg) + std::string(lang) + ".DBF\nSeekval " + key +
                            " not found.");
}

// The links marked deleted, from the local numbers on and of NUMBER: their identifiers and, for
// cures, their symptoms.
struct MarkedLinks {
  std::vector<std::string> identifiers;
  std::vector<std::string> symptoms;
  bool any = false;
};

template <typename T>
void add_once(std::vector<T>& to, T value) {
  if (std::find(to.begin(), to.end(), value) == to.end()) to.push_back(std::move(value));
}

// Takes the removals of KIND in the group that were begun to their end, in the order the header
// gives, for the record NUMBER, or for every local record when NUMBER is empty: a record marked
// deleted, or left without a link, goes with all its links and its restriction row; the
// identifiers of the marked links get their change logs refreshed, each as CHOSEN gives it, an
// identifier not in CHOSEN by its kind; then the packs. A symptom of REPORTED (the links the
// caller named) that SYM lacks is reported.
void complete_removals(const WriterContext& w, RecordKind kind, std::string_view bg,
                       std::string_view lang, std::string_view number,
                       const std::vector<detail::ChosenIdentifier>& chosen,
                       const std::vector<std::string>& reported) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  const bool cure = kind == RecordKind::kCure;
  std::vector<std::string> going;
  {
    OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
    OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
    const LinkedNumbers linked = linked_numbers(links, tables.number_field, number);
    for_each_row(records, tables.number_field, number, [&] {
      std::string record = stored_text(records, tables.number_field);
      if (!marked(records)) {
        if (contains(linked.numbers, record)) return;
        static_cast<void>(engine::record_delete(records.table()));
      }
      going.push_back(std::move(record));
    });
    for (const std::string& record : going) {
      for_rows_of(links, tables.number_field, record, [&] {
        if (!marked(links)) static_cast<void>(engine::record_delete(links.table()));
        return false;
      });
    }
  }
  bool restrictions_marked = false;
  if (cure) {
    OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
    for (const std::string& record : going) mark_first_row(restrictions, db::kCureIdField, record);
    for_each_row(restrictions, db::kCureIdField, number,
                 [&] { restrictions_marked = restrictions_marked || marked(restrictions); });
  }
  MarkedLinks links_marked;
  {
    OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
    for_each_row(links, tables.number_field, number, [&] {
      if (!marked(links)) return;
      links_marked.any = true;
      add_once(links_marked.identifiers, stored_text(links, db::kProductIdField));
      if (cure) {
        add_once(links_marked.symptoms,
                 detail::symptom_key(stored_text(links, db::kCatIdField),
                                     stored_text(links, db::kSymptomIdField)));
      }
    });
  }
  const auto refresh_log = [&](const std::string& identifier, bool secondary) {
    if (secondary) {
      refresh_identifier_log(w, kind, bg, lang, std::nullopt, identifier);
    } else {
      refresh_identifier_log(w, kind, bg, lang, identifier, std::nullopt);
    }
  };
  for (const std::string& identifier : links_marked.identifiers) {
    const auto given = std::find_if(chosen.begin(), chosen.end(),
                                    [&](const auto& c) { return c.stored == identifier; });
    const bool secondary =
        given != chosen.end()
            ? given->secondary
            : w.selection.id_type_count != 1 &&
                  identifier_kind(w.ctx, bg, identifier) == IdentifierKind::kSecondary;
    refresh_log(identifier, secondary);
  }
  // The identifiers of a missing link follow their links all the same.
  for (const detail::ChosenIdentifier& c : chosen) {
    if (std::find(links_marked.identifiers.begin(), links_marked.identifiers.end(), c.stored) !=
        links_marked.identifiers.end()) {
      continue;
    }
    refresh_log(c.stored, c.secondary);
  }
  if (!going.empty()) pack(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  for (const std::string& key : links_marked.symptoms) {
    const bool report = std::find(reported.begin(), reported.end(), key) != reported.end();
    delete_symptom_if_unused(w, bg, lang, key, report);
  }
  if (restrictions_marked) pack(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
  if (links_marked.any) pack(w.ctx, tables.links, tables.link_number_tag, bg, lang);
}

// The removal of unhook_identifiers and delete_cure_or_info: RECORD_GOES asks for the record
// whatever links it has left.
void remove(const WriterContext& w, RecordKind kind, std::string_view bg, std::string_view lang,
            std::string_view number, const std::vector<IdentifierPair>& identifiers,
            bool record_goes) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  const detail::KindTables& tables = detail::kind_tables(kind);
  std::vector<detail::ChosenIdentifier> chosen;
  for (const IdentifierPair& pair : identifiers) {
    chosen.push_back(detail::choose_identifier(pair.primary, pair.secondary));
  }
  // A record asked for is reported when missing; one that goes with its last link only when it
  // had links.
  bool report_missing = record_goes;
  if (!record_goes) {
    // Whether the record keeps a link is known before anything is written: the record is marked
    // first, so that a run cut off after its links went still names it.
    std::vector<std::string> left;
    OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
    for_rows_of(links, tables.number_field, number, [&] {
      if (!marked(links)) left.push_back(stored_text(links, db::kProductIdField));
      return false;
    });
    report_missing = !left.empty();
    for (const detail::ChosenIdentifier& c : chosen) {
      if (const auto at = std::find(left.begin(), left.end(), c.stored); at != left.end()) left.erase(at);
    }
    record_goes = left.empty();
  }
  if (record_goes) {
    {
      OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
      if (!mark_first_row(records, tables.number_field, number) && report_missing) {
        w.reporter.missing_record(
            detail::not_found_text(tables.message_label, number, tables.records, bg, lang));
      }
    }
    if (kind == RecordKind::kCure) {
      // Only the first restriction row of the cure goes: readers never see a second one.
      OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
      mark_first_row(restrictions, db::kCureIdField, number);
    }
  }
  std::vector<std::string> symptoms;
  {
    OpenTable links(w.ctx, tables.links, tables.link_identifier_tag, bg, lang);
    for (const detail::ChosenIdentifier& c : chosen) {
      const std::string key = detail::link_key(c.stored, number);
      bool taken = false;
      for (ResultCode at = engine::table_seek(links.table(), key);
           !taken && at == ResultCode::kSuccess &&
           stored_text(links, db::kProductIdField) == c.stored &&
           stored_text(links, tables.number_field) == number;
           at = engine::table_skip(links.table(), 1)) {
        if (marked(links)) continue;
        if (kind == RecordKind::kCure) {
          add_once(symptoms, detail::symptom_key(stored_text(links, db::kCatIdField),
                                                 stored_text(links, db::kSymptomIdField)));
        }
        static_cast<void>(engine::record_delete(links.table()));
        taken = true;
      }
      if (!taken) {
        w.reporter.missing_record("Seekval " + key + " not found in " + std::string(tables.links) +
                                  std::string(bg) + std::string(lang) + "\n");
      }
    }
  }
  complete_removals(w, kind, bg, lang, number, chosen, symptoms);
}

// True when the group's tables of KIND hold what complete_removals would finish: a local row
// marked deleted, or a local record without a link. Only reads.
bool removal_left(engine::EngineContext& ctx, RecordKind kind, std::string_view bg,
                  std::string_view lang) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  bool left = false;
  {
    OpenTable records(ctx, tables.records, tables.record_number_tag, bg, lang);
    OpenTable links(ctx, tables.links, tables.link_number_tag, bg, lang);
    const LinkedNumbers linked = linked_numbers(links, tables.number_field, "");
    left = linked.any_marked;
    for_each_row(records, tables.number_field, "", [&] {
      left = left || marked(records) || !contains(linked.numbers, stored_text(records, tables.number_field));
    });
  }
  if (kind == RecordKind::kCure && !left) {
    OpenTable restrictions(ctx, db::kRst.code, db::kRstCureTag, bg, lang);
    for_each_row(restrictions, db::kCureIdField, "", [&] { left = left || marked(restrictions); });
  }
  return left;
}

// Whether the group's tables of KIND are all there (a group without them has nothing to finish).
bool tables_present(RecordKind kind, std::string_view bg, std::string_view lang) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  std::vector<std::string_view> families{tables.links, tables.records, tables.changes};
  if (kind == RecordKind::kCure) {
    families.push_back(db::kRst.code);
    families.push_back(db::kSym.code);
  }
  return std::all_of(families.begin(), families.end(), [&](std::string_view family) {
    const std::string name = std::string(family) + std::string(bg) + std::string(lang);
    return dos::find_file(name + ".DBF") && dos::find_file(name + ".MDX");
  });
}

// The group codes of BGS and the number of identifier types of each.
std::vector<std::pair<std::string, int>> groups_with_type_counts(engine::EngineContext& ctx) {
  std::vector<std::pair<std::string, int>> groups;
  engine::Table* bgs = engine::table_open(ctx, db::table_name(db::kBgs, "", ""));
  if (bgs == nullptr) return groups;
  engine::Field* code = engine::field_by_number(*bgs, db::kBgsCodeField);
  for (ResultCode at = engine::table_top(*bgs); code != nullptr && detail::on_record(at, *bgs);
       at = engine::table_skip(*bgs, 1)) {
    groups.emplace_back(db::trim_right(engine::field_get_string(*code)), 0);
  }
  static_cast<void>(engine::table_close(bgs));
  for (auto& [bg, types] : groups) {
    const std::string name = db::table_name(db::kIdtyp, bg, "");
    if (!dos::find_file(name + ".DBF")) continue;
    engine::Table* idtyp = engine::table_open(ctx, name);
    if (idtyp == nullptr) continue;
    types = static_cast<int>(engine::record_count(*idtyp));
    static_cast<void>(engine::table_close(idtyp));
  }
  return groups;
}

}  // namespace

void unhook_identifiers(const WriterContext& w, RecordKind kind, std::string_view bg,
                        std::string_view lang, std::string_view number,
                        const std::vector<IdentifierPair>& identifiers) {
  if (identifiers.empty()) return;
  remove(w, kind, bg, lang, number, identifiers, false);
}

void unhook_record(const WriterContext& w, RecordKind kind, std::string_view bg,
                   std::string_view lang, OptionalIdentifier primary, OptionalIdentifier secondary,
                   std::string_view number) {
  remove(w, kind, bg, lang, number, {IdentifierPair{primary, secondary}}, false);
}

void delete_cure_or_info(const WriterContext& w, RecordKind kind, std::string_view bg,
                         std::string_view lang, std::string_view number) {
  remove(w, kind, bg, lang, number, {}, true);
}

void delete_unused_symptom(const WriterContext& w, std::string_view bg, std::string_view lang,
                           std::string_view category, std::string_view symptom) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  delete_symptom_if_unused(w, bg, lang, detail::symptom_key(category, symptom), true);
}

void finish_cut_off_writes(const WriterContext& w, std::string_view lang) {
  std::vector<std::tuple<std::string, int, RecordKind>> left;
  for (const auto& [bg, types] : groups_with_type_counts(w.ctx)) {
    for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
      if (tables_present(kind, bg, lang) && removal_left(w.ctx, kind, bg, lang)) {
        left.emplace_back(bg, types, kind);
      }
    }
  }
  if (left.empty() && !detail::pending_change_left()) return;
  // The session finishes a pending change first. Refused, another program is writing: what it
  // marked is its own work.
  const detail::WriteSession session(w, detail::WriteSession::Refusal::kUnreported);
  if (session.refused()) return;
  for (const auto& [bg, types, kind] : left) {
    Selection group = w.selection;
    group.id_type_count = types;
    complete_removals(WriterContext{w.ctx, group, w.reporter}, kind, bg, lang, "", {}, {});
  }
}

}  // namespace vantor
