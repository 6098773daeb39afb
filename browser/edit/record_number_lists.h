// The two list builders of the edit flows: the numbers of a group's local cures or informations
// that have at least one link, and the identifiers one cure or information is linked to. Both
// append to the current UI list (the caller starts it empty and frees it); their entries carry no
// data. Cures are read from SCD<bg><lang> (tag SCI), informations from IND<bg><lang> (tag III).
//
// The link table is opened with its index file and tag and closed again before the builder
// returns; a missing table, index file, tag or field ends the program through the engine's exit
// check.
#pragma once

#include <string_view>

#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

// Each local number (900000 and up, read as a decimal number) that a link names, once, in
// ascending key order; the text is the 6-character number as stored.
void list_local_numbers(engine::EngineContext& ctx, RecordKind kind, std::string_view bg,
                        std::string_view lang);

// The PRODUCT_ID of every link of the record NUMBER as stored (20 characters, trailing blanks
// kept), one entry per link, sorted by text without regard to case.
void list_record_identifiers(engine::EngineContext& ctx, RecordKind kind, std::string_view bg,
                             std::string_view lang, std::string_view number);

}  // namespace vantor
