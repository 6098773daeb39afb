// The site's own cures and informations (numbers from 900000 on): new records with their link,
// text edits, the record and its link loaded for an edit, and the two pieces the other writers
// share: the kind of a stored identifier and the walk over a record's links that stamps every
// linked identifier's change log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/selection.h"
#include "browser/writers/writer_context.h"
#include "platform/engine/engine.h"

namespace vantor {

// The next local number of the record table RECORDS (CUR with tag CUI or INF with tag INI
// selected, opened by the caller), whose number field is NUMBER_FIELD: one more than the highest
// number from 900000 on (gaps are not filled; a number that does not begin with a digit counts as
// 0). nullopt once 999999 is used: the number field holds six digits.
std::optional<std::string> next_local_number(engine::Table& records, engine::Field& number_field);

// Appends a new local cure with TEXT (CHANGE_DAT today, EXP_STATUS "A"), stamps the change log of
// the identifier (the secondary when given and not empty, else the primary), and appends its SCD
// link to the identifier under CATEGORY and SYMPTOM (as stored), which makes the cure visible.
// When the highest local cure has no link (an add cut off before its link), that cure is taken
// again with its number, its fields written anew. Returns the new CURE_ID; nullopt when the cure
// was refused and nothing was written (no local number left, shown as kNoLocalNumberLeftMessage;
// the database held by another program): the caller goes back as after a declined confirmation.
// An append that fails ends the program with status 1, naming the cure; one left without its
// link is taken again by the next add.
std::optional<std::string> add_local_cure(const WriterContext& w, std::string_view bg,
                                          std::string_view lang, OptionalIdentifier primary,
                                          OptionalIdentifier secondary, std::string_view category,
                                          std::string_view symptom, std::string_view text);

// The same for a new local information and its IND link; returns the new INFO_ID or nullopt.
std::optional<std::string> add_local_info(const WriterContext& w, std::string_view bg,
                                          std::string_view lang, OptionalIdentifier primary,
                                          OptionalIdentifier secondary, std::string_view text);

// The new local record of KIND alone, as add_local_cure and add_local_info append it (taking an
// unlinked highest record again), for a writer that links it itself. Until a link names it, the
// next add takes it again and the next start removes it. Returns its number; nullopt as the adds.
std::optional<std::string> append_local_record(const WriterContext& w, RecordKind kind,
                                               std::string_view bg, std::string_view lang,
                                               std::string_view text);

// Replaces the text of the cure or information NUMBER: CHANGE_DAT today, a blank EXP_STATUS
// becomes "E", and every linked identifier is stamped. A missing record is reported
// ("Cure_id %s not found in CUR%s%s" / "Info_id %s not found in INF%s%s") and nothing changes.
void edit_cure_info_text(const WriterContext& w, RecordKind kind, std::string_view bg,
                         std::string_view lang, std::string_view number, std::string_view text);

// kPrimary when IDENTIFIER (trimmed or stored form) is, as a whole, a P_PRD_ID of PRDID<bg>, else
// kSecondary: a secondary "12" is not taken for a primary "123". The export writer's lookup.
IdentifierKind identifier_kind(engine::EngineContext& ctx, std::string_view bg,
                               std::string_view identifier);

// A local record with its link, loaded for an edit.
struct CureInfoDetail {
  // The linked identifier as stored, as the selection's primary_id and secondary_id take it: a
  // primary identifier in primary_id (secondary_id nullopt), a secondary one in secondary_id with
  // primary_id "". A record with several links gives "****" in place of the identifier(s).
  std::optional<std::string> primary_id;
  std::optional<std::string> secondary_id;
  std::string text;                        // the memo text
  std::optional<std::string> restriction;  // cures: DESCR of the first RST row, as stored
};

// Loads the cure or information NUMBER with its link; for a cure also makes the cure's category
// and symptom current in the selection (category_id, symptom_id as stored, category_text and
// symptom_text; a text that CAT or SYM lacks gets a console line and stays as it was). nullopt
// when the record that the link names is missing from CUR or INF (reported as by
// edit_cure_info_text): the edit is refused. A number without any link ends the program with
// status 1 after "\n\nkan niet!\n\n". Only reads.
std::optional<CureInfoDetail> load_cure_info_detail(const WriterContext& w, RecordKind kind,
                                                    std::string_view bg, std::string_view lang,
                                                    std::string_view number);

// Makes the category and symptom of the cure's first link current in the selection (trailing
// blanks cut). A cure without link: the console line "Cure_id %s not found in SCD%s%s\n" and the
// selection stays as it was. Only reads.
void load_cure_symptom(const WriterContext& w, std::string_view bg, std::string_view lang,
                       std::string_view cure_number);

// Stamps the change log of every identifier linked to record NUMBER, once per link row in tag
// order, each as a primary or secondary identifier by its kind (all primary with one identifier
// type). LINKS is the link table of KIND (SCD with tag SCI, IND with tag III), opened by the
// calling writer, which holds the write.
void mark_linked_identifiers(const WriterContext& w, RecordKind kind, std::string_view bg,
                             std::string_view lang, engine::Table& links,
                             std::string_view number);

}  // namespace vantor
