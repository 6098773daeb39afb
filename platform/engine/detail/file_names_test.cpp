/*
 * Checks which names are accepted as plain, which existing file a lookup picks, and how a new name
 * is spelled. The lookup runs against real files in a temporary directory, since its answer
 * depends on what the directory holds.
 */
#include "platform/engine/detail/file_names.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/engine_test_support.h"

namespace engine::detail {
namespace {

TEST(IsPlainName, RefusesPathsHiddenNamesAndNul) {
  struct Case {
    // A std::string rather than a C string, so that the last case can carry a NUL in the middle of
    // its 8 bytes.
    std::string name;
    bool plain;
  } const cases[] = {
      {"CATEN", true},   {"sym_EN", true},    {"LOCAL.FLG", true}, {"a..b", true},
      {"", false},       {".", false},        {"..", false},       {".hidden", false},
      {"../CAT", false}, {"dir/CAT", false},  {"C:\\CAT", false},  {"/etc/passwd", false},
      {std::string("CAT\0.DBF", 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_plain_name(c.name), c.plain);
  }
}

TEST(FindFile, MatchesWhateverTheCaseAndPrefersTheExactName) {
  testing::ScopedTempDir dir;
  // Two of the names differ only in case, so the test needs a case-sensitive file system.
  for (const char* name : {"caten.dbf", "SYMTVEN.DBF", "Pic.Mdx", "pic.MDX", "sub.DBF"}) {
    testing::write_bytes(name, "");
  }
  // The file gives way to a directory of the same name, so the lookup meets an entry that matches
  // but is not regular.
  std::filesystem::remove("sub.DBF");
  std::filesystem::create_directory("sub.DBF");
  struct Case {
    const char* name;
    const char* extension;
    std::optional<std::string> found;
  } const cases[] = {
      {"CATEN", "DBF", "caten.dbf"},
      {"caten", "dbf", "caten.dbf"},
      {"symtven", "DBF", "SYMTVEN.DBF"},
      {"PIC", "MDX", "Pic.Mdx"},     // the first of two in byte order
      {"pic", "MDX", "pic.MDX"},     // the exact name first
      {"CAT", "DBF", std::nullopt},
      {"sub", "DBF", std::nullopt},  // a directory is no table
      {"../caten", "dbf", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_file(c.name, c.extension), c.found);
  }
}

TEST(NewFileName, IsUpperCase) {
  EXPECT_EQ(new_file_name("lcurTV", "dbt"), "LCURTV.DBT");
  EXPECT_EQ(new_file_name("pictven", "MDX"), "PICTVEN.MDX");
}

}  // namespace
}  // namespace engine::detail
