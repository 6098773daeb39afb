// Creation of the missing index files of the database from the tag table, and the repair of the
// index files a killed writer left being written. An index file that exists is never rebuilt or
// examined otherwise.
#pragma once

#include <string_view>

#include "platform/engine/engine.h"

namespace db {

// True when the index file NAME.MDX (found whatever its case) exists and can be opened for
// reading. A name that is not a plain file name gives false.
bool index_file_exists(std::string_view name);

// Makes current every index file of the current directory that is marked as being written
// (engine::index_marked_being_written): opens its table and the file for writing, which builds the
// file anew from the table, and closes both; the table is only read. A file whose table or itself
// is read-only (owner write bit clear) is left to be read as it stands. Call while holding the writer
// lock, under which such a mark can only be a killed writer's. The first engine error is shown by
// the engine and stays latched, so no later file is opened. True when every such file was made
// current.
[[nodiscard]] bool make_marked_indexes_current(engine::EngineContext& ctx);

// When the category index file of LANG is missing: creates, for each BGS group in record order,
// each missing index file of the group (PIC, PII, SCD, PRDID, SYM, INF, IND, RST, CUR), and then
// the category index file, which says that nothing is left to make. When it exists, nothing is
// examined or created. An existing index file is never touched; what a killed run left of a file
// it was making is removed and the file made again. Makes no exit check: the first engine error
// is shown by the engine and stays latched, so no later file is created. True when every missing
// file was made.
[[nodiscard]] bool rebuild_missing_indexes(engine::EngineContext& ctx, std::string_view lang);

}  // namespace db
