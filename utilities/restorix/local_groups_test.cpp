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

const std::vector<std::string> kLocalFiles = {"LPRDTV.DBF", "LSCDTV.DBF", "LCURTV.DBF",
                                              "LCURTV.DBT", "LRSTTV.DBF", "LSYMTV.DBF",
                                              "LINDTV.DBF", "LINFTV.DBF", "LINFTV.DBT"};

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
  std::vector<std::string> without_cure_memo = kLocalFiles;
  std::erase(without_cure_memo, "LCURTV.DBT");
  std::vector<std::string> lower_case;
  for (const std::string& name : kLocalFiles) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower_case.push_back(lower);
  }
  const Case cases[] = {
      {"all present", "TV", kLocalFiles, std::nullopt, "", {"LPRD..", "LPRDAB.DBF"}},
      {"found whatever their case", "TV", lower_case, std::nullopt, "", {"LPRD..", "LPRDAB.DBF"}},
      // What was removed before the missing file stays removed; the rest stays.
      {"memo file missing",
       "TV",
       without_cure_memo,
       1,
       "Can not delete file LCURTV.DBT\n",
       {"LINDTV.DBF", "LINFTV.DBF", "LINFTV.DBT", "LPRD..", "LPRDAB.DBF", "LRSTTV.DBF",
        "LSYMTV.DBF"}},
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
    std::ofstream("LPRDAB.DBF") << "another group";
    std::filesystem::create_directory("LPRD..");
    std::ofstream("LPRD../.DBF") << "outside the group's names";
    testing::internal::CaptureStdout();
    EXPECT_EQ(delete_local_tables(c.bg), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    EXPECT_EQ(files_present(), c.left);
    EXPECT_TRUE(std::filesystem::exists("LPRD../.DBF"));
  }
}

TEST(LocalGroupsTest, LocalTablesAbsent) {
  struct Case {
    const char* name;
    const char* bg;
    std::vector<std::string> files;
    bool absent;
  };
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
