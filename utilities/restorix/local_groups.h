// The groups whose local data Restorix brings back, and the local tables of a group on disk.
#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/engine.h"

namespace restorix {

// Appends to the current UI list every group that LBGS lists and BGS still holds, in LBGS order,
// then sorts the list by code (letters without regard to case). Entry text: the group code
// without trailing blanks; no data. Ends the program through the exit check when LBGS or BGS is
// missing.
void list_local_groups(engine::EngineContext& ctx);

// True when the group code can be a part of a file name: not empty, no "/", "\" or NUL, not
// starting with ".". Other codes never reach a file name.
[[nodiscard]] bool is_plain_group_code(std::string_view bg);

// A group's seven local tables, in the order in which the restore passes read them and in which
// they are deleted: LPRD, LSYM, LCUR, LRST, LSCD, LINF, LIND<bg>. A run that stopped while it
// deleted them leaves the last ones, so the group stays "not done" until LIND goes.
inline constexpr int kLocalTableCount = 7;

// How many of the group's local tables, counted from the first in that order, are gone: a run
// that restored the group deleted them. kLocalTableCount when the group is done; 0 for a code
// that is not plain.
[[nodiscard]] int deleted_local_tables(std::string_view bg);

// True when none of the group's seven local tables exists: an earlier run restored the group and
// deleted them.
[[nodiscard]] bool local_tables_absent(std::string_view bg);

// Compares each local table of the group from the FIRST on (in the order above) with the main
// table its records go to (LPRD with PRDID<bg>, the others with their family of <bg><lang>):
// field names, types and widths. At the first that differs, writes "Local table %s does not
// match %s (%s)\n" with both names and the difference and gives the exit status 1; nothing has
// moved then. A table that cannot be opened ends the program through the exit check.
[[nodiscard]] std::optional<int> check_local_layouts(engine::EngineContext& ctx,
                                                     std::string_view bg, std::string_view lang,
                                                     int first);

// Removes the group's seven local tables in their order, each table before its memo file (LCUR,
// LINF), so that a run that stops half-way leaves tables that the next run finishes. A file that
// is gone already counts as removed. At the first file that cannot be removed, writes "Can not
// delete file %s\n" and gives the exit status 1; what was removed before stays removed. A code
// that is not plain deletes nothing and gives status 1.
[[nodiscard]] std::optional<int> delete_local_tables(std::string_view bg);

}  // namespace restorix
