/*
 * Writes the generated models as real tables, reads them back with read_table and checks what
 * comes out. Each test writes its own database into the current directory, because write_model
 * works only there and refuses tables that exist. Column positions such as r[0] or r[6] follow the
 * order in which write_model fills its rows. check_consistency follows the references between the
 * tables of one group and serves the full sample, its central update and the large database alike.
 */
#include "tools/sample_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/testing/table_fixture.h"

namespace sample {
namespace {

using fixture::read_table;
using fixture::Row;

// Line breaks plus one: an empty text has one line, and a final break adds the empty line after
// it, so "a\nb\n" gives 3.
std::size_t line_count(const std::string& text) { return 1 + std::count(text.begin(), text.end(), '\n'); }

// Measures lines without their line end, whether CR LF or LF alone. In "ab\r\nc" the first break
// is at 3; taking off the CR leaves 2, the next line starts at 4 and has length 1, so the result
// is 2.
std::size_t longest_line(const std::string& text) {
  std::size_t longest = 0, start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t length = end - start;
    // The length test comes first: an empty line has no character before its end, and at end 0 the
    // index would wrap around.
    if (length > 0 && text[end - 1] == '\r') --length;
    longest = std::max(longest, length);
    start = end + 1;
  }
  return longest;
}

std::vector<std::string> table_files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, and the binary_search over these names needs them sorted.
  std::sort(names.begin(), names.end());
  return names;
}

class SampleDatabaseTest : public ::testing::Test {
 protected:
  fixture::TempDatabaseDir dir_;
};

TEST_F(SampleDatabaseTest, EveryTableOfEveryGroupAndNoIndexFiles) {
  write_model(sample_database_model(), Contents::kWithLocalRecords);
  const auto files = table_files();
  for (const auto& name : files) EXPECT_EQ(name.find(".MDX"), std::string::npos) << name;
  const auto has = [&](const std::string& f) { return std::binary_search(files.begin(), files.end(), f); };
  for (const char* single : {"BGS.DBF", "CATEN.DBF", "LASTUPD.DBF"}) EXPECT_TRUE(has(single)) << single;
  const std::vector<Row> groups = read_table("BGS");
  ASSERT_EQ(groups.size(), 3u);
  for (const Row& group : groups) {
    const std::string& bg = group[1];
    for (const db::TableFamily* family : {&db::kIdtyp, &db::kPrdid, &db::kPic, &db::kPii, &db::kScd, &db::kSym,
                                          &db::kCur, &db::kInf, &db::kInd, &db::kRst}) {
      const std::string table = db::table_name(*family, bg, "EN");
      EXPECT_TRUE(has(table + ".DBF")) << table;
      // DOS file names allow 8 characters, and a three-letter code uses them up: IDTYP + DSH and
      // SYM + DSH + EN both come to 8.
      EXPECT_LE(table.size(), 8u);
    }
  }
  EXPECT_TRUE(has("SYMDSHEN.DBF"));
  // Cure texts are memos, which dBase tables keep in a .DBT file beside the .DBF.
  EXPECT_TRUE(has("CURDSHEN.DBT"));
}

TEST_F(SampleDatabaseTest, GroupsAndIdentifierTypes) {
  write_model(sample_database_model(), Contents::kWithLocalRecords);
  struct Case {
    std::string bg;
    std::size_t types;
  };
  const Case cases[] = {{"TV", 2}, {"WM", 1}, {"DSH", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bg);
    const auto types = read_table("IDTYP" + c.bg);
    ASSERT_EQ(types.size(), c.types);
    EXPECT_EQ(types[0][0], "P_PRD_ID");
    if (c.types == 2) {
      EXPECT_EQ(types[1][0], "S_PRD_ID");
    }
    for (const Row& pair : read_table("PRDID" + c.bg)) {
      EXPECT_FALSE(pair[0].empty());
      // Checks both directions at once: the secondary must be blank in a one-type group and filled
      // in a two-type group.
      EXPECT_EQ(pair[1].empty(), c.types == 1);
    }
  }
}

