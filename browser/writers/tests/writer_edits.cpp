// The writers' side of their compatibility tests: run in a sample database directory, it makes a
// site's edits through the writers in every group (new local cures, informations and symptoms,
// links to further identifiers, text and restriction edits, unlinks, deletions and a merge), so
// that the independent readers and the save and restore programs can be run over the result.
// With --tag-walks it also writes, for every non-empty table with an index file,
// BASE.TAG.ours.txt: the tag's entries in our walk order, one "key recno" line each. With
// --single EDIT it makes one edit only, for the crash test (see single_edit).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "browser/selection.h"
#include "browser/detail/open_table.h"
#include "browser/writers/change_log.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/local_symptoms.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/restrictions.h"
#include "browser/writers/text_for_identifiers.h"
#include "database/database.h"
#include "database/field_access.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace {

using namespace vantor;

class StderrReporter final : public WriterReporter {
 public:
  void missing_record(std::string_view text) override { line("box", text); }
  void library_message(int number) override { line("message", std::to_string(number)); }
  std::string message_text(int number) override { return "message " + std::to_string(number); }
  void console_line(std::string_view text) override { line("console", text); }
  [[noreturn]] void end_program(std::string_view text, int status) override {
    line("end", text);
    std::exit(status);
  }
  // Any report means the edits did not go as planned.
  int reports = 0;

 private:
  void line(const char* kind, std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", kind, static_cast<int>(text.size()), text.data());
    ++reports;
  }
};

std::string padded(std::string_view identifier) {
  std::string text(identifier);
  text.resize(db::kIdentifierWidth, ' ');
  return text;
}

// Every record's text of one field, trimmed, in record order.
std::vector<std::string> column(engine::EngineContext& ctx, const std::string& table_name,
                                std::string_view field) {
  std::vector<std::string> values;
  engine::Table* table = engine::table_open(ctx, table_name);
  engine::error_exit_check(ctx);
  for (auto at = engine::table_top(*table); at == engine::ResultCode::kSuccess;
       at = engine::table_skip(*table, 1)) {
    values.emplace_back(db::trim_right(db::field_text(ctx, *table, field)));
  }
  static_cast<void>(engine::table_close(table));
  return values;
}

void edit_group(engine::EngineContext& ctx, StderrReporter& reporter, const std::string& bg,
                const std::string& lang) {
  Selection selection;
  selection.today = "20261226";
  selection.id_type_count = static_cast<int>(column(ctx, db::table_name(db::kIdtyp, bg, lang), "ID_TYPE").size());
  const WriterContext w{ctx, selection, reporter};
  const bool two_types = selection.id_type_count == 2;
  const std::vector<std::string> primaries = column(ctx, db::table_name(db::kPrdid, bg, lang), db::kPrimaryIdField);
  const std::vector<std::string> secondaries = column(ctx, db::table_name(db::kPrdid, bg, lang), db::kSecondaryIdField);
  const std::vector<std::string> categories = column(ctx, db::table_name(db::kSym, bg, lang), db::kCatIdField);
  const std::string category = categories.front();
  const std::string first = padded(primaries.front());
  const std::optional<std::string> second_secondary =
      two_types ? std::optional<std::string>(secondaries.back()) : std::nullopt;
  const std::string second = padded(primaries.back());

  const std::string symptom = add_local_symptom(w, bg, lang, category, "Site symptom").value();
  const std::string other_symptom = add_local_symptom(w, bg, lang, category, "Site symptom to merge").value();
  const std::string dropped_symptom = add_local_symptom(w, bg, lang, category, "Site symptom dropped").value();
  const std::string cure = add_local_cure(w, bg, lang, first, std::string(""), category, symptom,
                                          "Site cure\r\nsecond line").value();
  add_restriction(w, bg, lang, cure, "Site restriction");
  hook_cure(w, bg, lang, second, second_secondary, category, symptom, cure);
  edit_cure_info_text(w, RecordKind::kCure, bg, lang, cure, std::string(700, 'x') + " longer site cure");
  edit_restriction(w, bg, lang, cure, "Site restriction, edited");

  const std::string info = add_local_info(w, bg, lang, first, std::nullopt, "Site information").value();
  hook_info(w, bg, lang, second, second_secondary, info);
  edit_cure_info_text(w, RecordKind::kInfo, bg, lang, info, "Site information, edited");

  // A cure made and taken back again, as the deletion through the number list does: its last
  // unlink takes the cure and its symptom along.
  const std::string dropped = add_local_cure(w, bg, lang, second, second_secondary, category,
                                             dropped_symptom, "Dropped cure").value();
  const std::string moved = add_local_cure(w, bg, lang, first, std::nullopt, category,
                                           other_symptom, "Moved cure").value();
  unhook_record(w, RecordKind::kCure, bg, lang, second, second_secondary, dropped);
  merge_symptoms(w, bg, lang, category, other_symptom, symptom);
  edit_symptom_text(w, bg, lang, category, symptom, "Site symptom, edited");

  // A new identifier pair with a cure of its own.
  const std::string new_primary = padded("SITE-" + bg);
  add_product_identifier(w, bg, new_primary, two_types ? std::optional<std::string>("SITE-S") : std::nullopt);
  add_local_cure(w, bg, lang, new_primary, two_types ? std::optional<std::string>("SITE-S") : std::nullopt,
                 category, symptom, "Cure of the new identifier");
  delete_restriction(w, bg, lang, cure);
  add_restriction(w, bg, lang, moved, "Restriction of the moved cure");
}

