// Runs tagsmith on databases without index files and checks what it writes: the console bytes,
// the exit status, which index files appear, and every key of every tag as Perl XBase's
// index_dump reads it, against the table's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/tag_table.h"
#include "database/testing/reference_layout.h"
#include "database/testing/run_program.h"
#include "database/testing/table_fixture.h"
#include "platform/dos/testing/temp_dir.h"
#include "tools/sample_database.h"

namespace {

using fixture::Row;

// The words of TEXT, split at blanks as the shell would split a plain command line.
std::vector<std::string> words(const std::string& text) {
  // Runs of blanks count as one and leading blanks yield nothing: " /x /V" gives two words, and an
  // empty text gives an empty argument list.
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// "Making indexes ..." is 18 characters long. Erasing it takes 18 backspaces to return to its
// start, 18 blanks to overwrite it and 18 backspaces to return again, so the next text starts in
// the same column.
const std::string kProgress = "Making indexes ..." + repeated('\b', 18) + repeated(' ', 18) + repeated('\b', 18);
const std::string kDone = kProgress + "Indexes made.\n";

std::set<std::string> index_files() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // The match is case-sensitive, so a file called caten.mdx is not listed. The size test keeps
    // the subtraction from wrapping on names shorter than four characters.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".MDX") names.insert(name);
  }
  return names;
}

// The lines index_dump must print for a tag: each record's key (its fields at full width, as
// stored) and record number, in key order, equal keys in record order; a tag that leaves
// duplicates out holds only the first record of each key.
std::vector<std::string> expected_entries(const std::string& table, const engine::TagDefinition& tag) {
  const std::vector<engine::FieldInfo> fields = fixture::read_field_list(table);
  std::vector<std::size_t> key_fields;
  std::string expression = tag.key_expression;
  // Splits the key expression at " + ". For "P_PRD_ID + S_PRD_ID" the first name ends at 8 and the
  // next starts at 11; no separator follows, so the end becomes 19 and the start 22, past the
  // text, which ends the loop.
  for (std::size_t start = 0; start < expression.size();) {
    std::size_t end = expression.find(" + ", start);
    if (end == std::string::npos) end = expression.size();
    const std::string name = expression.substr(start, end - start);
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == name; });
    EXPECT_NE(it, fields.end()) << name;
    key_fields.push_back(static_cast<std::size_t>(it - fields.begin()));
    start = end + 3;
  }
  std::vector<std::pair<std::string, std::size_t>> keys;
  std::size_t recno = 0;
  // The texts must keep their padding: a composite key joins fields at fixed widths, so trimmed
  // parts would give other keys and another order.
  for (const Row& row : fixture::read_table(table, fixture::Texts::kAsStored)) {
    std::string key;
    for (std::size_t f : key_fields) key += row[f];
    // Record numbers start at 1, hence the increment before use.
    keys.emplace_back(key, ++recno);
  }
  // Stability keeps equal keys in record order. Bytes compare as unsigned, so characters from 0x80
  // up sort after ASCII.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  std::vector<std::string> lines;
  std::string previous;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // With P_PRD_ID values M-2, M-1, M-2 and blank in records 1 to 4, the sorted order is 4, 2, 1,
    // 3. A tag that leaves duplicates out skips record 3, because its key equals that of record 1.
    // The test on i keeps the first key from being compared with the empty starting value.
    if (tag.duplicates == engine::kDuplicatesLeftOut && i > 0 && keys[i].first == previous) continue;
    previous = keys[i].first;
    lines.push_back(keys[i].first + " " + std::to_string(keys[i].second));
  }
  return lines;
}

