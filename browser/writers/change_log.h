// The identifier change log, PIC<bg><lang> for cures and PII<bg><lang> for informations: per
// identifier pair the latest change date of each side and whether the side has local records.
// The identifier lists are built from it, so every change of a linked record stamps it.
#pragma once

#include <string_view>

#include "browser/selection.h"
#include "browser/writers/writer_context.h"

namespace vantor {

// Stamps the change-log rows of the identifier (the secondary when given and not empty, else the
// primary) with today and its local flag "Y": on the primary side every row of the identifier gets
// both dates, on the secondary side its first row S_DATE. An identifier without rows gets them:
// one primary-only row with one identifier type, one row per PRDID pair of the primary with two
// (none when PRDID has no pair of it), one secondary-only row for a secondary. The pair rows are
// appended with P_LOCAL "*" and stamped after: a stamp that finds a row of the primary so marked
// (one cut off part-way) appends the rows of its pairs still missing first. Runs inside a
// writer, which holds the write (read_only_open off); it never switches it itself.
void mark_identifier_changed(const WriterContext& w, RecordKind kind, std::string_view bg,
                             std::string_view lang, OptionalIdentifier primary,
                             OptionalIdentifier secondary);

// Recomputes the change-log rows of the identifier (as above) from the links it has, leaving out
// link rows marked deleted (on their way out): their date becomes the latest CHANGE_DAT of the
// records still linked (blank when none has one), the side's local flag is blanked when no local
// record remains, and the rows are deleted, with the other identifier of their pair, when no link
// remains. A remaining link whose record is missing gets the console line
// "CurInf_Id %s not found in cures/infos\n". The same links give the same rows, so a refresh cut
// off part-way is finished by doing it again. Runs inside a writer, as mark_identifier_changed.
void refresh_identifier_log(const WriterContext& w, RecordKind kind, std::string_view bg,
                            std::string_view lang, OptionalIdentifier primary,
                            OptionalIdentifier secondary);

// Makes IDENTIFIER (stored 20-character form) the selection's primary_id when the change log of
// KIND holds it as a primary identifier, else its secondary_id when it holds it as a secondary
// one; the other identifier of the selection is left alone. On neither side: the console line
// "NON-LISTED PRODUCT-IDENTIFIER\n" and the selection is unchanged. Only reads.
void find_product_in_log(const WriterContext& w, std::string_view bg, std::string_view lang,
                         RecordKind kind, std::string_view identifier);

}  // namespace vantor