// The record invariants the programs rely on, for both forms of the database.
void check_consistency(const std::string& bg) {
  SCOPED_TRACE(bg);
  std::set<std::string> categories, identifiers, symptoms, cures, infos;
  for (const Row& r : read_table("CATEN")) categories.insert(r[0]);
  // Both columns go in, since a link may name a primary or a secondary. The blank secondaries of a
  // one-type group would make the empty identifier count as known, hence the erase.
  for (const Row& r : read_table("PRDID" + bg)) identifiers.insert({r[0], r[1]});
  identifiers.erase("");
  for (const Row& r : read_table("SYM" + bg + "EN")) {
    EXPECT_TRUE(categories.count(r[1])) << r[1];
    // Category and id together identify a symptom, so the same id may occur under two categories.
    EXPECT_TRUE(symptoms.insert(r[1] + "|" + r[0]).second) << "duplicate symptom " << r[0];
  }
  for (const Row& r : read_table("CUR" + bg + "EN")) EXPECT_TRUE(cures.insert(r[0]).second) << r[0];
  for (const Row& r : read_table("INF" + bg + "EN")) EXPECT_TRUE(infos.insert(r[0]).second) << r[0];

  std::map<std::string, std::string> symptom_of_cure;
  for (const Row& r : read_table("SCD" + bg + "EN")) {
    EXPECT_TRUE(identifiers.count(r[0])) << r[0];
    EXPECT_TRUE(symptoms.count(r[1] + "|" + r[2])) << r[1] << r[2];
    EXPECT_TRUE(cures.count(r[3])) << r[3];
    // emplace keeps the first symptom seen for a cure, and later links of that cure are compared
    // with it. A cure may have many links, but they must all lead to one symptom.
    const auto [it, first] = symptom_of_cure.emplace(r[3], r[1] + "|" + r[2]);
    EXPECT_TRUE(first || it->second == r[1] + "|" + r[2]) << "cure " << r[3] << " under two symptoms";
  }
  for (const auto& cure : cures) EXPECT_TRUE(symptom_of_cure.count(cure)) << "cure without link " << cure;
  std::set<std::string> linked_infos;
  for (const Row& r : read_table("IND" + bg + "EN")) {
    EXPECT_TRUE(identifiers.count(r[0])) << r[0];
    EXPECT_TRUE(infos.count(r[1])) << r[1];
    linked_infos.insert(r[1]);
  }
  // The loop has shown that linked informations exist; equality adds that none is left without a
  // link.
  EXPECT_EQ(linked_infos, infos);
  std::set<std::string> restricted;
  for (const Row& r : read_table("RST" + bg + "EN")) {
    EXPECT_TRUE(cures.count(r[0])) << r[0];
    EXPECT_TRUE(restricted.insert(r[0]).second) << "two restrictions for " << r[0];
  }
  // Every linked identifier has its change record.
  std::set<std::string> changed;
  for (const Row& r : read_table("PIC" + bg + "EN")) changed.insert({r[0], r[1]});
  for (const Row& r : read_table("SCD" + bg + "EN")) EXPECT_TRUE(changed.count(r[0])) << r[0];
}

TEST_F(SampleDatabaseTest, RecordsAreConsistent) {
  write_model(sample_database_model(), Contents::kWithLocalRecords);
  for (const char* bg : {"TV", "WM", "DSH"}) check_consistency(bg);
}

TEST_F(SampleDatabaseTest, CureTextsAndLocalRecords) {
  write_model(sample_database_model(), Contents::kWithLocalRecords);
  std::size_t central = 0, long_texts = 0;
  std::set<std::string> local_marks;
  for (const char* bg : {"TV", "WM", "DSH"}) {
    for (const Row& cure : read_table(std::string("CUR") + bg + "EN")) {
      if (db::is_local_number(cure[0])) {
        local_marks.insert(cure[4]);
        // Dates are CCYYMMDD text, so string order is date order: "20241016" is greater than
        // "20241015".
        EXPECT_GT(cure[3], "20241015") << "local change after the last central update";
      } else {
        ++central;
        EXPECT_TRUE(cure[4].empty());
      }
      // The comparison adds 1 for a text of 13 lines or more and 0 otherwise.
      long_texts += line_count(cure[1]) > 12;
      EXPECT_LE(longest_line(cure[1]), 70u) << cure[0];  // as the editor stores texts
    }
  }
  EXPECT_GE(central, 100u);
  EXPECT_GT(long_texts, 0u);
  for (const char* bg : {"TV", "WM", "DSH"}) {
    for (const Row& info : read_table(std::string("INF") + bg + "EN")) EXPECT_LE(longest_line(info[1]), 70u) << info[0];
  }
  for (const char* mark : {"A", "C", "R", "S"}) EXPECT_TRUE(local_marks.count(mark)) << mark;

  // The site's local symptom keeps the older three-digit number; its cures flag their identifiers.
  const auto symptoms = read_table("SYMWMEN");
  EXPECT_TRUE(std::any_of(symptoms.begin(), symptoms.end(), [](const Row& r) { return r[0] == "901"; }));
  bool flagged = false;
  // Column 6 is the primary's local flag, which change_records sets when at least one local cure
  // is linked to it.
  for (const Row& r : read_table("PICWMEN")) flagged = flagged || (r[0] == "WF-714" && r[6] == "Y");
  EXPECT_TRUE(flagged);
  const auto updates = read_table("LASTUPD");
  EXPECT_TRUE(std::any_of(updates.begin(), updates.end(), [](const Row& r) { return r[1] == "EN" && r[0] == "20241015"; }));
}

