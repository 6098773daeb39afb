// Taking cures and informations out: the links of a record to identifiers, the record itself once
// its last link goes (a cure with its restriction), and a symptom that no link uses any more.
//
// A removal is one write, and a run cut off at any of its writes can be taken to its end: the
// rows that go are first marked deleted (the dBASE deletion mark; every reader still reads them
// as before), the record before its links; then the change logs of their identifiers follow the
// links left; then the tables are packed, the record table first (so that no reader meets a
// record without links), the symptom next, the link table last. What a cut-off run left marked,
// and a local record without any link, finish_cut_off_writes takes to the end at the next
// start.
#pragma once

#include <string_view>
#include <vector>

#include "browser/selection.h"
#include "browser/writers/writer_context.h"

namespace vantor {

// An identifier as the writers take it: the secondary one when given and not empty, else the
// primary one.
struct IdentifierPair {
  OptionalIdentifier primary;
  OptionalIdentifier secondary;
};

// Removes the link of record NUMBER to each of IDENTIFIERS and brings their change logs up to date
// (refresh_identifier_log); when no link of the record is left, the record goes too, a cure with
// its first restriction row; and for a cure, each symptom of a removed link that no link uses any
// more goes from SYM. A missing link is reported ("Seekval %s not found in SCD%s%s\n" with the link
// key) and its identifier's rows are recomputed all the same; a record that goes and is missing is
// reported as by delete_cure_or_info. Nothing happens without identifiers.
void unhook_identifiers(const WriterContext& w, RecordKind kind, std::string_view bg,
                        std::string_view lang, std::string_view number,
                        const std::vector<IdentifierPair>& identifiers);

// unhook_identifiers with the one identifier (PRIMARY, SECONDARY).
void unhook_record(const WriterContext& w, RecordKind kind, std::string_view bg,
                   std::string_view lang, OptionalIdentifier primary, OptionalIdentifier secondary,
                   std::string_view number);

// Deletes the cure (with its first RST row) or the information NUMBER, with every link it still
// has, as unhook_identifiers does with the last one. A missing record is reported
// ("Cure_id %s not found in CUR%s%s" / "Info_id %s not found in INF%s%s"); a cure's restriction row
// goes all the same.
void delete_cure_or_info(const WriterContext& w, RecordKind kind, std::string_view bg,
                         std::string_view lang, std::string_view number);

// Deletes the symptom CATEGORY + SYMPTOM (as stored) from SYM when no SCD row uses it any more,
// whether local or central; while a link uses it nothing happens. A symptom that SYM lacks is
// reported with application messages 0x2b and 0x2c.
void delete_unused_symptom(const WriterContext& w, std::string_view bg, std::string_view lang,
                           std::string_view category, std::string_view symptom);

// At the program's start: takes a change that a cut-off run left pending to its end (see
// pending_change), then, for every group of BGS in the language LANG, every removal of a local
// record that a run cut off left (rows marked deleted), and removes a local cure or information
// that no link names (as an add cut off before its link leaves it; the repeated add then gives it
// the same number again). Reads without the writer lock and takes it only when there is something
// to finish; while another program holds it, its marks are that program's work in progress and
// are left alone. Reports through W's reporter; W's selection is left as it was.
void finish_cut_off_writes(const WriterContext& w, std::string_view lang);

}  // namespace vantor
