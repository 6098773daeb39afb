// Deleting a local cure or information chosen from the list of local numbers. Such a record may be
// linked to several product identifiers: the user marks those it is to be removed from, and the
// record itself goes once every identifier has lost its link. A record with one identifier is
// deleted after a confirmation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/selection.h"
#include "browser/writers/writer_context.h"

namespace vantor {

// Asks from which identifiers record NUMBER goes and removes it from them; RESTRICTION is the
// cure's (nullopt for none and for informations), CURES_IN_LIST the number of cures of the list
// the cure came from (1 from the number list, 0 for informations): with 1, the cure's symptom is
// deleted too once no link uses it. Leaves the selection's identifiers, category and symptom
// cleared.
void delete_by_number(RecordKind kind, std::string_view number, const std::optional<std::string>& restriction,
                      int cures_in_list);

// Removes the links of record NUMBER to IDENTIFIERS (stored form, as the link rows hold them) and,
// when WHOLE_RECORD, then the record. Each identifier is taken as primary with one identifier type,
// else as the change log of KIND knows it; one the change log lacks on both sides is skipped: its
// link stays, and so does the record. Returns the identifiers skipped. No screen of its own.
std::vector<std::string> remove_record_links(const WriterContext& w, RecordKind kind, std::string_view number,
                                             const std::vector<std::string>& identifiers, bool whole_record);

}  // namespace vantor
