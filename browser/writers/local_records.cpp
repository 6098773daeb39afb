/*
 * Adds cures and informations under local numbers, edits their texts, and reads a record with its
 * links and texts for display. One code path serves both kinds: detail::kind_tables supplies the
 * table, tag and field names. An add runs from add_local_cure or add_local_info through
 * add_local_record, which has append_local_record store the record, then stamps the identifier and
 * writes the link. Adds and edits order their steps so that a run cut off midway can simply be
 * repeated. The load functions hand part of their result back through the shared w.selection.
 */
#include "browser/writers/local_records.h"

#include <string>
#include <vector>

#include "browser/detail/leading_number.h"
#include "browser/detail/open_table.h"
#include "browser/row_text.h"
#include "browser/writers/change_log.h"
#include "browser/writers/detail/writer_support.h"
#include "database/export_writer.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::assign;
using detail::found;
using detail::stored_text;
using engine::ResultCode;

constexpr long kLastLocalNumber = 999999;  // the number fields hold six digits
constexpr int kFailedAppendStatus = 1;
// Shown in place of the identifier when a record has more than one link.
constexpr std::string_view kSeveralLinks = "****";

std::string append_failure_line(ResultCode appended) {
  return "\n Rval record_append: " + std::to_string(static_cast<int>(appended)) + "\n";
}

std::string record_word(RecordKind kind) { return kind == RecordKind::kCure ? "cure" : "info"; }

// The local record of RECORDS (tag CUI or INI selected) with the highest number, as stored;
// nullopt when there is none.
std::optional<std::string> highest_local_record(engine::Table& records,
                                                engine::Field& number_field) {
  std::optional<std::string> top;
  long highest = 0;
  // The result is dropped because a record with exactly this number need not exist; the walk
  // starts wherever the seek leaves the table and runs to its end.
  static_cast<void>(engine::table_seek(records, std::to_string(db::kFirstLocalNumber)));
  while (!engine::table_eof(records)) {
    const std::string_view number = engine::field_get_string(number_field);
    const long value = detail::leading_number(number);
    // Numbers are compared by value, and anything below the local range is passed over, so the
    // answer does not depend on the seek having landed precisely.
    if (value >= db::kFirstLocalNumber && (!top || value > highest)) {
      highest = value;
      top = std::string(number);
    }
    if (engine::table_skip(records, 1) != ResultCode::kSuccess) break;
  }
  return top;
}

// Positions RECORDS on its highest local record when no link names it: an add cut off before its
// link leaves one there. The next start removes it (finish_cut_off_writes); when it could not
// (another program was writing), the next add of the table takes it again, so that a repeated add
// ends as one that was never cut off. False when there is none.
bool on_unlinked_top_record(const WriterContext& w, const detail::KindTables& tables,
                            std::string_view bg, std::string_view lang, OpenTable& records) {
  const std::optional<std::string> top =
      highest_local_record(records.table(), records.field(tables.number_field));
  if (!top) return false;
  {
    // The inner block closes the link table again before the record is sought.
    OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
    if (found(links.table(), *top)) return false;
  }
  // highest_local_record has walked on past the record, so it must be sought again: the caller
  // writes into whatever record is current.
  return found(records.table(), *top);
}

// The fields of a new local record: its number, text, today and the status "A"; every other field
// blank.
void fill_new_record(OpenTable& records, const detail::KindTables& tables, std::string_view number,
                     std::string_view text, std::string_view today) {
  // Going through every field, not just the four with a value, matters when a record left by a
  // cut-off add is taken over: nothing of its former contents may remain.
  for (const engine::FieldInfo& info : engine::field_info_list(records.table())) {
    if (info.name == db::kDescrField) {
      static_cast<void>(engine::field_assign_memo(records.field(db::kDescrField), text));
    } else if (info.name == tables.number_field) {
      assign(records, info.name, number);
    } else if (info.name == db::kChangeDateField) {
      assign(records, info.name, today);
    } else if (info.name == db::kExportStatusField) {
      assign(records, info.name, std::string(1, db::kExportAdded));
    } else {
      assign(records, info.name, "");
    }
  }
}

