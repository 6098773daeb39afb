/*
 * Checks the exact text of the error display, the message of each listed code and one exit status.
 * The display goes to a temporary file and is read back, so no terminal is needed and no key is
 * awaited.
 */
#include "platform/engine/error_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace engine {
namespace {

std::string display_text(ResultCode code, std::string_view context) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
  write_error_display(out.get(), code, error_message(code), context);
  // The same stream is read after being written, so it has to be repositioned in between.
  std::rewind(out.get());
  std::string text;
  // An int holds EOF apart from the byte 0xFF.
  for (int c; (c = std::fgetc(out.get())) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ErrorDisplay, ShowsNumberMessageContextAndTheKeyRequest) {
  EXPECT_EQ(display_text(ResultCode::kOpeningFile, "IDTYPTV.DBF"),
            "\nError -60: Opening File\nIDTYPTV.DBF\nPress a key ...\n");
  EXPECT_EQ(display_text(ResultCode::kCorruptMemo, ""),
            "\nError -71: Corrupt Memo File\nPress a key ...\n");
}

TEST(ErrorMessage, EveryCodeHasItsOwnText) {
  const ResultCode codes[] = {
      ResultCode::kOpeningFile,   ResultCode::kCreatingFile,  ResultCode::kReadingFile,
      ResultCode::kWritingFile,   ResultCode::kClosingFile,   ResultCode::kReadOnly,
      ResultCode::kCorruptTable,  ResultCode::kCorruptMemo,   ResultCode::kCorruptIndex,
      ResultCode::kFieldName,     ResultCode::kTagName,       ResultCode::kKeyExpression,
      ResultCode::kFieldDefinition, ResultCode::kNoRecord,    ResultCode::kBadArgument,
  };
  std::set<std::string_view> seen;
  for (const ResultCode code : codes) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_NE(error_message(code), "Unknown error");
    // insert gives false in second when an earlier code already had the same text.
    EXPECT_TRUE(seen.insert(error_message(code)).second);
  }
  EXPECT_EQ(error_message(ResultCode::kOpeningFile), "Opening File");
  EXPECT_EQ(error_message(static_cast<ResultCode>(-1)), "Unknown error");
  // An exit status has eight bits: -60 becomes 256 - 60 = 196.
  EXPECT_EQ(exit_status(ResultCode::kOpeningFile), 196);
}

}  // namespace
}  // namespace engine
