/*
 * Checks the date conversion, the filling of the identifier-type list, the opening of a table with
 * its tag, and the settings that db_start makes. Apart from the date test, the tests work in a
 * temporary directory: they create it first, write the tables they need into it, and only then
 * start an engine context and call the code under test. Calls that are expected to end the program
 * run inside EXPECT_EXIT, so that their exit status can be compared while the test program itself
 * goes on.
 */
#include "database/table_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database.h"
#include "database/tag_table.h"
#include "database/testing/recording_reporter.h"
#include "database/testing/reference_layout.h"
#include "database/testing/table_fixture.h"
#include "platform/ui/list/ui_list.h"

namespace db {
namespace {

using fixture::RecordingReporter;

TEST(DateTextToDayTest, SelectionDates) {
  struct Case {
    std::optional<std::string_view> text;
    int32_t day;
  };
  const int32_t march_9 = engine::date_to_day_number("20240309");
  // Without this check a failed conversion (0 or -1) would become the expected value, and the
  // cases below could pass by comparing one failure with another.
  ASSERT_GT(march_9, 0);
  // Ten blanks pass the length check and reach the engine as eight blanks, which gives 0 and not
  // -1.
  const Case cases[] = {
      {std::nullopt, 0},
      {"2024-03-09", march_9},
      {"2024/03/09", march_9},  // only the digit positions count
      {"2024-03-09 and more", march_9},
      {"          ", 0},        // a blank date
      {"2024-13-01", -1},
      {"2024-02-30", -1},
      {"2024-03-0", -1},        // too short to hold a date
      {"", -1},
      {"1999-12-31", engine::date_to_day_number("19991231")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? std::string(*c.text) : "none");
    EXPECT_EQ(date_text_to_day(c.text), c.day);
  }
  EXPECT_EQ(date_text_to_day("2024-03-10") - march_9, 1);
}

// Gives each test a current UI list of its own, because load_identifier_types appends to whatever
// list is current and does not clear it.
class LoadIdentifierTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pops until the call no longer returns 0, so that lists left by earlier tests do not stay
    // beneath the new one.
    while (ui::ui_list_pop() == 0) {
    }
    ui::ui_list_new();
  }
  void TearDown() override { ui::ui_list_free(); }
};