// A new local record and its link. The record goes first, the identifier's change log is stamped
// next, and the link that makes the record visible goes last: an add cut off anywhere before the
// link leaves an unlinked record that the repeated add takes again and a stamp that it repeats. An
// append that fails latches the engine's error, so nothing more can be written: the program ends
// there, naming the record that has no link.
std::optional<std::string> add_local_record(const WriterContext& w, RecordKind kind,
                                            std::string_view bg, std::string_view lang,
                                            OptionalIdentifier primary,
                                            OptionalIdentifier secondary,
                                            std::string_view category, std::string_view symptom,
                                            std::string_view text) {
  // This session spans the record, the stamp and the link, although append_local_record opens one
  // of its own inside it.
  detail::WriteSession session(w);
  if (session.refused()) return std::nullopt;
  const std::optional<std::string> number = append_local_record(w, kind, bg, lang, text);
  // Empty when the inner session was refused or no local number is left; neither the stamp nor the
  // link may then be written.
  if (!number) return std::nullopt;
  mark_identifier_changed(w, kind, bg, lang, primary, secondary);
  const detail::KindTables& tables = detail::kind_tables(kind);
  OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
  engine::Table& table = links.table();
  // The new row is started and blanked first, so that the assignments below fill it and not an
  // existing link; record_append then adds it, and its result is the one that is checked.
  static_cast<void>(engine::record_append_start(table, 0));
  static_cast<void>(engine::record_blank(table));
  assign(links, db::kProductIdField, detail::choose_identifier(primary, secondary).stored);
  // Only cure links carry a category and a symptom; add_local_info passes both as empty texts,
  // which are not used here.
  if (kind == RecordKind::kCure) {
    assign(links, db::kCatIdField, category);
    assign(links, db::kSymptomIdField, symptom);
  }
  assign(links, tables.number_field, *number);
  const ResultCode appended = engine::record_append(table);
  if (engine::is_error(appended)) {
    w.reporter.end_program(append_failure_line(appended) + "*" + record_word(kind) + "_id: " +
                               *number + " is stored without its link\n",
                           kFailedAppendStatus);
  }
  static_cast<void>(engine::index_rebuild(links.index()));
  return number;
}

// With a single identifier type in use every identifier is primary, and no lookup is made.
IdentifierKind kind_of(const WriterContext& w, std::string_view bg, std::string_view identifier) {
  if (w.selection.id_type_count == 1) return IdentifierKind::kPrimary;
  return identifier_kind(w.ctx, bg, identifier);
}

// The text of DESCR of the record found under KEY, or blank with a console line when the table
// lacks it.
std::string lookup_text(const WriterContext& w, OpenTable& table, std::string_view key,
                        const std::string& missing_line) {
  if (found(table.table(), key)) return stored_text(table, db::kDescrField);
  w.reporter.console_line(missing_line);
  return std::string();
}

}  // namespace

// The next number is one above the highest local one: 900004 gives 900005, 999998 gives 999999,
// and 999999 gives nullopt. Without local records the base kFirstLocalNumber itself counts as the
// highest, so the first number handed out is one above it. Gaps lower down are not filled, but the
// number of a deleted highest record is given out again.
std::optional<std::string> next_local_number(engine::Table& records, engine::Field& number_field) {
  const std::optional<std::string> top = highest_local_record(records, number_field);
  const long highest =
      std::max(db::kFirstLocalNumber, top ? detail::leading_number(*top) : db::kFirstLocalNumber);
  if (highest >= kLastLocalNumber) return std::nullopt;
  return std::to_string(highest + 1);
}

// Stores a record without a link and returns its number; linking it is up to the caller. Until
// that is done, the next call for the same table finds the record as an unlinked top record and
// overwrites it, so two calls in a row without a link between them leave one record, not two.
std::optional<std::string> append_local_record(const WriterContext& w, RecordKind kind,
                                               std::string_view bg, std::string_view lang,
                                               std::string_view text) {
  detail::WriteSession session(w);
  if (session.refused()) return std::nullopt;
  const detail::KindTables& tables = detail::kind_tables(kind);
  const std::string_view today = w.selection.today;
  OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  engine::Table& table = records.table();
  std::string number;
  // On true the table stands on the leftover record, which is refilled in place under its old
  // number; no row is appended.
  if (on_unlinked_top_record(w, tables, bg, lang, records)) {
    // The number is copied out first, because fill_new_record writes to the very field it is read
    // from.
    number = engine::field_get_string(records.field(tables.number_field));
    fill_new_record(records, tables, number, text, today);
  } else {
    std::optional<std::string> next = next_local_number(table, records.field(tables.number_field));
    // Reached before the append is started, so running out of numbers leaves the table as it was.
    if (!next) {
      w.reporter.library_message(kNoLocalNumberLeftMessage);
      return std::nullopt;
    }
    number = std::move(*next);
    static_cast<void>(engine::record_append_start(table, 0));
    static_cast<void>(engine::record_blank(table));
    fill_new_record(records, tables, number, text, today);
    const ResultCode appended = engine::record_append(table);
    if (engine::is_error(appended)) {
      w.reporter.end_program(append_failure_line(appended) + "*" + record_word(kind) + "_id: " +
                                 number + "  " + record_word(kind) + ": " + std::string(text) +
                                 " date: " + std::string(today) + "\n",
                             kFailedAppendStatus);
    }
  }
  static_cast<void>(engine::index_rebuild(records.index()));
  return number;
}

