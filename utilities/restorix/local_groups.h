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

// True when none of the group's seven local tables (LPRD, LSCD, LCUR, LRST, LSYM, LIND, LINF<bg>)
// exists: an earlier run restored the group and deleted them.
[[nodiscard]] bool local_tables_absent(std::string_view bg);

// Removes the group's seven local tables and the memo files of LCUR and LINF. At the first file
// that cannot be removed, writes "Can not delete file %s\n" and gives the exit status 1; what was
// removed before stays removed. A code that is not plain deletes nothing and gives status 1.
[[nodiscard]] std::optional<int> delete_local_tables(std::string_view bg);

}  // namespace restorix
