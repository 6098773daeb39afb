// Small table-access operations that several programs share: a table opened with its index file
// and a selected tag, the selection date as a day number, and a group's identifier types.
//
// The operations that open tables end the program through the engine's exit check when an open
// fails (the engine has shown its error display first; a missing table gives status 196).
#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/engine.h"

namespace db {

struct TaggedTable {
  engine::Table* table = nullptr;  // owned by the engine context until table_close
  engine::Index* index = nullptr;  // the table's own index file, closed with the table
};

// Opens the table named FAMILY_PREFIX + PART1 + PART2 (an empty part left out), its index file,
// and selects the tag named TAG_PREFIX + PART1 + PART2: open_table_tagged("CAT", "CAI", "", "EN")
// opens CATEN with tag CAIEN. Ends the program through error_exit_check when the table, the index
// file or the tag is missing.
TaggedTable open_table_tagged(engine::EngineContext& ctx, std::string_view family_prefix,
                              std::string_view tag_prefix, std::string_view part1,
                              std::string_view part2);

// The day number of a selection date typed as "YYYY-MM-DD": characters 0-3, 5-6 and 8-9 give the
// "CCYYMMDD" text that date_to_day_number converts (0 for a blank date, -1 for an invalid one).
// No text gives 0; a text shorter than 10 characters is invalid (-1).
int32_t date_text_to_day(std::optional<std::string_view> text);

// Appends the identifier types of group BG to the current UI list and sorts it by label (letters
// without regard to case): one entry per IDTYP<bg> record, text = the label (field 2 without
// trailing white space), data = a std::string copy of the type code (field 1 as stored, "P_PRD_ID"
// or "S_PRD_ID"). The caller starts the list empty and frees it. Ends the program through
// error_exit_check when IDTYP<bg> is missing.
void load_identifier_types(engine::EngineContext& ctx, std::string_view bg);

}  // namespace db
