/*
 * Checks the deletion, the count and the absence test of a group's local tables against real files
 * in a temporary directory. The code under test looks at file names alone, so one-byte files stand
 * for tables. Each case gets its own directory, creates its files by relative name, calls the
 * function for one group code and compares the result, and for deletions also the console text and
 * the files left.
 */
#include "utilities/restorix/local_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/testing/table_fixture.h"

namespace restorix {
namespace {

// Listed in deletion order with each memo file after its table. The cases rely on this: begin() +
// 3 skips the LPRD, LSYM and LCUR tables and starts at LCURTV.DBT.
const std::vector<std::string> kLocalFiles = {"LPRDTV.DBF", "LSYMTV.DBF", "LCURTV.DBF",
                                              "LCURTV.DBT", "LRSTTV.DBF", "LSCDTV.DBF",
                                              "LINFTV.DBF", "LINFTV.DBT", "LINDTV.DBF"};

// Sorted because directory_iterator gives no fixed order. Subdirectories are named too, but not
// what they hold, so "LPRD.." appears as one entry.
std::vector<std::string> files_present() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LocalGroupsTest, DeleteLocalTables) {
  struct Case {
    const char* name;
    const char* bg;
    std::vector<std::string> files;  // made before the call
    std::optional<int> status;
    std::string console;
    std::vector<std::string> left;  // sorted
  };
  // What a run that stopped after the cure table left: the next run removes the rest.
  const std::vector<std::string> after_cure_table(kLocalFiles.begin() + 3, kLocalFiles.end());
  std::vector<std::string> lower_case;
  for (const std::string& name : kLocalFiles) {
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower_case.push_back(lower);
  }
  const Case cases[] = {
      {"all present", "TV", kLocalFiles, std::nullopt, "", {"LPRD..", "LPRDAB.DBF"}},
      {"found whatever their case", "TV", lower_case, std::nullopt, "", {"LPRD..", "LPRDAB.DBF"}},
      {"deletion that stopped half-way", "TV", after_cure_table, std::nullopt, "",
       {"LPRD..", "LPRDAB.DBF"}},
      {"code that is not a file-name part",
       "../",
       {},
       1,
       "Can not delete file LPRD../.DBF\n",
       {"LPRD..", "LPRDAB.DBF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    for (const std::string& name : c.files) std::ofstream(name) << "x";
    // A table of group AB must survive every case, which shows that the deletion keeps to the
    // names of the group it was given.
    std::ofstream("LPRDAB.DBF") << "another group";
    // For the code "../" the table name joins to "LPRD../.DBF", which is a file in a directory
    // called "LPRD..". Creating both makes that path real, so a deletion that skipped the plain
    // test would remove the file and fail the check below.
    std::filesystem::create_directory("LPRD..");
    std::ofstream("LPRD../.DBF") << "outside the group's names";
    testing::internal::CaptureStdout();
    EXPECT_EQ(delete_local_tables(c.bg), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    EXPECT_EQ(files_present(), c.left);
    EXPECT_TRUE(std::filesystem::exists("LPRD../.DBF"));
  }
}

TEST(LocalGroupsTest, DeletedLocalTablesCountsTheLeadingOnesGone) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int deleted;
  };
  // The count is the index of the first table present. With only LIND left, six are passed before
  // the search stops; a lone LCURTV.DBT stops nothing, so all seven count as gone.
  const Case cases[] = {
      {"all there", kLocalFiles, 0},
      {"first three gone, a memo file left", {kLocalFiles.begin() + 3, kLocalFiles.end()}, 3},
      {"only the last left", {"lindtv.dbf"}, 6},
      {"none left", {"LCURTV.DBT"}, 7},
      // A table missing in the middle is no deletion of an earlier run: its pass reports it.
      {"one missing in the middle", {"LPRDTV.DBF", "LSYMTV.DBF", "LINDTV.DBF"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    for (const std::string& name : c.files) std::ofstream(name) << "x";
    EXPECT_EQ(deleted_local_tables("TV"), c.deleted);
  }
}

TEST(LocalGroupsTest, LocalTablesAbsent) {
  struct Case {
    const char* name;
    const char* bg;
    std::vector<std::string> files;
    bool absent;
  };
  // Another group's table and a leftover memo file do not count as local tables of TV. The empty
  // code gives false although no file exists, because the plain test comes before the search.
  const Case cases[] = {
      {"none left", "TV", {"LPRDAB.DBF", "LCURTV.DBT"}, true},
      {"one table left", "TV", {"LINFTV.DBF"}, false},
      {"one table left in lower case", "TV", {"lsymtv.dbf"}, false},
      {"code that is not a file-name part", "", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    for (const std::string& name : c.files) std::ofstream(name) << "x";
    EXPECT_EQ(local_tables_absent(c.bg), c.absent);
  }
}

}  // namespace
}  // namespace restorix
