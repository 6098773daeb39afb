// The messages of the engine's result codes: one table, read by error_message.
#include "platform/engine/result_code.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// The size has to match the list. Too small a number does not compile; too large a one adds
// entries with code 0 and no text, which the search would not reach because kSuccess stands first.
constexpr std::array<std::pair<ResultCode, std::string_view>, 22> kMessages{{
    {ResultCode::kSuccess, "Success"},
    {ResultCode::kAfter, "Key not found"},
    {ResultCode::kEof, "End of file"},
    {ResultCode::kBof, "Beginning of file"},
    {ResultCode::kUniqueRefused, "Unique key refused"},
    {ResultCode::kDuplicateLeftOut, "Duplicate key left out"},
    {ResultCode::kNoTag, "No tag selected"},
    {ResultCode::kOpeningFile, "Opening File"},
    {ResultCode::kCreatingFile, "Creating File"},
    {ResultCode::kReadingFile, "Reading File"},
    {ResultCode::kWritingFile, "Writing File"},
    {ResultCode::kClosingFile, "Closing File"},
    {ResultCode::kReadOnly, "File Opened Read-Only"},
    {ResultCode::kCorruptTable, "Corrupt Table File"},
    {ResultCode::kCorruptMemo, "Corrupt Memo File"},
    {ResultCode::kCorruptIndex, "Corrupt Index File"},
    {ResultCode::kFieldName, "Unknown Field"},
    {ResultCode::kTagName, "Unknown Tag"},
    {ResultCode::kKeyExpression, "Bad Key Expression"},
    {ResultCode::kFieldDefinition, "Bad Field Definition"},
    {ResultCode::kNoRecord, "No Current Record"},
    {ResultCode::kBadArgument, "Bad Argument"},
}};

}  // namespace

// Searches from the front and returns a view of a string literal, which stays valid for the whole
// run.
std::string_view error_message(ResultCode code) {
  for (const auto& [known, message] : kMessages) {
    if (known == code) return message;
  }
  // Reached by a number cast to ResultCode that has no entry, or by a new code not yet added
  // above.
  return "Unknown error";
}

}  // namespace engine