std::optional<std::string> add_local_cure(const WriterContext& w, std::string_view bg,
                                          std::string_view lang, OptionalIdentifier primary,
                                          OptionalIdentifier secondary, std::string_view category,
                                          std::string_view symptom, std::string_view text) {
  return add_local_record(w, RecordKind::kCure, bg, lang, primary, secondary, category, symptom,
                          text);
}

std::optional<std::string> add_local_info(const WriterContext& w, std::string_view bg,
                                          std::string_view lang, OptionalIdentifier primary,
                                          OptionalIdentifier secondary, std::string_view text) {
  return add_local_record(w, RecordKind::kInfo, bg, lang, primary, secondary, "", "", text);
}

void edit_cure_info_text(const WriterContext& w, RecordKind kind, std::string_view bg,
                         std::string_view lang, std::string_view number, std::string_view text) {
  detail::WriteSession session(w);
  if (session.refused()) return;
  const detail::KindTables& tables = detail::kind_tables(kind);
  // The record is marked (written as its table closes) and the identifiers are stamped before the
  // new text goes in, which a text that fits writes over the old one at once: a run cut off
  // before shows the old text, and the user's repeated edit ends as one made once.
  {
    // The block closes the table before the identifiers are stamped, which is what gets the mark
    // written first. The table is therefore opened and sought once more below for the text.
    OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
    // An unknown number ends the edit before anything is written: no mark, no stamp, no text.
    if (!found(records.table(), number)) {
      w.reporter.missing_record(
          detail::not_found_text(tables.message_label, number, tables.records, bg, lang));
      return;
    }
    detail::stamp_record(records, w.selection.today, db::kExportEdited);
  }
  {
    OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
    mark_linked_identifiers(w, kind, bg, lang, links.table(), number);
  }
  OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  if (found(records.table(), number)) {
    static_cast<void>(engine::field_assign_memo(records.field(db::kDescrField), text));
  }
}

// Translates the database layer's answer into the writers' own type; every answer other than
// primary becomes secondary.
IdentifierKind identifier_kind(engine::EngineContext& ctx, std::string_view bg,
                               std::string_view identifier) {
  return db::identifier_kind(ctx, bg, identifier) == db::kPrimaryIdentifier
             ? IdentifierKind::kPrimary
             : IdentifierKind::kSecondary;
}

