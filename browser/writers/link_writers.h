// The small lookups and writers of the edit flows: whether a product identifier or a link exists,
// whether a cure lacks a restriction, which symptom carries a text; adding an identifier pair,
// linking an existing cure or information to a further identifier, deleting a restriction.
// Unlinking and deleting records and symptoms is record_removal.h.
//
// Every operation opens the tables it needs with their index files and closes them before it
// returns; a missing table, index file or tag ends the program through the engine's exit check.
// The writers take the database's writer lock for their work: while another program holds it
// they change nothing and report kDatabaseLockedMessage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/selection.h"
#include "browser/writers/writer_context.h"

namespace vantor {

// True when PRDID<bg> holds the identifier: the secondary one (tag PRS) when given and not empty,
// else the primary one (tag PRPU), compared at its stored 20 characters.
bool product_exists(const WriterContext& w, std::string_view bg, OptionalIdentifier primary,
                    OptionalIdentifier secondary);

// True when the link table of KIND (SCD or IND) holds the link of IDENTIFIER (stored 20-character
// form) to the record NUMBER; a link of the number to another identifier does not count.
bool link_exists(const WriterContext& w, RecordKind kind, std::string_view bg,
                 std::string_view lang, std::string_view identifier, std::string_view number);

// True when RST<bg><lang> holds no row for the cure.
bool restriction_missing(const WriterContext& w, std::string_view bg, std::string_view lang,
                         std::string_view cure_number);

// The SYMPTOM_ID (4 characters as stored) of the symptom of CATEGORY (CAT_ID as stored) whose
// text is TEXT, both compared without trailing blanks as whole texts; nullopt when the category
// holds no such symptom, and always for an empty text.
std::optional<std::string> find_symptom_id(const WriterContext& w, std::string_view bg,
                                           std::string_view lang, std::string_view category,
                                           std::string_view text);

// Appends the pair (PRIMARY, SECONDARY) to PRDID<bg>; an absent secondary leaves S_PRD_ID blank.
// The caller has asked product_exists first: a pair is appended even when it is present.
void add_product_identifier(const WriterContext& w, std::string_view bg, std::string_view primary,
                            OptionalIdentifier secondary);

// Links the existing cure NUMBER to one more identifier (the secondary when given and not empty,
// else the primary) under CATEGORY and SYMPTOM (as stored): CHANGE_DAT becomes today, a blank
// EXP_STATUS becomes "C", the identifier's change log is stamped, and the link is appended last
// (not when it is there already). A cure that CUR lacks gets "Cure_id %s not found in CUR%s%s"
// and nothing is written. The caller has asked link_exists.
void hook_cure(const WriterContext& w, std::string_view bg, std::string_view lang,
               OptionalIdentifier primary, OptionalIdentifier secondary,
               std::string_view category, std::string_view symptom, std::string_view number);

// The same for an information ("Info_id %s not found in INF%s%s").
void hook_info(const WriterContext& w, std::string_view bg, std::string_view lang,
               OptionalIdentifier primary, OptionalIdentifier secondary, std::string_view number);

// Deletes the cure's restriction row; the cure gets CHANGE_DAT today and a blank EXP_STATUS "R",
// and every identifier linked to it is stamped. Without a row: "Cure_id %s not found in RST%s%s"
// and nothing changes.
void delete_restriction(const WriterContext& w, std::string_view bg, std::string_view lang,
                        std::string_view cure_number);

}  // namespace vantor
