/*
 * Tests the three layers separately: the cutting of the name on plain strings, the search in
 * temporary directories, and the exit on a missing table.
 */
#include "database/language_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/testing/temp_dir.h"

namespace db {
namespace {

TEST(LanguageCodeTest, FromTheCategoryFileName) {
  struct Case {
    const char* file;
    const char* code;
  };
  // The CAT prefix is not stripped, so a bare CAT.DBF gives "AT"; CATDE.X.DBF shows that the first
  // dot ends the base.
  const Case cases[] = {
      {"CATEN.DBF", "EN"}, {"CATXYZ.DBF", "YZ"}, {"caten.dbf", "EN"},
      {"CatFr.Dbf", "FR"}, {"CAT.DBF", "AT"},    {"CATDE.X.DBF", "DE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(language_code_of(c.file), c.code);
  }
}

TEST(LanguageCodeTest, FirstMatchInTheDirectory) {
  struct Case {
    std::vector<std::string> files;
    std::optional<std::string> code;
  };
  // The second row lists catfr.dbf first but expects "DE", because matches are taken in sorted
  // order.
  const Case cases[] = {
      {{"BGS.DBF", "CATEN.DBF", "CATEN.MDX"}, "EN"},
      {{"catfr.dbf", "CATDE.DBF"}, "DE"},
      {{"BGS.DBF", "CATEN.DBT"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    dos::testing::ScopedTempDir dir;
    for (const auto& f : c.files) dos::testing::write_file(f, "x");
    EXPECT_EQ(language_code(), c.code);
  }
}

TEST(LanguageCodeTest, MissingCategoryTableEndsWithStatus1) {
  dos::testing::ScopedTempDir dir;
  // The exit test makes the call in a child process, so std::exit does not end the test run.
  EXPECT_EXIT(find_language_code(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace db