// Follows the record from its link to its texts, one table at a time, each closed before the next
// is opened. A missing link ends the program, a missing record is reported and gives nullopt, and
// a missing category or symptom text is only noted on the console and left blank. The selection is
// written at the very end, so a nullopt leaves it as it was.
std::optional<CureInfoDetail> load_cure_info_detail(const WriterContext& w, RecordKind kind,
                                                    std::string_view bg, std::string_view lang,
                                                    std::string_view number) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  const bool cure = kind == RecordKind::kCure;
  CureInfoDetail detail;
  std::string category_id;
  std::string symptom_id;
  {
    OpenTable links(w.ctx, tables.links, tables.link_number_tag, bg, lang);
    if (!found(links.table(), number)) w.reporter.end_program("\n\nkan niet!\n\n", 1);
    // Identifier, category and symptom are read before the skip below, since the fields follow the
    // current row; with several links it is the first one that supplies them.
    const std::string identifier = stored_text(links, db::kProductIdField);
    const bool secondary = kind_of(w, bg, identifier) == IdentifierKind::kSecondary;
    if (cure) {
      category_id = stored_text(links, db::kCatIdField);
      symptom_id = stored_text(links, db::kSymptomIdField);
    }
    // The tag keeps links of one number together, so looking at the next row is enough. With links
    // for 000100, 000100 and 000101, asking for 000100 finds its second link and shows asterisks;
    // asking for 000101 finds no further row and shows the identifier.
    const bool several =
        engine::table_skip(links.table(), 1) == ResultCode::kSuccess &&
        engine::field_get_string(links.field(tables.number_field)) == number;
    const std::string shown = several ? std::string(kSeveralLinks) : identifier;
    // A single secondary link leaves the primary blank, while several links put the asterisks in
    // both places. When the first link is to a primary identifier, only the primary is set.
    if (secondary) {
      detail.primary_id = several ? shown : std::string();
      detail.secondary_id = shown;
    } else {
      detail.primary_id = shown;
    }
  }
  {
    OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
    if (!found(records.table(), number)) {
      w.reporter.missing_record(
          detail::not_found_text(tables.message_label, number, tables.records, bg, lang));
      return std::nullopt;
    }
    detail.text = std::string(engine::field_get_memo(records.field(db::kDescrField)));
  }
  // An information has no restriction, category or symptom, so it is complete here and the
  // selection stays untouched.
  if (!cure) return detail;
  {
    OpenTable restrictions(w.ctx, db::kRst.code, db::kRstCureTag, bg, lang);
    // A cure without a restriction is an ordinary case and is not reported.
    if (found(restrictions.table(), number)) {
      detail.restriction = stored_text(restrictions, db::kDescrField);
    }
  }
  std::string category_text;
  {
    // The group is left empty because the category table is chosen by language alone.
    OpenTable categories(w.ctx, db::kCat.code, db::kCategoryTag, "", lang);
    category_text = lookup_text(w, categories, category_id,
                                "Scat " + category_id + " not found in CATS" + std::string(lang) + "\n");
  }
  std::string symptom_text;
  {
    OpenTable symptoms(w.ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
    // A symptom number can occur under several categories, so the key joins the category with it.
    const std::string key = detail::symptom_key(category_id, symptom_id);
    symptom_text = lookup_text(w, symptoms, key,
                               "Seekval " + key + " not found in SYM" + std::string(bg) +
                                   std::string(lang) + "\n");
  }
  // The ids are moved only now, after the lookups and their messages have used them.
  w.selection.category_id = std::move(category_id);
  w.selection.symptom_id = std::move(symptom_id);
  w.selection.category_text = std::move(category_text);
  w.selection.symptom_text = std::move(symptom_text);
  return detail;
}

// Puts the category and symptom of the cure's first link into the selection, without the trailing
// blanks and without loading any texts. When the cure has no link, a console line is written and
// the previous selection stays.
void load_cure_symptom(const WriterContext& w, std::string_view bg, std::string_view lang,
                       std::string_view cure_number) {
  OpenTable links(w.ctx, db::kScd.code, db::kScdCureTag, bg, lang);
  if (!found(links.table(), cure_number)) {
    w.reporter.console_line(detail::not_found_text("Cure_id", cure_number, db::kScd.code, bg, lang) +
                            "\n");
    return;
  }
  w.selection.category_id = std::string(db::trim_right(stored_text(links, db::kCatIdField)));
  w.selection.symptom_id = std::string(db::trim_right(stored_text(links, db::kSymptomIdField)));
}

// Stamps the change log for every identifier linked to NUMBER. LINKS must be open with its number
// tag selected, as the loop relies on equal numbers standing next to each other. An identifier
// linked twice is stamped twice.
void mark_linked_identifiers(const WriterContext& w, RecordKind kind, std::string_view bg,
                             std::string_view lang, engine::Table& links,
                             std::string_view number) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  engine::Field* number_field = engine::field_by_name(links, tables.number_field);
  engine::Field* identifier_field = engine::field_by_name(links, db::kProductIdField);
  // Must come before the loop, which uses both field pointers without a check of its own; a field
  // that was not found ends the program here.
  engine::error_exit_check(w.ctx);
  // NUMBER has to be given at its full stored length, because the whole field is compared. The
  // loop ends at the first row with another number, at the end of the table, or at once when the
  // seek finds nothing.
  for (ResultCode at = engine::table_seek(links, number);
       at == ResultCode::kSuccess && engine::field_get_string(*number_field) == number;
       at = engine::table_skip(links, 1)) {
    const std::string identifier(engine::field_get_string(*identifier_field));
    // The identifier goes into the place of its kind and the other stays absent, which tells
    // mark_identifier_changed which of the two it has been given.
    if (kind_of(w, bg, identifier) == IdentifierKind::kPrimary) {
      mark_identifier_changed(w, kind, bg, lang, identifier, std::nullopt);
    } else {
      mark_identifier_changed(w, kind, bg, lang, std::nullopt, identifier);
    }
  }
}

}  // namespace vantor