std::vector<std::string> dumped_entries(const std::string& index_file, const std::string& tag) {
  // A failed dump is reported with the file and tag, and the comparison in the caller still runs
  // on whatever was printed.
  const fixture::ProgramRun dump = fixture::run_program("index_dump", {index_file, tag});
  EXPECT_EQ(dump.status, 0) << index_file << " " << tag;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < dump.out.size();) {
    std::size_t end = dump.out.find('\n', start);
    // A last line without a newline still counts, and empty output gives no lines, which is what
    // an empty table must yield.
    if (end == std::string::npos) end = dump.out.size();
    lines.push_back(dump.out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Checks every tag of every index file of the groups against the records.
void check_every_tag(const std::vector<std::string>& groups) {
  // The table name is worked out once and serves both sides: with .MDX added it names the index
  // file to dump, and by itself the table whose records give the expected keys.
  const auto check = [](const db::IndexedFamily& indexed, const std::string& bg) {
    const std::string table = db::table_name(indexed.family, bg, "EN");
    for (const engine::TagDefinition& tag : db::tag_definitions(indexed, bg, "EN")) {
      SCOPED_TRACE(table + " " + tag.name);
      EXPECT_EQ(dumped_entries(table + ".MDX", tag.name), expected_entries(table, tag));
    }
  };
  // The category table is shared by all groups, so it is checked once and without a group code.
  check(db::kCategoryIndex, "");
  for (const std::string& bg : groups) {
    for (const db::IndexedFamily& indexed : db::kGroupIndexes) check(indexed, bg);
  }
}

// The full set is one category file plus nine for each group, so two groups give 19 names.
std::set<std::string> all_index_files(const std::vector<std::string>& groups) {
  std::set<std::string> names{"CATEN.MDX"};
  for (const std::string& bg : groups) {
    for (const db::IndexedFamily& indexed : db::kGroupIndexes) names.insert(db::table_name(indexed.family, bg, "EN") + ".MDX");
  }
  return names;
}

// A small database with duplicate keys, blank keys and a group code stored with a trailing blank.
void write_fixture_database() {
  // The file names below use the bare code TV, so the program has to drop the trailing blank of
  // "TV " to find them.
  fixture::write_table("BGS", fixture::kBgsFields, std::vector<Row>{{"Television sets", "TV "}, {"Dishwashers", "DSH"}});
  fixture::write_table("CATEN", fixture::kCatFields, std::vector<Row>{{"B", "Picture"}, {"A", "Power"}, {"C", "Sound"}});
  for (const std::string bg : {"TV", "DSH"}) {
    // M-2 occurs twice and one P_PRD_ID is blank, which makes the tag that leaves duplicates out
    // differ from the tag that keeps them. Rows may be shorter than the field list; the fields
    // left over stay blank.
    fixture::write_table("PRDID" + bg, fixture::kPrdidFields,
                         std::vector<Row>{{"M-2", "C-1"}, {"M-1", "C-1"}, {"M-2", "C-2"}, {"", "C-3"}});
    fixture::write_table("PIC" + bg + "EN", fixture::kChangeRecordFields,
                         std::vector<Row>{{"M-2", "C-1", "A"}, {"", "C-3", "", "B"}, {"M-2", "C-2", "A"}});
    fixture::write_table("PII" + bg + "EN", fixture::kChangeRecordFields, std::vector<Row>{{"M-1", "", "A"}});
    fixture::write_table("SCD" + bg + "EN", fixture::kScdFields,
                         std::vector<Row>{{"M-2", "A", "0010", "100002"}, {"M-1", "B", "0010", "100001"},
                                          {"C-3", "A", "0010", "100002"}});
    fixture::write_table("SYM" + bg + "EN", fixture::kSymFields,
                         std::vector<Row>{{"0010", "B", "No picture"}, {"0010", "A", "Dead"}, {"901", "A", "Local"}});
    fixture::write_table("INF" + bg + "EN", fixture::kInfFields,
                         std::vector<Row>{{"900001", "Note", "A", "20250110", "A"}, {"100001", "Menu", "A", "", ""}});
    fixture::write_table("IND" + bg + "EN", fixture::kIndFields,
                         std::vector<Row>{{"M-1", "100001"}, {"M-1", "900001"}});
    fixture::write_table("RST" + bg + "EN", fixture::kRstFields, std::vector<Row>{{"100002", "Only early sets"}});
    fixture::write_table("CUR" + bg + "EN", fixture::kCurFields,
                         std::vector<Row>{{"100002", "Replace the fuse.", "A", "20240101", ""},
                                          {"100001", "Reseat the cable.", "A", "", "E"}});
  }
}

TEST(TagsmithTest, CreatesEveryIndexFileOfAFixtureDatabase) {
  fixture::TempDatabaseDir dir;
  write_fixture_database();
  const fixture::ProgramRun result = fixture::run_program(TAGSMITH);
  EXPECT_EQ(result.out, kDone);
  EXPECT_EQ(result.status, 0);
  // The set comparison catches an unexpected index file as well as a missing one.
  EXPECT_EQ(index_files(), all_index_files({"TV", "DSH"}));
  check_every_tag({"TV", "DSH"});
}

TEST(TagsmithTest, CreatesEveryIndexFileOfTheSampleDatabase) {
  fixture::TempDatabaseDir dir;
  sample::write_model(sample::sample_database_model(), sample::Contents::kWithLocalRecords);
  const fixture::ProgramRun result = fixture::run_program(TAGSMITH);
  EXPECT_EQ(result.out, kDone);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(index_files(), all_index_files({"TV", "WM", "DSH"}));
  check_every_tag({"TV", "WM", "DSH"});
}

TEST(TagsmithTest, ExistingIndexFilesAreLeftAlone) {
  struct Case {
    const char* existing;
    std::set<std::string> created;
  };
  // The first case puts the category index file there under a lower-case name, which must still
  // stop the run from creating anything. The second has one group index file, so only that one is
  // passed over.
  std::set<std::string> all_but_prdid = all_index_files({"TV", "DSH"});
  all_but_prdid.erase("PRDIDTV.MDX");
  const Case cases[] = {
      {"caten.mdx", {}},
      {"PRDIDTV.MDX", all_but_prdid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    fixture::TempDatabaseDir dir;
    write_fixture_database();
    dos::testing::write_file(c.existing, "kept as it is");
    const fixture::ProgramRun result = fixture::run_program(TAGSMITH);
    EXPECT_EQ(result.out, kDone);
    EXPECT_EQ(result.status, 0);
    std::set<std::string> created = index_files();
    // This takes out PRDIDTV.MDX; for caten.mdx it changes nothing, since index_files lists only
    // upper-case endings.
    created.erase(c.existing);
    EXPECT_EQ(created, c.created);
    // The content is not a valid index, so both opening it for use and rebuilding it would show,
    // either in the exit status or here.
    EXPECT_EQ(dos::testing::read_file(c.existing), "kept as it is");
  }
}

// What a writer killed amid its changes leaves: a record PRDIDTV.MDX never got, and the file
// marked as being written with a torn tag. The run makes it current and creates nothing.
TEST(TagsmithTest, MakesCurrentAnIndexFileAKilledWriterLeft) {
  fixture::TempDatabaseDir dir;
  write_fixture_database();
  // A complete first run puts CATEN.MDX in place, so the second run has nothing to create and any
  // change to PRDIDTV.MDX comes from the step that makes marked files current.
  ASSERT_EQ(fixture::run_program(TAGSMITH).status, 0);
  std::filesystem::remove("PRDIDTV.DBF");
  // The table is written again with a fifth record, and without tags, so PRDIDTV.MDX still holds
  // the four old keys. Once it is current, M-0 must stand between the blank key and M-1.
  fixture::write_table("PRDIDTV", fixture::kPrdidFields,
                       std::vector<Row>{{"M-2", "C-1"}, {"M-1", "C-1"}, {"M-2", "C-2"}, {"", "C-3"}, {"M-0", "C-4"}});
  fixture::leave_index_being_written("PRDIDTV");
  const fixture::ProgramRun result = fixture::run_program(TAGSMITH);
  EXPECT_EQ(result.out, kDone);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(index_files(), all_index_files({"TV", "DSH"}));
  EXPECT_FALSE(engine::index_marked_being_written("PRDIDTV"));
  // Reading every key back shows that both the torn tag and the absent record were put right, not
  // merely that the mark was cleared.
  check_every_tag({"TV", "DSH"});
}

TEST(TagsmithTest, EngineErrorStillEndsTheRunButNotWithSuccess) {
  fixture::TempDatabaseDir dir;
  write_fixture_database();
  // With the table out of reach under another name, making its index files fails when the run gets
  // to SYM of the second group.
  std::filesystem::rename("SYMDSHEN.DBF", "SYMDSHEN.AWAY");
  const fixture::ProgramRun result = fixture::run_program(TAGSMITH);
  EXPECT_EQ(result.out, kDone);
  // The console text is the same as after success, so only the exit status, the low byte of the
  // engine's error code, tells the caller of the failure.
  EXPECT_EQ(result.status, 196);
  // The category index file, which says that nothing is left to make, is not made.
  std::set<std::string> expected = all_index_files({"TV"});
  expected.erase("CATEN.MDX");
  // TV is finished with nine files. DSH gets the four families that come before SYM in
  // kGroupIndexes, which makes 13 in all.
  for (const char* name : {"PICDSHEN.MDX", "PIIDSHEN.MDX", "SCDDSHEN.MDX", "PRDIDDSH.MDX"}) expected.insert(name);
  EXPECT_EQ(index_files(), expected);

  // Once the table is back, the next run makes what is missing.
  std::filesystem::rename("SYMDSHEN.AWAY", "SYMDSHEN.DBF");
  // Because CATEN.MDX is absent, this run does not stop early. It adds the six files still
  // missing: SYM, INF, IND, RST and CUR of DSH, and CATEN.MDX itself.
  const fixture::ProgramRun second = fixture::run_program(TAGSMITH);
  EXPECT_EQ(second.out, kDone);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(index_files(), all_index_files({"TV", "DSH"}));
}

TEST(TagsmithTest, ArgumentsAndMissingCategoryTable) {
  struct Case {
    std::string arguments;
    bool database;
    std::string out;
    int status;
  };
  // The first word decides: one that starts with /V or /v prints the version, while others, with
  // or without a slash, print the usage even when /V follows. In the last case the progress text
  // is not erased but ends its line before the message.
  const Case cases[] = {
      {" /V", true, "Tagsmith V1.0.1\n", 0},
      {" /verbose", true, "Tagsmith V1.0.1\n", 0},
      {" /x", true, "Usage: tagsmith [/V]\n", 0},
      {" V", true, "Usage: tagsmith [/V]\n", 0},
      {" /x /V", true, "Usage: tagsmith [/V]\n", 0},
      {"", false, "Making indexes ...\nNo category table (cat*.dbf) in the current directory\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    fixture::TempDatabaseDir dir;
    if (c.database) write_fixture_database();
    const fixture::ProgramRun result = fixture::run_program(TAGSMITH, words(c.arguments));
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
    // Most cases have a complete database without index files, so an empty set shows that the
    // program ended before making one.
    EXPECT_EQ(index_files(), std::set<std::string>{});
  }
}

}  // namespace
