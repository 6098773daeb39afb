// Restorix's run: the restore of every listed group, the export, and the end of the run that
// removes LBGS.DBF and creates LOCAL.FLG.
//
// The run never deletes what it has not safely restored: a group's local tables go only after
// every pass of the group succeeded, and LBGS.DBF only after the whole export reached the file.
// A run that stopped half-way can be run again: it restores what is still missing and exports
// what is still marked.
#pragma once

#include <optional>

#include "database/export_writer.h"
#include "platform/engine/engine.h"
#include "utilities/restorix/change_records.h"

namespace restorix {

// Restores and then deletes the local tables of every group that LBGS lists and BGS holds, with
// console progress. A group whose local tables are all gone was restored by an earlier run and
// is passed over. Nullopt when every group was restored; else the exit status that ends the run
// (its message is written).
[[nodiscard]] std::optional<int> restore_local_data(const RestoreRun& run);

// Writes the export entries of the same groups into the export file, with console progress.
[[nodiscard]] std::optional<int> export_local_data(const RestoreRun& run,
                                                   const db::ExportFile& out);

// The whole run after the command line, on the current directory: the language code, the local
// flag, the database start, the export file on EXPORT_DRIVE, both passes, LBGS.DBF removed and
// LOCAL.FLG created when it was absent. Gives the exit status.
[[nodiscard]] int run_restorix(engine::EngineContext& ctx, char export_drive);

}  // namespace restorix