// Our walk of every tag: the record's key under the tag's expression (the named fields at full
// width) and its number, in tag order.
void write_tag_walks(engine::EngineContext& ctx, const std::string& bg, const std::string& lang) {
  for (const db::IndexedFamily& indexed : db::kGroupIndexes) {
    const std::string name = db::table_name(indexed.family, bg, lang);
    engine::Table* table = engine::table_open(ctx, name);
    engine::error_exit_check(ctx);
    engine::index_open(*table, "");
    engine::error_exit_check(ctx);
    for (const db::TagPattern& pattern : indexed.tags) {
      if (engine::record_count(*table) == 0) break;
      const std::string tag = db::scoped_name(pattern.code, indexed.family.scope, bg, lang);
      engine::tag_select(*table, engine::tag_find(*table, tag));
      engine::error_exit_check(ctx);
      std::ofstream out(name + "." + tag + ".ours.txt", std::ios::binary);
      std::vector<std::string> fields;
      std::string_view expression = pattern.key_expression;
      for (std::size_t at = 0; at <= expression.size();) {
        std::size_t end = expression.find(" + ", at);
        if (end == std::string_view::npos) end = expression.size();
        fields.emplace_back(expression.substr(at, end - at));
        at = end + 3;
      }
      for (auto at = engine::table_top(*table); at == engine::ResultCode::kSuccess;
           at = engine::table_skip(*table, 1)) {
        std::string key;
        for (const std::string& field : fields) key += db::field_text(ctx, *table, field);
        out << key << ' ' << engine::record_number(*table) << '\n';
      }
    }
    static_cast<void>(engine::table_close(table));
  }
}

// The identifier of the single edits: a primary with two pairs and, before the edit, no link and
// no change-log row, in the first group with two identifier types.
constexpr std::string_view kEditedPrimary = "KILLP";
// The identifier of the single deletions: a primary whose local cure and information are linked
// to it and to the group's first primary, below a later local record of each kind; the cure has a
// symptom of its own and a restriction.
constexpr std::string_view kDeletedPrimary = "KILLD";

// An edit already visible is not made again, as the user would not make it again; the program's
// next write opens its tables for writing, which makes an index file that a kill left torn
// current again. This is that open, of the tables the edit writes.
void open_for_writing(const WriterContext& w, RecordKind kind, std::string_view bg,
                      std::string_view lang) {
  const detail::WriteSession session(w);
  if (session.refused()) return;
  const detail::KindTables& tables = detail::kind_tables(kind);
  const detail::OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
  const detail::OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  const detail::OpenTable changes(w.ctx, tables.changes, tables.primary_tag, bg, lang);
  if (kind != RecordKind::kCure) return;
  const detail::OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
  const detail::OpenTable symptoms(w.ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
}

// The highest local number of the records of KIND (the later record of prepare_deletions).
std::string highest_local(engine::EngineContext& ctx, RecordKind kind, std::string_view bg,
                          std::string_view lang) {
  const bool cure = kind == RecordKind::kCure;
  const std::vector<std::string> numbers = column(ctx, db::table_name(cure ? db::kCur : db::kInf, bg, lang),
                                                  cure ? db::kCureIdField : db::kInfoIdField);
  return *std::max_element(numbers.begin(), numbers.end());
}

// The memo text of record NUMBER of KIND.
std::string record_text(const WriterContext& w, RecordKind kind, std::string_view bg,
                        std::string_view lang, std::string_view number) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  detail::OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  if (!detail::found(records.table(), number)) return {};
  return std::string(engine::field_get_memo(records.field(db::kDescrField)));
}

