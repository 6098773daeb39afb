// The identifier lists of the pick-list chain and the print selection. Each builder appends to the
// current UI list (the caller starts it empty, keeping the order of insertion, and frees it) and
// returns the length of the widest text it appended, 0 when it appended none.
//
// An entry's text is the identifier without trailing white space; its data is a std::string copy
// of the primary identifier of the pair as stored (20 characters, blank-padded), except in the
// print selection, whose data is the trimmed primary. The change records are read from PIC<bg><lang>
// (cures) or PII<bg><lang> (informations), as selection.command says; a record dated before the
// selection date (blank and invalid dates included) is left out while selection.date_day is above 0.
//
// Every table is opened with its index file and tag and closed again before the builder returns;
// a missing table, index file or tag ends the program through the engine's exit check.
#pragma once

#include <string_view>

#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

// The primary identifiers with records to view (kView: a local one, or one of class "A") or to
// edit (kEdit: a local one), one per identifier as the unique tag on P_PRD_ID holds it. Cure records
// for the cure view and the cure edits, information records otherwise.
int list_primary_identifiers(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                             std::string_view lang);

// The secondary identifiers with records to view (kView: a local secondary, a local primary, or a
// secondary of class "A") or to edit (kEdit: a local secondary), one entry per change record that
// passes. A record without its primary takes the primary that PRDID<bg> pairs with its secondary;
// a secondary that PRDID lacks is left out.
int list_secondary_identifiers(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                               std::string_view lang);

// Every primary identifier of the group, once each (PRDID<bg>), in identifier order.
int list_all_primary_identifiers(engine::EngineContext& ctx, std::string_view bg);

// Every pair of the group in secondary identifier order (PRDID<bg>), one entry per pair: a pair
// without a secondary gives an empty text.
int list_all_secondary_identifiers(engine::EngineContext& ctx, std::string_view bg);

// The print selection: every primary identifier whose change record is of a class not above the
// user class letter (the first character of USER_CLASS), directly or through a record of its
// secondary alone; text = data = the trimmed primary, each once, sorted by text without regard to
// case. Cure records when selection.command is kPrintCures, information records otherwise.
int list_class_identifiers(engine::EngineContext& ctx, std::string_view bg, std::string_view lang,
                           std::string_view user_class);

// True when an entry of the current list carries the data text KEY (whole texts, byte for byte).
bool list_contains_key(std::string_view key);

// True when the text holds nothing but blanks (tabs count as text), or nothing.
bool is_blank_text(std::string_view text);

}  // namespace vantor
