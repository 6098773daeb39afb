// Result codes of the dBASE engine.
//
// Every engine operation returns a ResultCode. Zero and the small positive values are positions,
// not failures: they never latch. The negative values are engine errors: the first one that an
// operation meets is latched in the EngineContext (see engine.h) and shown by the error display.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class ResultCode : int {
  kSuccess = 0,            // done; a seek found a key that begins with the given text
  kAfter = 2,              // seek: no such key; positioned on the next greater key
  kEof = 3,                // positioned past the last record (or the last key of the tag)
  kBof = 4,                // positioned before the first record
  kUniqueRefused = 20,     // a unique tag that refuses duplicates turned the record down
  kDuplicateLeftOut = 25,  // the record was stored; its key was already present and left out of a tag
  kNoTag = 80,             // a seek without a selected tag

  // Engine errors. -60 is fixed by the programs (exit status 196); the others are this engine's own.
  kOpeningFile = -60,      // a table, memo or index file is missing, cannot be opened, or its name is refused
  kCreatingFile = -61,     // a file to be created exists already, or cannot be created
  kReadingFile = -62,      // a read failed or came back short
  kWritingFile = -63,      // a write, flush or rename failed
  kClosingFile = -64,      // a close failed
  kReadOnly = -65,         // a change through a table or index opened read-only
  kCorruptTable = -70,     // a .DBF header, descriptor or record count that does not fit the file
  kCorruptMemo = -71,      // a .DBT header or memo block pointer that does not fit the file
  kCorruptIndex = -72,     // an .MDX header, tag or node that does not fit the file, or a cycle
  kFieldName = -80,        // no field of that name or number
  kTagName = -81,          // no tag of that name in the open index files
  kKeyExpression = -82,    // a key expression names a missing field or uses an unsupported form
  kFieldDefinition = -83,  // a field list that no dBASE IV table can hold
  kNoRecord = -90,         // a field read or change while no record is current
  kBadArgument = -91,      // an operation called with a handle or value it cannot take
};

// True for the negative codes: an engine error.
constexpr bool is_error(ResultCode code) { return static_cast<int>(code) < 0; }

// The exit status that ends a program after an engine error: the low byte of the code (-60 gives 196).
constexpr int exit_status(ResultCode code) { return static_cast<int>(code) & 0xFF; }

// The text the error display shows for an error code; "Unknown error" for a code not in the table.
std::string_view error_message(ResultCode code);

}  // namespace engine