TEST_F(LoadIdentifierTypesTest, EntriesSortedByLabelWithTheTypeCodeAsData) {
  struct Case {
    const char* what;
    std::vector<fixture::Row> rows;
    std::vector<std::pair<std::string, std::string>> entries;  // (text, data)
  };
  const Case cases[] = {
      {"one type", {{"P_PRD_ID", "Model"}}, {{"Model", "P_PRD_ID"}}},
      {"two types in label order", {{"S_PRD_ID", "Chassis"}, {"P_PRD_ID", "Model"}},
       {{"Chassis", "S_PRD_ID"}, {"Model", "P_PRD_ID"}}},
      {"two types in reverse order", {{"P_PRD_ID", "Model"}, {"S_PRD_ID", "Chassis"}},
       {{"Chassis", "S_PRD_ID"}, {"Model", "P_PRD_ID"}}},
      {"labels of either case", {{"P_PRD_ID", "variant"}, {"S_PRD_ID", "Model"}},
       {{"Model", "S_PRD_ID"}, {"variant", "P_PRD_ID"}}},
      {"no records", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDatabaseDir dir;
    fixture::write_table("IDTYPTV", fixture::kIdtypFields, c.rows);
    engine::EngineContext ctx;
    db_start(ctx);
    // Each case needs a new list; otherwise the entries of the case before would still be there
    // when this one is compared.
    ui::ui_list_new();
    load_identifier_types(ctx, "TV");
    std::vector<std::pair<std::string, std::string>> entries;
    // Walks the list from its first entry, so the comparison below covers the order of the entries
    // as well as their contents.
    for (ui::ListEntry* e = ui::ui_list_first(); e != nullptr; e = e->next) {
      // Ends the test here when an entry has no text data, before the next line dereferences the
      // pointer.
      ASSERT_NE(e->data_text(), nullptr);
      entries.emplace_back(e->text, *e->data_text());
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(db_close_all(ctx), 0);  // the table was closed again
  }
}

TEST_F(LoadIdentifierTypesTest, TypeCodeKeptAsStoredLabelTrimmed) {
  fixture::TempDatabaseDir dir;
  // The code field is 10 wide and "P_PRD_ID" has 8 characters, so the loaded data must end in two
  // blanks.
  const std::vector<engine::FieldInfo> wide = {{"ID_TYPE", 'C', 10, 0}, {"ID_LABEL", 'C', 12, 0}};
  // The label has 10 characters with its tab, in a field 12 wide. Trimming therefore has to remove
  // the tab as well as the padding to leave "Model No.".
  const std::vector<fixture::Row> rows = {{"P_PRD_ID", "Model No.\t"}};
  fixture::write_table("IDTYPABC", wide, rows);
  engine::EngineContext ctx;
  db_start(ctx);
  load_identifier_types(ctx, "ABC");
  ASSERT_EQ(ui::ui_list_count(), 1u);
  EXPECT_EQ(ui::ui_list_first()->text, "Model No.");
  EXPECT_EQ(*ui::ui_list_first()->data_text(), "P_PRD_ID  ");
}

TEST_F(LoadIdentifierTypesTest, MissingTableEndsWithStatus196) {
  fixture::TempDatabaseDir dir;
  const auto load_missing = [] {
    // Declared before the context, so it is destroyed after it and the pointer stored in the
    // context does not outlive the reporter.
    RecordingReporter reporter;
    engine::EngineContext ctx;
    ctx.reporter = &reporter;
    db_start(ctx);
    load_identifier_types(ctx, "XX");
  };
  EXPECT_EXIT(load_missing(), ::testing::ExitedWithCode(196), "");
}

// Writes CATEN and SYMTVEN with their index files.
void write_tagged_tables() {
  // "B" is written before "A" on purpose: the stored order and the tag's order then start with
  // different records, which shows whether the tag was selected.
  fixture::write_table("CATEN", fixture::kCatFields, std::vector<fixture::Row>{{"B", "Picture"}, {"A", "Power"}},
                       tag_definitions(kCategoryIndex, "", "EN"));
  // Position 4 follows from the list order PIC, PII, SCD, PRDID, SYM. The check on the next line
  // catches a reordered list before a table gets another family's tags.
  const IndexedFamily& sym = kGroupIndexes[4];
  ASSERT_EQ(sym.family.code, "SYM");
  fixture::write_table("SYMTVEN", fixture::kSymFields,
                       std::vector<fixture::Row>{{"0020", "B", "Lines"}, {"0010", "B", "Dark"}, {"0010", "A", "Dead"}},
                       tag_definitions(sym, "TV", "EN"));
}

TEST(OpenTableTaggedTest, OpensTheTableWithItsIndexAndTag) {
  struct Case {
    const char* family;
    const char* tag;
    const char* part1;
    const char* part2;
    std::string first_key;  // the first record in the tag's order: field 1 + field 2
  };
  // SYS sorts by CAT_ID, then SYMPTOM_ID. Of the three SYM records the one with category "A" comes
  // first, giving "0010A", while the first stored record would give "0020B".
  const Case cases[] = {
      {"CAT", "CAI", "", "EN", "A  Power"},
      {"SYM", "SYS", "TV", "EN", "0010A  "},
      {"sym", "sys", "TV", "EN", "0010A  "},  // names are case-blind
  };
  fixture::TempDatabaseDir dir;
  write_tagged_tables();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + c.part1 + c.part2);
    engine::EngineContext ctx;
    db_start(ctx);
    const TaggedTable opened = open_table_tagged(ctx, c.family, c.tag, c.part1, c.part2);
    ASSERT_NE(opened.table, nullptr);
    ASSERT_NE(opened.index, nullptr);
    ASSERT_EQ(engine::table_top(*opened.table), engine::ResultCode::kSuccess);
    std::string key(engine::field_get_string(*engine::field_by_number(*opened.table, 1)));
    // Five characters of field 2 are enough for "Power" in CATEN; in SYMTVEN the shorter category
    // field is taken whole.
    key += engine::field_get_string(*engine::field_by_number(*opened.table, 2)).substr(0, 5);
    EXPECT_EQ(key.substr(0, c.first_key.size()), c.first_key);
    EXPECT_EQ(db_close_all(ctx), 0);
  }
}