TEST_F(SampleDatabaseTest, CentralUpdateIsTheSampleWithoutItsLocalRecords) {
  // Both forms use the same table names, so each needs a directory of its own. The two are
  // siblings, so "../site" and "../central" lead to the right place from either one.
  std::filesystem::create_directory("site");
  std::filesystem::create_directory("central");
  std::filesystem::current_path("site");
  write_model(sample_database_model(), Contents::kWithLocalRecords);
  std::filesystem::current_path("../central");
  write_model(sample_database_model(), Contents::kCentralUpdate);
  for (const char* bg : {"TV", "WM", "DSH"}) check_consistency(bg);

  // The central rows of the site's tables: those without a local number, and of PRDID those
  // without an identifier that the site added itself.
  struct Case {
    std::string table;
    std::size_t number_field;     // SIZE_MAX: no record number in the table
    std::string local_identifier; // a PRDID primary only the site has
  };
  // BGS has neither a number field nor a site identifier here, so none of its rows is skipped and
  // both forms must hold the same groups.
  const Case cases[] = {{"CURTVEN", 0, ""},         {"INFWMEN", 0, ""},          {"SCDDSHEN", 3, ""},
                        {"INDTVEN", 1, ""},         {"RSTWMEN", 0, ""},          {"BGS", SIZE_MAX, ""},
                        {"PRDIDTV", SIZE_MAX, "VT-3260"}, {"PRDIDWM", SIZE_MAX, "WF-714S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<Row> site_central;
    std::filesystem::current_path("../site");
    bool local_identifier_seen = false;
    for (Row& r : read_table(c.table)) {
      if (c.number_field != SIZE_MAX && db::is_local_number(r[c.number_field])) continue;
      if (!c.local_identifier.empty() && r[0] == c.local_identifier) {
        local_identifier_seen = true;
        continue;
      }
      site_central.push_back(std::move(r));
    }
    // Also fails when a case names an identifier that the site's table does not hold, so an
    // outdated name cannot pass unnoticed.
    EXPECT_EQ(local_identifier_seen, !c.local_identifier.empty());
    std::filesystem::current_path("../central");
    // Vectors compare element by element, so the update must keep the site's row order as well as
    // its rows.
    EXPECT_EQ(read_table(c.table), site_central);
  }
  // The loop ends with central as the current directory, so the reads from here on see the update.
  for (const Row& r : read_table("SYMWMEN")) EXPECT_NE(r[0], "901");
  for (const char* bg : {"TV", "WM", "DSH"}) {
    for (const Row& r : read_table(std::string("PIC") + bg + "EN")) {
      // Columns 6 and 7 are the local flags of the primary and the secondary; with the local
      // records left out, neither may be set.
      EXPECT_NE(r[6], "Y");
      EXPECT_NE(r[7], "Y");
    }
  }
}

TEST_F(SampleDatabaseTest, ExistingTablesAreNotOverwritten) {
  write_model(sample_database_model(), Contents::kWithLocalRecords);
  EXPECT_THROW(write_model(sample_database_model(), Contents::kWithLocalRecords), std::runtime_error);
}

// The benchmarks rely on the shape: one primary identifier for every 5 cures and at least two
// links per cure, so that 500,000 cures make a group of 100,000 identifiers and 1,000,000 links.
TEST_F(SampleDatabaseTest, LargeDatabaseHasTheRequestedSize) {
  write_model(large_database_model(600), Contents::kWithLocalRecords);
  for (const char* bg : {"BG1", "BG2"}) {
    EXPECT_EQ(read_table(std::string("CUR") + bg + "EN").size(), 600u);
    std::set<std::string> primaries;
    for (const Row& r : read_table(std::string("PRDID") + bg)) primaries.insert(r[0]);
    // A primary may stand in several pairs, so distinct ones are counted: 600 / 5 = 120. The links
    // must reach 600 * 2 = 1200.
    EXPECT_EQ(primaries.size(), 120u);
    EXPECT_GE(read_table(std::string("SCD") + bg + "EN").size(), 1200u);
    check_consistency(bg);
  }
}

}  // namespace
}  // namespace sample
