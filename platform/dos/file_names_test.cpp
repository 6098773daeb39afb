/*
 * Tests for the plain-name check, the wildcard match and the case-blind lookup, removal and
 * renaming of files. The first two tests run tables through functions that need no files. The
 * others work in a ScopedTempDir, which becomes the current directory, so relative names and
 * lookups without a directory argument refer to it. They need a file system that tells upper from
 * lower case, since some put spellings of one name side by side.
 */
#include "platform/dos/file_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/testing/temp_dir.h"

namespace dos {
namespace {

using testing::ScopedTempDir;
using testing::read_file;
using testing::write_file;

TEST(FileNamesTest, PlainNames) {
  struct Case {
    // A std::string rather than a char pointer, so that the entry with a NUL inside keeps all
    // three of its characters.
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"CATEN.DBF", true},  {"SYM..EN", true},     {"", false},         {".", false},
      {"..", false},        {".hidden", false},    {"A/B", false},      {"A\\B", false},
      {"/etc", false},      {std::string("A\0B", 3), false},          {"EXP_EN.000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_plain_name(c.name), c.plain);
  }
}

TEST(FileNamesTest, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The pattern has to cover the whole name: "CATEN.DBF.BAK" fails because nothing in "cat*.dbf"
  // can take the ".BAK". A "?" needs exactly one character, so on "AT" it takes the "A" and the
  // pattern's own "A" then meets "T". A "*" may take nothing, as in "cat.dbf".
  const Case cases[] = {
      {"cat*.dbf", "CATEN.DBF", true},   {"cat*.dbf", "caten.dbf", true},
      {"cat*.dbf", "cat.dbf", true},     {"cat*.dbf", "CATEN.DBT", false},
      {"cat*.dbf", "XCATEN.DBF", false}, {"cat*.dbf", "CATEN.DBF.BAK", false},
      {"cat*.dbf", "CAT.A.DBF", true},   {"LOCAL.FLG", "local.flg", true},
      {"LOCAL.FLG", "LOCAL.FL", false},  {"?AT*", "CAT", true},
      {"?AT*", "AT", false},             {"*", "", true},
      {"a*b*c", "aXbYbZc", true},        {"a*b*c", "aXbYbZ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match);
  }
}

TEST(FileNamesTest, FindFirstTakesTheFirstRegularFileInNameOrder) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> directories;
    std::optional<std::string> found;
  };
  // The second row creates CATDE.DBF last and still expects it, so creation order does not count.
  // In the fifth, the directory CATAA.DBF sorts before the file and has to be passed over.
  const Case cases[] = {
      {{"CATEN.DBF"}, {}, "CATEN.DBF"},
      {{"catfr.dbf", "CATEN.DBF", "CATDE.DBF"}, {}, "CATDE.DBF"},
      {{"CATEN.DBT", "BGS.DBF"}, {}, std::nullopt},
      {{".CATEN.DBF"}, {}, std::nullopt},
      {{"CATFR.DBF"}, {"CATAA.DBF"}, "CATFR.DBF"},
      {{}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new directory for each row keeps the files of one row out of the next one's search.
    ScopedTempDir dir;
    for (const auto& f : c.files) write_file(f, "x");
    for (const auto& d : c.directories) std::filesystem::create_directory(d);
    EXPECT_EQ(find_first("cat*.dbf"), c.found);
  }
}

TEST(FileNamesTest, FindFirstRefusesPatternsThatAreNotPlain) {
  ScopedTempDir dir;
  std::filesystem::create_directory("sub");
  write_file("sub/CATEN.DBF", "x");
  // The file does exist under sub, so the empty result comes from the separator in the pattern.
  // With the directory as its own argument the file is found, and the result is the bare name
  // without "sub/".
  EXPECT_EQ(find_first("sub/cat*.dbf"), std::nullopt);
  EXPECT_EQ(find_first("*/CATEN.DBF"), std::nullopt);
  EXPECT_EQ(find_first("cat*.dbf", "sub"), "CATEN.DBF");
}

TEST(FileNamesTest, FindFileIsCaseBlindAndPrefersTheExactName) {
  ScopedTempDir dir;
  write_file("pictven.mdx", "x");
  write_file("PRDIDTV.MDX", "x");
  write_file("Prdidtv.mdx", "x");
  EXPECT_EQ(find_file("PICTVEN.MDX"), "pictven.mdx");
  // PRDIDTV.MDX comes first in byte order, so a lookup that took the first case-blind match in
  // name order would fail here.
  EXPECT_EQ(find_file("Prdidtv.mdx"), "Prdidtv.mdx");
  EXPECT_EQ(find_file("PICTVEN.MD"), std::nullopt);
  EXPECT_EQ(find_file("PIC*"), std::nullopt);  // no wildcards in an exact lookup
  EXPECT_EQ(find_file("../PICTVEN.MDX"), std::nullopt);
}

TEST(FileNamesTest, RemoveAnyCaseRemovesLinksNotTheirTargets) {
  ScopedTempDir dir;
  const std::filesystem::path outside = dir.path() / "outside";
  std::filesystem::create_directory(outside);
  write_file(outside / "target", "kept");
  write_file("pictven.mdx.tmp", "x");
  std::filesystem::create_symlink(outside / "target", "PICTVEN.MDX.TMP");
  std::filesystem::create_symlink(outside / "missing", "PicTvEn.mdx.tmp");  // dangling
  write_file("PICTVEN.MDX", "kept");
  // This name only begins like the removed one and has to survive.
  std::filesystem::create_directory("pictven.MDX.tmp2");

  EXPECT_TRUE(remove_any_case("PICTVEN.MDX.tmp"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    left.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order. Sorting by bytes puts the capital "P" before "outside"
  // and the small "p".
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"PICTVEN.MDX", "outside", "pictven.MDX.tmp2"}));
  EXPECT_EQ(read_file(outside / "target"), "kept");

  EXPECT_TRUE(remove_any_case("NOTHING.TMP"));  // nothing there is nothing left
  // A plain name that is absent gives true, so false here means that the path itself was refused.
  EXPECT_FALSE(remove_any_case("../outside/target"));
  EXPECT_EQ(read_file(outside / "target"), "kept");
}

TEST(FileNamesTest, RenameAnyCaseLeavesOneFileUnderTheNewName) {
  ScopedTempDir dir;
  // Neither file is spelled like the arguments below. A plain rename would miss the source, and
  // would leave lcurtv.DBF beside the new file.
  write_file("~lcurtv.dbf", "new");
  write_file("lcurtv.DBF", "old");
  EXPECT_TRUE(rename_any_case("~LCURTV.DBF", "LCURTV.DBF"));
  EXPECT_EQ(find_all("*"), (std::vector<std::string>{"LCURTV.DBF"}));
  EXPECT_EQ(read_file("LCURTV.DBF"), "new");
  EXPECT_FALSE(rename_any_case("~MISSING.DBF", "MISSING.DBF"));
  EXPECT_FALSE(rename_any_case("LCURTV.DBF", "../LCURTV.DBF"));
  // Neither refused rename may have moved or removed the existing file.
  EXPECT_EQ(find_all("l*.dbf"), (std::vector<std::string>{"LCURTV.DBF"}));
}

}  // namespace
}  // namespace dos
