/*
 * Runs the list builders against small tables written for each test. A test writes its rows with
 * write_indexed_table, sets the global selection, starts a new UI list and calls a builder, then
 * compares the texts, the data and often the returned width. Builders append to whatever list is
 * current, so the table-driven cases need ui_list_new before each call. The selection also
 * outlives a case, which is why the loops set it again or reset it whole. The last tests cover the
 * two text helpers without any table.
 */
#include "browser/identifier_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/testing/core_test_support.h"

namespace vantor {
namespace {

using testing::CoreTest;
using testing::kOld;
using testing::kRecent;
using testing::kSelectionDays;
using testing::padded;
using testing::write_indexed_table;

// Change-record rows: P_PRD_ID, S_PRD_ID, P_CLASS, S_CLASS, P_DATE, S_DATE, P_LOCAL, S_LOCAL.
fixture::Row change_row(std::string primary, std::string secondary, std::string p_class,
                        std::string s_class, std::string p_date, std::string s_date,
                        std::string p_local, std::string s_local) {
  // The order must stay that of the field positions 1 to 8 which the builders use to read the
  // records.
  return {primary, secondary, p_class, s_class, p_date, s_date, p_local, s_local};
}

// Adds nothing to CoreTest; it gives this suite a name of its own.
class IdentifierListsTest : public CoreTest {};

// Without a date the view keeps LOCAL1 for its flag and CLASSA, OLDA and BAD-DATE for their class.
// TWICE fails on its first record, and the record without a primary is dropped although it is
// local. With a date, CLASSA (blank), OLDA (too old) and BAD-DATE (month 13) go as well.
TEST_F(IdentifierListsTest, PrimaryIdentifiersByKindAndDate) {
  write_indexed_table(db::kPic, fixture::kChangeRecordFields,
                      {
                          change_row("LOCAL1", "", "B", "", kRecent, "", "Y", ""),
                          change_row("CLASSA", "", "A", "", "", "", "", ""),
                          // Two records of one identifier: the unique tag holds the first.
                          change_row("TWICE", "", "B", "", kRecent, "", "", ""),
                          change_row("TWICE", "", "A", "", kRecent, "", "Y", ""),
                          change_row("OLDA", "", "A", "", kOld, "", "", ""),
                          change_row("", "", "A", "", kRecent, "", "Y", ""),
                          change_row("BAD-DATE", "", "A", "", "20241340", "", "", ""),
                      });
  struct Case {
    const char* name;
    ListKind kind;
    bool dated;  // a selection date kSelectionDays from today
    // Stored as given, unless dated is set. The value -1 is not above 0, so the date filter stays
    // off.
    int32_t date_day;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"view", ListKind::kView, false, 0, {"BAD-DATE", "CLASSA", "LOCAL1", "OLDA"}},
      {"edit: local only", ListKind::kEdit, false, 0, {"LOCAL1"}},
      {"view from a date", ListKind::kView, true, 0, {"LOCAL1"}},
      {"a date of no calendar day filters nothing", ListKind::kView, false, -1,
       {"BAD-DATE", "CLASSA", "LOCAL1", "OLDA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selection.command = CommandCode::kCureView;
    // Comes before set_selection_date, which would otherwise have its day overwritten.
    selection.date_day = c.date_day;
    if (c.dated) set_selection_date(kSelectionDays);
    ui::ui_list_new();
    const int widest = list_primary_identifiers(ctx_, c.kind, testing::kGroup, testing::kLanguage);
    EXPECT_EQ(texts(), c.texts);
    std::vector<std::string> data;
    std::size_t longest = 0;
    for (const std::string& text : c.texts) {
      // The data keeps the stored, blank-padded form, while the width counts the trimmed text:
      // BAD-DATE gives 8 in the view.
      data.push_back(padded(text));
      longest = std::max(longest, text.size());
    }
    EXPECT_EQ(data_texts(), data);
    EXPECT_EQ(widest, static_cast<int>(longest));
  }
}

// Both families hold one record that passes on class A, so the identifier that appears tells which
// table was read.
TEST_F(IdentifierListsTest, CommandChoosesCureOrInformationRecords) {
  write_indexed_table(db::kPic, fixture::kChangeRecordFields,
                      {change_row("CURE-ID", "CURE-SEC", "A", "A", "", "", "", "")});
  write_indexed_table(db::kPii, fixture::kChangeRecordFields,
                      {change_row("INFO-ID", "INFO-SEC", "A", "A", "", "", "", "")});
  // Stays empty, but has to exist: list_secondary_identifiers opens PRDID even when no record
  // needs a pair, and a missing table would end the program.
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {});
  struct Case {
    CommandCode command;
    const char* primary;
    const char* secondary;
  };
  const Case cases[] = {
      {CommandCode::kCureView, "CURE-ID", "CURE-SEC"},
      {CommandCode::kEditCures, "CURE-ID", "CURE-SEC"},
      {CommandCode::kInfoView, "INFO-ID", "INFO-SEC"},
      {CommandCode::kEditInfos, "INFO-ID", "INFO-SEC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    selection.command = c.command;
    ui::ui_list_new();
    list_primary_identifiers(ctx_, ListKind::kView, testing::kGroup, testing::kLanguage);
    EXPECT_EQ(texts(), std::vector<std::string>{c.primary});
    // Without a fresh list the primary found above would still stand in front of the secondary.
    ui::ui_list_new();
    list_secondary_identifiers(ctx_, ListKind::kView, testing::kGroup, testing::kLanguage);
    EXPECT_EQ(texts(), std::vector<std::string>{c.secondary});
  }
}

// The view lists S1 twice, for P1 (local) and P6 (class A), S2 through its pair and S4 for its
// local primary. S5 fails because only its primary has class A, and P7 has no secondary to show.
// Editing leaves the local S1 of P1. With a date, the undated record of P6 and the old one of S4
// drop out.
TEST_F(IdentifierListsTest, SecondaryIdentifiersWithTheirPrimaries) {
  write_indexed_table(db::kPic, fixture::kChangeRecordFields,
                      {
                          change_row("P1", "S1", "B", "B", "", kRecent, "", "Y"),
                          // A secondary alone takes the primary its pair gives ...
                          change_row("", "S2", "", "A", "", kRecent, "", ""),
                          // ... and is left out when there is no pair.
                          change_row("", "S3", "", "A", "", kRecent, "", ""),
                          change_row("P4", "S4", "B", "B", "", kOld, "Y", ""),
                          change_row("P5", "S5", "A", "B", "", kRecent, "", ""),
                          // A secondary of several records is listed for each.
                          change_row("P6", "S1", "B", "A", "", "", "", ""),
                          change_row("P7", "", "A", "A", "", kRecent, "Y", "Y"),
                      });
  // S3X stands next to where S3 would be, so a lookup that took the neighbour would wrongly list
  // S3 with P8.
  write_indexed_table(db::kPrdid, fixture::kPrdidFields,
                      {{"P1", "S1"}, {"P2", "S2"}, {"P4", "S4"}, {"P6", "S1"}, {"P8", "S3X"}});
  struct Case {
    const char* name;
    ListKind kind;
    bool dated;
    std::vector<std::string> texts;
    std::vector<std::string> primaries;
  };
  const Case cases[] = {
      {"view", ListKind::kView, false, {"S1", "S1", "S2", "S4"}, {"P1", "P6", "P2", "P4"}},
      {"edit: local secondaries only", ListKind::kEdit, false, {"S1"}, {"P1"}},
      {"view from a date", ListKind::kView, true, {"S1", "S2"}, {"P1", "P2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the date left by an earlier case; the command has to be set again afterwards.
    selection = Selection{};
    selection.command = CommandCode::kCureView;
    if (c.dated) set_selection_date(kSelectionDays);
    ui::ui_list_new();
    const int widest = list_secondary_identifiers(ctx_, c.kind, testing::kGroup, testing::kLanguage);
    EXPECT_EQ(texts(), c.texts);
    std::vector<std::string> data;
    for (const std::string& primary : c.primaries) data.push_back(padded(primary));
    EXPECT_EQ(data_texts(), data);
    EXPECT_EQ(widest, 2);
  }
}

// P1 has two pairs, so it appears once among the primaries and twice among the secondaries. The
// pair without a primary is kept and sorts first as an empty text. The selection is not set, since
// neither builder reads it.
TEST_F(IdentifierListsTest, EveryIdentifierOfTheGroup) {
  write_indexed_table(db::kPrdid, fixture::kPrdidFields,
                      {{"P3", "S1"}, {"P1", "S9"}, {"P1", "SECOND-OF-P1"}, {"P2", ""}, {"", "S7"},
                       {"LONGEST-PRIMARY", "S1"}});
  struct Case {
    const char* name;
    // Both builders share this signature, so one loop can run them.
    int (*build)(engine::EngineContext&, std::string_view);
    std::vector<std::string> texts;
    std::vector<std::string> primaries;
    int widest;
  };
  const Case cases[] = {
      {"primaries, once each", list_all_primary_identifiers,
       {"", "LONGEST-PRIMARY", "P1", "P2", "P3"}, {"", "LONGEST-PRIMARY", "P1", "P2", "P3"}, 15},
      {"secondaries, one per pair, blank ones first", list_all_secondary_identifiers,
       {"", "S1", "S1", "S7", "S9", "SECOND-OF-P1"}, {"P2", "P3", "LONGEST-PRIMARY", "", "P1", "P1"},
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ui_list_new();
    EXPECT_EQ(c.build(ctx_, testing::kGroup), c.widest);
    EXPECT_EQ(texts(), c.texts);
    std::vector<std::string> data;
    for (const std::string& primary : c.primaries) data.push_back(padded(primary));
    EXPECT_EQ(data_texts(), data);
  }
}

// P2 is reached in the first pass through S2 and again in the second by its own record, yet is
// listed once. Class B adds P4 directly and P5 through S5, while P7 of class C stays out. The date
// removes P6. Sorting by bytes would put p3 last; ignoring case puts it between P2 and P4.
TEST_F(IdentifierListsTest, PrintSelectionByClass) {
  const std::vector<fixture::Row> rows = {
      change_row("", "S2", "", "A", "", kRecent, "", ""),   // reaches P2 through its pair
      change_row("", "S9", "", "A", "", kRecent, "", ""),   // no pair: left out
      change_row("", "S5", "", "B", "", kRecent, "", ""),   // class above A
      change_row("P2", "", "A", "", kRecent, "", "", ""),   // P2 once only
      change_row("p3", "", " ", "", kRecent, "", "", ""),   // a blank class is below A
      change_row("P4", "", "B", "", kRecent, "", "", ""),
      change_row("P6", "", "A", "", kOld, "", "", ""),
      change_row("P7", "", "C", "", kRecent, "", "", ""),
  };
  write_indexed_table(db::kPii, fixture::kChangeRecordFields, rows);
  // This identifier is missing from the information records, so it shows up only if the print
  // command switches tables.
  write_indexed_table(db::kPic, fixture::kChangeRecordFields,
                      {change_row("CURE-ONLY", "", "A", "", "", "", "", "")});
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {{"P2", "S2"}, {"P5", "S5"}});
  struct Case {
    const char* name;
    CommandCode command;
    const char* user_class;
    bool dated;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"class A", CommandCode::kPrintInfos, "A", false, {"P2", "p3", "P6"}},
      {"class B", CommandCode::kPrintInfos, "B", false, {"P2", "p3", "P4", "P5", "P6"}},
      {"class A from a date", CommandCode::kPrintInfos, "A", true, {"P2", "p3"}},
      {"cure records", CommandCode::kPrintCures, "A", false, {"CURE-ONLY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selection = Selection{};
    selection.command = c.command;
    if (c.dated) set_selection_date(kSelectionDays);
    ui::ui_list_new();
    list_class_identifiers(ctx_, testing::kGroup, testing::kLanguage, c.user_class);
    EXPECT_EQ(texts(), c.texts);
    EXPECT_EQ(data_texts(), c.texts);  // text and data are the trimmed primary
  }
}

// An empty walk has to return 0 rather than fail. The calls share one list, so the count at the
// end covers them all.
TEST_F(IdentifierListsTest, EmptyTablesGiveEmptyLists) {
  write_indexed_table(db::kPic, fixture::kChangeRecordFields, {});
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {});
  selection.command = CommandCode::kCureView;
  EXPECT_EQ(list_primary_identifiers(ctx_, ListKind::kView, testing::kGroup, testing::kLanguage), 0);
  EXPECT_EQ(list_secondary_identifiers(ctx_, ListKind::kView, testing::kGroup, testing::kLanguage), 0);
  EXPECT_EQ(list_all_primary_identifiers(ctx_, testing::kGroup), 0);
  EXPECT_EQ(ui::ui_list_count(), 0u);
}

TEST_F(IdentifierListsTest, ListContainsKeyComparesWholeDataTexts) {
  ui::ui_list_append("first", std::string("A  "));
  ui::ui_list_append("second", std::string("0001"));
  struct Case {
    const char* key;
    bool found;
  };
  // The key "A" fails for want of the trailing blanks, "a  " for its case, and "first" because it
  // is an entry's text, not its data.
  const Case cases[] = {{"A  ", true}, {"0001", true}, {"A", false}, {"a  ", false},
                        {"0001 ", false}, {"first", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(list_contains_key(c.key), c.found);
  }
}

TEST(IsBlankText, OnlyBlanksCount) {
  struct Case {
    const char* text;
    bool blank;
  };
  // A tab or a line feed makes a text count as not blank, even after leading blanks.
  const Case cases[] = {{"", true}, {"    ", true}, {" x ", false}, {"\t", false}, {"  \n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_blank_text(c.text), c.blank);
  }
}

}  // namespace
}  // namespace vantor
