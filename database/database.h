// The start and end of a program's database work, with the engine settings of the system: index
// files are never opened automatically (every reader opens the table's index file itself), and
// existing files are opened read-only except inside the passes that change them.
#pragma once

#include <string_view>

#include "platform/engine/engine.h"

namespace db {

// Starts the engine on the program's context: engine_init, auto_index_open off, read_only_open on.
// Call once, before any table is opened. The context lives for the whole run.
void db_start(engine::EngineContext& ctx);

// The interactive program's start: db_start, then the missing-index creation for LANG with its
// "Verifying/Making indexes; please wait ..." notice on standard output (rebuild_missing_indexes).
// Index files a killed writer left marked as being written are made current first
// (make_marked_indexes_current). When there is something to make or to repair, that is done under
// the writer lock (database/writer_lock.h); when another program holds that lock, marked files are
// left alone (a live writer's), and with files to make the result is false, after the refusal's
// line on standard output. A start that finds nothing to do takes no lock and writes nothing.
bool db_start_making_indexes(engine::EngineContext& ctx, std::string_view lang);

// Closes every open table of the context with its index and memo files: 0 when all closed
// cleanly, -1 otherwise. Reports nothing itself.
int db_close_all(engine::EngineContext& ctx);

}  // namespace db
