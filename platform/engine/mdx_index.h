// The .MDX implementation of engine::Index and engine::Tag: opening and checking a file, creating
// and rebuilding it from the records, and keeping its tags current.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/detail/index_file.h"

namespace engine::detail {

// Opens the .MDX at path and checks every tag against a table of record_count records. owner
// is the table the index belongs to (Index::table()); it may be null where no one asks for it.
// kOpeningFile, kReadingFile or kCorruptIndex on failure, kKeyExpression when the file is opened
// for writing and holds a tag whose keys the engine cannot compute (numeric, date, descending,
// filtered or not made of fields); nothing is latched.
ResultCode open_mdx(Table* owner, RecordSource& records, const std::string& path, bool read_only,
                    uint32_t record_count, std::unique_ptr<Index>& out);
// Writes a new .MDX at path (beside, then renamed) with the tags built from the records, and
// opens it. kKeyExpression or kBadArgument for a tag list no file can hold, kCreatingFile /
// kWritingFile when the file cannot be written (nothing latched).
ResultCode create_mdx(Table* owner, RecordSource& records, const std::string& path,
                      std::string_view table_name, std::span<const TagDefinition> tags,
                      std::unique_ptr<Index>& out);

}  // namespace engine::detail
