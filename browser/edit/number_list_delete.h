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
// cure's (nullopt for none and for informations). The record goes with its last link, and a
// cure's symptom once no link uses it. Leaves the selection's identifiers, category and symptom
// cleared.
void delete_by_number(RecordKind kind, std::string_view number, const std::optional<std::string>& restriction);

// Removes the links of record NUMBER to IDENTIFIERS (stored form, as the link rows hold them) in
// one write (unhook_identifiers): the record goes once no link is left. Each identifier is taken as
// primary with one identifier type, else as the change log of KIND knows it; one the change log
// lacks on both sides is skipped: its link stays, and so does the record. Returns the identifiers
// skipped. No screen of its own.
std::vector<std::string> remove_record_links(const WriterContext& w, RecordKind kind, std::string_view number,
                                             const std::vector<std::string>& identifiers);

}  // namespace vantor