constexpr std::string_view kEditedText = "Text of a cut-off edit";
constexpr std::string_view kDeletedCureSymptom = "Symptom of a deleted cure";

// The records that the deletions take out, and the later ones they leave.
void prepare_deletions(const WriterContext& w, std::string_view bg, std::string_view lang,
                       const std::string& other, const std::string& category,
                       const std::string& symptom) {
  const std::string deleted = padded(kDeletedPrimary);
  add_product_identifier(w, bg, deleted, std::string("KILLDS"));
  const std::string own_symptom = add_local_symptom(w, bg, lang, category, kDeletedCureSymptom).value();
  const std::string cure =
      add_local_cure(w, bg, lang, deleted, std::nullopt, category, own_symptom, "Cure to delete").value();
  add_restriction(w, bg, lang, cure, "Restriction of the deleted cure");
  hook_cure(w, bg, lang, other, std::nullopt, category, own_symptom, cure);
  add_local_cure(w, bg, lang, other, std::nullopt, category, symptom, "Later cure").value();
  const std::string info = add_local_info(w, bg, lang, deleted, std::nullopt, "Information to delete").value();
  hook_info(w, bg, lang, other, std::nullopt, info);
  add_local_info(w, bg, lang, other, std::nullopt, "Later information").value();
}

// One edit as the user makes it, for the crash test: "add-cure", "add-info", "hook-cure" or
// "hook-info" of kEditedPrimary, "delete-cure" or "delete-info" of the record of kDeletedPrimary,
// "text-cure", "text-info" or "restriction-cure" of the later local record, "text-some-cure" or
// "text-some-info" of the record of kDeletedPrimary for that identifier only, "merge-cure" of the
// symptom of its cure ("prepare" stores the pairs and records first). An edit cut off before it was visible (the
// identifier has its link; for a deletion, has lost it) is made again to its end; a visible one
// is not (see open_for_writing). Returns the program's status.
int single_edit(engine::EngineContext& ctx, StderrReporter& reporter, std::string_view edit) {
  const std::string lang = "EN";
  std::string bg;
  for (const std::string& group : column(ctx, "BGS", "BG_CODE")) {
    if (column(ctx, db::table_name(db::kIdtyp, group, lang), "ID_TYPE").size() == 2) {
      bg = group;
      break;
    }
  }
  if (bg.empty()) return 2;
  Selection selection;
  // What prepare stores is dated before the edits, so that an edit's stamps change the tables.
  selection.today = edit == "prepare" ? "20261201" : "20261226";
  selection.id_type_count = 2;
  const WriterContext w{ctx, selection, reporter};
  const std::string primary = padded(kEditedPrimary);
  const bool cure = edit.ends_with("cure");
  const RecordKind kind = cure ? RecordKind::kCure : RecordKind::kInfo;
  const std::string links = db::table_name(cure ? db::kScd : db::kInd, bg, lang);
  const std::string category = column(ctx, db::table_name(db::kSym, bg, lang), db::kCatIdField).front();
  const std::string symptom = column(ctx, db::table_name(db::kSym, bg, lang), db::kSymptomIdField).front();
  const std::string other = padded(column(ctx, db::table_name(db::kPrdid, bg, lang), db::kPrimaryIdField).front());
  // What a killed run left half removed is finished first, as vantor's start does.
  finish_cut_off_writes(w, lang);
  if (edit == "prepare") {
    add_product_identifier(w, bg, primary, std::string("KILLS1"));
    add_product_identifier(w, bg, primary, std::string("KILLS2"));
    prepare_deletions(w, bg, lang, other, category, symptom);
  } else if (edit.starts_with("delete-")) {
    // As the deletion through the number list with "ALL" marked: both links go, and the record.
    const std::vector<std::string> linked = column(ctx, links, db::kProductIdField);
    const auto at = std::find(linked.begin(), linked.end(), kDeletedPrimary);
    if (at == linked.end()) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    const std::string number =
        column(ctx, links, cure ? db::kCureIdField : db::kInfoIdField)[at - linked.begin()];
    const std::string deleted = padded(kDeletedPrimary);
    unhook_identifiers(w, kind, bg, lang, number, {{deleted, std::nullopt}, {other, std::nullopt}});
  } else if (edit.starts_with("text-some-")) {
    // A text edit of the record of kDeletedPrimary for that identifier only: it moves to a new
    // record with the text, the group's first primary keeps the old one.
    const std::vector<std::string> linked = column(ctx, links, db::kProductIdField);
    const std::size_t row = std::find(linked.begin(), linked.end(), kDeletedPrimary) - linked.begin();
    const std::string number = column(ctx, links, cure ? db::kCureIdField : db::kInfoIdField).at(row);
    if (record_text(w, kind, bg, lang, number) == kEditedText) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    const std::string link_category = cure ? column(ctx, links, db::kCatIdField).at(row) : "";
    const std::string link_symptom = cure ? column(ctx, links, db::kSymptomIdField).at(row) : "";
    store_text_for_identifiers(w, kind, bg, lang, number, kEditedText, link_category, link_symptom,
                               {{padded(kDeletedPrimary), std::nullopt}});
  } else if (edit.starts_with("text-")) {
    // A text edit of the later local record, for every identifier it has.
    const std::string number = highest_local(ctx, kind, bg, lang);
    if (record_text(w, kind, bg, lang, number) == kEditedText) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    edit_cure_info_text(w, kind, bg, lang, number, kEditedText);
  } else if (edit == "merge-cure") {
    // The symptom of the cure of kDeletedPrimary merged into the group's first symptom.
    const std::string symptoms = db::table_name(db::kSym, bg, lang);
    const std::vector<std::string> texts = column(ctx, symptoms, db::kDescrField);
    const auto at = std::find(texts.begin(), texts.end(), kDeletedCureSymptom);
    if (at == texts.end()) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    const std::string going = column(ctx, symptoms, db::kSymptomIdField)[at - texts.begin()];
    merge_symptoms(w, bg, lang, category, going, symptom);
  } else if (edit == "restriction-cure") {
    // A first restriction of the later local cure.
    const std::string number = highest_local(ctx, kind, bg, lang);
    if (!restriction_missing(w, bg, lang, number)) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    add_restriction(w, bg, lang, number, "Restriction of a cut-off edit");
  } else if (edit.starts_with("add-")) {
    const std::vector<std::string> linked = column(ctx, links, db::kProductIdField);
    if (std::find(linked.begin(), linked.end(), kEditedPrimary) != linked.end()) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    if (cure) {
      add_local_cure(w, bg, lang, primary, std::string(""), category, symptom, "Cure of a cut-off add");
    } else {
      add_local_info(w, bg, lang, primary, std::string(""), "Information of a cut-off add");
    }
  } else if (edit.starts_with("hook-")) {
    const std::string number = column(ctx, links, cure ? db::kCureIdField : db::kInfoIdField).front();
    if (link_exists(w, kind, bg, lang, primary, number)) {
      open_for_writing(w, kind, bg, lang);
      return 0;
    }
    if (cure) {
      hook_cure(w, bg, lang, primary, std::string(""), category, symptom, number);
    } else {
      hook_info(w, bg, lang, primary, std::string(""), number);
    }
  } else {
    return 2;
  }
  return reporter.reports == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  engine::EngineContext ctx;
  StderrReporter reporter;
  if (argc > 2 && std::string_view(argv[1]) == "--single") {
    // Started as vantor starts, so that a run after a killed one first gets what that start
    // repairs: the index files the killed run left being written.
    if (!db::db_start_making_indexes(ctx, "EN")) return 1;
    const int status = single_edit(ctx, reporter, argv[2]);
    db::db_close_all(ctx);
    return status;
  }
  db::db_start(ctx);
  const bool tag_walks = argc > 1 && std::string_view(argv[1]) == "--tag-walks";
  const std::string lang = "EN";
  const std::vector<std::string> groups = column(ctx, "BGS", "BG_CODE");
  for (const std::string& bg : groups) edit_group(ctx, reporter, bg, lang);
  if (tag_walks) {
    for (const std::string& bg : groups) write_tag_walks(ctx, bg, lang);
  }
  db::db_close_all(ctx);
  return reporter.reports == 0 ? 0 : 1;
}