TEST(OpenTableTaggedTest, WhatIsMissingEndsTheProgramWithTheEngineCode) {
  struct Case {
    const char* what;
    const char* family;
    const char* tag;
    const char* part1;
    const char* part2;
    int status;
  };
  // The first three cases stop at successive steps of open_table_tagged: SYMWMEN was never
  // written, BGS was written without tags, and SYMXXEN opens with its index file but has no
  // SIDXXEN.
  const Case cases[] = {
      {"missing table", "SYM", "SYS", "WM", "EN", 196},
      {"missing index file", "BGS", "BGS", "", "", 196},
      {"missing tag", "SYM", "SID", "XX", "EN", engine::exit_status(engine::ResultCode::kTagName)},
      {"group code that is not a plain name part", "SYM", "SYS", "/TV", "EN", 196},
  };
  fixture::TempDatabaseDir dir;
  write_tagged_tables();
  fixture::write_table("BGS", fixture::kBgsFields, std::vector<fixture::Row>{{"Television sets", "TV"}});
  // SYMXXEN has an index file without the tag SIDXXEN.
  std::vector<engine::TagDefinition> only_sys = tag_definitions(kGroupIndexes[4], "XX", "EN");
  // The SYM tags are listed as SYS, then SID, so removing the last one leaves only SYSXXEN. This
  // depends on the order in kSymTags.
  only_sys.pop_back();
  fixture::write_table("SYMXXEN", fixture::kSymFields, std::vector<fixture::Row>{}, only_sys);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto open = [&] {
      RecordingReporter reporter;
      engine::EngineContext ctx;
      ctx.reporter = &reporter;
      db_start(ctx);
      static_cast<void>(open_table_tagged(ctx, c.family, c.tag, c.part1, c.part2));
    };
    // The exit ends only the child process of the death test, so the loop goes on and the tables
    // written once above serve all cases.
    EXPECT_EXIT(open(), ::testing::ExitedWithCode(c.status), "");
  }
}

TEST(DatabaseStartTest, EngineSettingsOfTheSystem) {
  fixture::TempDatabaseDir dir;
  fixture::write_table("BGS", fixture::kBgsFields, std::vector<fixture::Row>{{"Television sets", "TV"}});
  engine::EngineContext ctx;
  // Set to the opposite of what is expected, so that the check below passes only if db_start
  // itself changes it.
  ctx.read_only_open = false;
  db_start(ctx);
  EXPECT_FALSE(ctx.auto_index_open);
  EXPECT_TRUE(ctx.read_only_open);
  EXPECT_EQ(engine::error_code(ctx), engine::ResultCode::kSuccess);

  // Existing tables open read-only: a change is refused.
  RecordingReporter reporter;
  ctx.reporter = &reporter;
  engine::Table* bgs = engine::table_open(ctx, "BGS");
  ASSERT_NE(bgs, nullptr);
  EXPECT_TRUE(engine::is_error(engine::field_assign_string(*engine::field_by_number(*bgs, 2), "WM")));
  EXPECT_EQ(db_close_all(ctx), 0);
  // Read back from the file after the close, so a change that was held in memory and written late
  // would show here too.
  EXPECT_EQ(fixture::read_table("BGS")[0][1], "TV");
}

}  // namespace
}  // namespace db
