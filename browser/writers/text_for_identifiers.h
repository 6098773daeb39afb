// A new text for some of the identifiers of a cure or information: those identifiers get a new
// local record with the text, linked as they were, and the others keep the record as it is.
#pragma once

#include <string_view>
#include <vector>

#include "browser/selection.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/writer_context.h"

namespace vantor {

// Appends the new local record with TEXT (as add_local_cure or add_local_info, EXP_STATUS "A"),
// links it to each of IDENTIFIERS in their order, stamping each identifier's change log first
// (cures under CATEGORY and SYMPTOM, as stored), then takes the links of record NUMBER to them
// away as unhook_identifiers does (NUMBER goes when it keeps no link). The change is written down
// before the first link (pending_change): a run cut off anywhere ends, at the next write or
// start, as the change made once; cut off before that, the unlinked new record is taken out and
// the database is as before. Nothing happens without identifiers; a refused write (no local
// number left, the database held by another program) changes nothing.
void store_text_for_identifiers(const WriterContext& w, RecordKind kind, std::string_view bg,
                                std::string_view lang, std::string_view number,
                                std::string_view text, std::string_view category,
                                std::string_view symptom,
                                const std::vector<IdentifierPair>& identifiers);

}  // namespace vantor
