/*
 * Checks the disk fixtures by a round trip: each test enters a fresh directory, writes a table
 * there and compares what comes back with the rows it started from. Reading is checked through the
 * fixture's own functions and, for the index, through the engine directly, since row texts alone
 * do not show a tag's order. The directory object comes first in each of these tests because
 * tables are made in the current directory. The date helpers are tested without any table.
 */
#include "database/testing/table_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "database/testing/reference_layout.h"

namespace fixture {
namespace {

// One field of each kind the fixture treats differently. The widths 4, 8 and 5 decide where the
// first test's texts are cut and how many blanks pad them; the memo text is neither cut nor padded
// to its field's length of 10.
const std::vector<engine::FieldInfo> kFields = {
    {"CODE", 'C', 4, 0}, {"TEXT", 'M', 10, 0}, {"DAY", 'D', 8, 0}, {"NOTE", 'C', 5, 0}};

TEST(TableFixtureTest, RowsComeBackAsWritten) {
  TempDatabaseDir dir;
  // The second row gives "ABCDE" to a field 4 wide, so "ABCD" is expected back; the empty last row
  // must still produce a record.
  const std::vector<Row> rows = {
      {"A", "two\r\nlines", "20240309", "n  12"},
      {"ABCDE", ""},  // cut to the width; the fields not given stay blank
      {},
  };
  write_table("sample", kFields, rows);
  struct Case {
    Texts texts;
    std::vector<Row> expected;
  };
  const Case cases[] = {
      {Texts::kTrimmed,
       {{"A", "two\r\nlines", "20240309", "n  12"}, {"ABCD", "", "", ""}, {"", "", "", ""}}},
      {Texts::kAsStored,
       {{"A   ", "two\r\nlines", "20240309", "n  12"},
        {"ABCD", "", "        ", "     "},
        {"    ", "", "        ", "     "}}},
  };
  for (const Case& c : cases) {
    // The table was written as "sample", so reading "SAMPLE" also checks that the lookup ignores
    // case.
    EXPECT_EQ(read_table("SAMPLE", c.texts), c.expected);
  }
  const std::vector<engine::FieldInfo> fields = read_field_list("sample");
  ASSERT_EQ(fields.size(), kFields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, kFields[i].name);
    EXPECT_EQ(fields[i].type, kFields[i].type);
    EXPECT_EQ(fields[i].length, kFields[i].length);
  }
  EXPECT_TRUE(std::filesystem::exists("SAMPLE.DBT"));
}

TEST(TableFixtureTest, BrokenFixturesThrow) {
  TempDatabaseDir dir;
  write_table("BGS", kBgsFields, std::vector<Row>{{"Televisions", "TV"}});
  // Three texts are one more than the layout has fields, which must throw rather than drop the
  // last one.
  const std::vector<Row> too_wide = {{"a", "b", "c"}};
  EXPECT_THROW(write_table("OTHER", kBgsFields, too_wide), std::runtime_error);
  EXPECT_THROW(write_table("BGS", kBgsFields, {}), std::runtime_error);  // exists already
  EXPECT_THROW(read_table("MISSING"), std::runtime_error);
  // The refused second write passed no rows, so finding the first row here shows that it left the
  // existing table alone.
  EXPECT_EQ(read_table("BGS"), (std::vector<Row>{{"Televisions", "TV"}}));
}

TEST(TableFixtureTest, IndexFileWithTags) {
  TempDatabaseDir dir;
  const engine::TagDefinition tags[] = {{"BYCODE", "BG_CODE", "", engine::kDuplicatesKept, 0}};
  // The rows go in with WM before TV, so record order and tag order differ and the final check can
  // tell them apart.
  write_table("BGS", kBgsFields, std::vector<Row>{{"Washers", "WM"}, {"Televisions", "TV"}}, tags);
  // The tag orders the rows by code: TV comes first.
  engine::EngineContext ctx;
  engine::engine_init(ctx);
  engine::Table* table = engine::table_open(ctx, "BGS");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(engine::index_open(*table, ""), nullptr);
  // The tag was defined as "BYCODE"; the lower-case name must find it too.
  engine::Tag* tag = engine::tag_find(*table, "bycode");
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(engine::tag_select(*table, tag), engine::ResultCode::kSuccess);
  // The first record is taken in the order of the selected tag, so the selection has to come
  // before this call.
  ASSERT_EQ(engine::table_top(*table), engine::ResultCode::kSuccess);
  // Field numbers start at 1, so 2 is the code; the engine returns it at full width, with the
  // padding blank.
  EXPECT_EQ(engine::field_get_string(*engine::field_by_number(*table, 2)), "TV ");
  engine::engine_free(ctx);
}

TEST(TableFixtureTest, TempDatabaseDirIsCurrentAndGoesAway) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::path inside;
  {
    TempDatabaseDir dir;
    inside = dir.path();
    EXPECT_EQ(std::filesystem::current_path(), inside);
    EXPECT_TRUE(std::filesystem::is_empty(inside));
    // Leaves a file behind, so the destructor has to remove a directory that is not empty.
    write_table("BGS", kBgsFields, {});
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_FALSE(std::filesystem::exists(inside));
}

TEST(TableFixtureTest, DateTexts) {
  using namespace std::chrono;
  struct Case {
    year_month_day day;
    const char* text;
  };
  const Case cases[] = {{2024y / 3 / 9, "20240309"}, {1999y / 12 / 31, "19991231"}, {2000y / 2 / 29, "20000229"}};
  for (const Case& c : cases) EXPECT_EQ(date_text(c.day), c.text);
  // Days from today count by the calendar, over month and year ends.
  const auto day_of = [](const std::string& text) {
    // Converting to sys_days turns the date into a count of days, so subtracting two of them is
    // right across months of any length and leap years.
    return sys_days{year{std::stoi(text.substr(0, 4))} / std::stoi(text.substr(4, 2)) /
                    std::stoi(text.substr(6, 2))};
  };
  const std::string today = date_text_from_today(0);
  // From any starting day, -400 and 366 land in another year and -31 in another month.
  for (int offset : {-400, -31, -1, 1, 29, 366}) {
    EXPECT_EQ((day_of(date_text_from_today(offset)) - day_of(today)).count(), offset);
  }
}

}  // namespace
}  // namespace fixture
