/*
 * These tests run the change-log functions on small fixture tables and compare whole tables
 * afterwards, so a stamp on a wrong row shows as well as a missing one. Marking and looking up are
 * called directly, while the recomputing is reached through unhook_record, which removes a link
 * first. In the expected change-log rows the first two values are the primary and secondary
 * identifier, and the last four are P_DATE, S_DATE, P_LOCAL and S_LOCAL. Messages gather in the
 * shared reporter_ as boxes and console lines, and the selection is shared too, so a test that
 * checks either between calls has to clear it first.
 */
#include "browser/writers/change_log.h"

#include <gtest/gtest.h>

#include "browser/writers/record_removal.h"
#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {
namespace {

class ChangeLogTest : public WriterTest {
 protected:
  // mark_identifier_changed runs inside a writer, which has opened the tables for writing.
  void mark(RecordKind kind, OptionalIdentifier primary, OptionalIdentifier secondary) {
    // The function under test never switches this flag itself, so the helper stands in for the
    // writer around it and puts the flag back for the reads that follow.
    ctx_.read_only_open = false;
    mark_identifier_changed(w(), kind, kGroup, kLanguage, primary, secondary);
    ctx_.read_only_open = true;
  }
};

// Each case gives the log before and after one stamp, run once for cures and once for
// informations.
TEST_F(ChangeLogTest, MarkStampsOrCreatesTheRowsOfTheIdentifier) {
  // P123 with 123 is here for the prefix case: a search that took the beginning of a key for a
  // match would find 123 when asked for 12.
  const std::vector<Row> pairs = {{"P1", "S1"}, {"P1", "S2"}, {"P2", "S3"}, {"P123", "123"}};
  struct Case {
    const char* name;
    int id_type_count;
    std::vector<Row> before;
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    std::vector<Row> after;
  };
  // The primary is passed in its stored, blank-filled form, while the secondaries below are passed
  // short; both have to reach the rows written as "P1" or "S9".
  const std::string p1 = padded("P1");
  // In the three-row case the row of P2 lies between rows of P1, so a loop that stops at the first
  // foreign row in stored order would miss the later ones. The old dates there are filled, half
  // filled and blank, and each P1 row still ends with both dates and "Y". An empty secondary
  // counts as none given, as the second case shows.
  const Case cases[] = {
      {"one type, primary without a row", 1, {}, p1, std::nullopt,
       {{"P1", "", "", "", kToday, "", "Y", ""}}},
      {"two types, primary without a row: one row per pair", 2, {}, p1, std::string(""),
       {{"P1", "S1", "", "", kToday, kToday, "Y", ""},
        {"P1", "S2", "", "", kToday, kToday, "Y", ""}}},
      {"two types, primary without pairs: no row", 2, {}, padded("P9"), std::nullopt, {}},
      {"secondary without a row", 2, {}, p1, std::string("S9"),
       {{"", "S9", "", "", "", kToday, "", "Y"}}},
      {"primary with three rows: all stamped, both dates",
       1,
       {{"P1", "S1", "A", "", kEarlier, "", " ", " "},
        {"P2", "S3", "", "", kEarlier, kEarlier, "", ""},
        {"P1", "S2", "", "", "", kEarlier, "", ""},
        {"P1", "", "", "", "", "", "", ""}},
       p1, std::nullopt,
       {{"P1", "S1", "A", "", kToday, kToday, "Y", ""},
        {"P2", "S3", "", "", kEarlier, kEarlier, "", ""},
        {"P1", "S2", "", "", kToday, kToday, "Y", ""},
        {"P1", "", "", "", kToday, kToday, "Y", ""}}},
      {"secondary with two rows: only the first stamped",
       2,
       {{"P1", "S1", "", "", kEarlier, kEarlier, "", ""},
        {"P2", "S1", "", "", kEarlier, kEarlier, "", ""}},
       std::nullopt, std::string("S1"),
       {{"P1", "S1", "", "", kEarlier, kToday, "", "Y"},
        {"P2", "S1", "", "", kEarlier, kEarlier, "", ""}}},
      {"secondary 12 beside 123: a row of its own",
       2,
       {{"P123", "123", "", "", kEarlier, kEarlier, "", ""}},
       std::nullopt, std::string("12"),
       {{"P123", "123", "", "", kEarlier, kEarlier, "", ""},
        {"", "12", "", "", "", kToday, "", "Y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
      SCOPED_TRACE(static_cast<int>(kind));
      // A new directory for each kind keeps the rows of the run before out of the comparison.
      fixture::TempDatabaseDir dir;
      selection.id_type_count = c.id_type_count;
      write_group({{"PRDID", pairs}, {kind == RecordKind::kCure ? "PIC" : "PII", c.before}});
      mark(kind, c.primary, c.secondary);
      EXPECT_EQ(rows(kind == RecordKind::kCure ? db::kPic : db::kPii), c.after);
      // The log of the other kind must stay empty, which catches a stamp sent to the wrong table.
      EXPECT_TRUE(rows(kind == RecordKind::kCure ? db::kPii : db::kPic).empty());
      expect_tags_consistent();
    }
  }
  EXPECT_TRUE(reporter_.boxes.empty());
}

// Cures of the fixture: two central ones with change dates, a local one, a central one without
// date, and the links of P1 (primary, pairs S1 and S2) and of the secondary S7.
GroupRows unhook_fixture() {
  // The log starts with today's date and "Y" on nearly every side, even for S7, whose two cures
  // are both central. A recomputed side therefore differs visibly from an untouched one. By its
  // links P1 should come to 20250601 with a local cure, and S7 to 20250401 without one.
  return {
      {"PRDID", {{"P1", "S1"}, {"P1", "S2"}, {"P2", "S7"}}},
      {"CUR",
       {{"000100", "central", "", "20250301"},
        {"000101", "no date", "", ""},
        {"900001", "local", "", "20250601", "A"},
        {"000102", "central", "", "20250401"}}},
      {"SCD",
       {{"P1", "A", "0001", "000100", "", ""},
        {"P1", "A", "0001", "900001", "", ""},
        {"S7", "A", "0001", "000101", "", ""},
        {"S7", "A", "0001", "000102", "", ""},
        {"P2", "A", "0001", "000100", "", ""}}},
      {"PIC",
       {{"P1", "S1", "", "", kToday, kToday, "Y", ""},
        {"P1", "S2", "", "", kToday, kToday, "Y", ""},
        {"P2", "S7", "", "", kToday, kToday, "Y", "Y"}}},
  };
}

// Each case removes one or two links and then checks both the log and the links left, since the
// log has to follow from those links alone.
TEST_F(ChangeLogTest, UnhookRecomputesTheRowsFromTheLinksLeft) {
  struct Case {
    const char* name;
    int id_type_count;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> unlinks;
    std::vector<std::string> numbers;
    std::vector<Row> change_log;
    std::vector<Row> links;
  };
  const std::string p1 = padded("P1");
  // In the first case P1 loses 900001 and keeps 000100, so its date falls from 20250601 to
  // 20250301 and its flag is blanked. In the second it keeps 900001, so "Y" stays, and with one
  // identifier type S_DATE keeps today's value. In the last, S7 keeps only 000101, which has no
  // date: S_DATE turns blank while the P1 links and the primary side of the row are left as they
  // were.
  const Case cases[] = {
      {"the local link goes: date back to the central cure, flag blanked, both dates",
       2, {{p1, std::string("")}}, {"900001"},
       {{"P1", "S1", "", "", "20250301", "20250301", "", ""},
        {"P1", "S2", "", "", "20250301", "20250301", "", ""},
        {"P2", "S7", "", "", kToday, kToday, "Y", "Y"}},
       {{"P1", "A", "0001", "000100", "", ""}, {"S7", "A", "0001", "000101", "", ""},
        {"S7", "A", "0001", "000102", "", ""}, {"P2", "A", "0001", "000100", "", ""}}},
      {"one identifier type: only P_DATE", 1, {{p1, std::nullopt}}, {"000100"},
       {{"P1", "S1", "", "", "20250601", kToday, "Y", ""},
        {"P1", "S2", "", "", "20250601", kToday, "Y", ""},
        {"P2", "S7", "", "", kToday, kToday, "Y", "Y"}},
       {{"P1", "A", "0001", "900001", "", ""}, {"S7", "A", "0001", "000101", "", ""},
        {"S7", "A", "0001", "000102", "", ""}, {"P2", "A", "0001", "000100", "", ""}}},
      {"the last links go: every row of the identifier deleted with its pair", 2,
       {{p1, std::nullopt}, {p1, std::nullopt}}, {"000100", "900001"},
       {{"P2", "S7", "", "", kToday, kToday, "Y", "Y"}},
       {{"S7", "A", "0001", "000101", "", ""}, {"S7", "A", "0001", "000102", "", ""},
        {"P2", "A", "0001", "000100", "", ""}}},
      {"secondary side: S_DATE and S_LOCAL only; the newest left has a blank date", 2,
       {{std::nullopt, std::string("S7")}}, {"000102"},
       {{"P1", "S1", "", "", kToday, kToday, "Y", ""},
        {"P1", "S2", "", "", kToday, kToday, "Y", ""},
        {"P2", "S7", "", "", kToday, "", "Y", ""}},
       {{"P1", "A", "0001", "000100", "", ""}, {"P1", "A", "0001", "900001", "", ""},
        {"S7", "A", "0001", "000101", "", ""}, {"P2", "A", "0001", "000100", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    selection.id_type_count = c.id_type_count;
    write_group(unhook_fixture());
    // The two lists run in step: numbers[i] is the record unhooked from the identifier in
    // unlinks[i], so a case needs as many of one as of the other.
    for (std::size_t i = 0; i < c.unlinks.size(); ++i) {
      unhook_record(w(), RecordKind::kCure, kGroup, kLanguage, c.unlinks[i].first,
                    c.unlinks[i].second, c.numbers[i]);
    }
    EXPECT_EQ(rows(db::kPic), c.change_log);
    EXPECT_EQ(rows(db::kScd), c.links);
    expect_tags_consistent();
  }
  EXPECT_TRUE(reporter_.boxes.empty());
  // Every link left points to a cure that exists, so the recomputing has nothing to put on the
  // console.
  EXPECT_TRUE(reporter_.console.empty());
}

// A link that cannot be found is reported but does not stop the recomputing, so the log is put
// right even when nothing was removed.
TEST_F(ChangeLogTest, UnhookOfAMissingLinkReportsItAndStillRecomputes) {
  selection.id_type_count = 2;
  GroupRows tables = unhook_fixture();
  tables["SCD"].push_back({"P1", "A", "0001", "000777"});  // its cure is missing
  write_group(tables);
  unhook_record(w(), RecordKind::kCure, kGroup, kLanguage, padded("P1"),
                std::nullopt, "000555");
  // The box shows the search key itself: the identifier filled to its stored width, then the
  // record number, then the table name with group and language.
  EXPECT_EQ(reporter_.boxes,
            std::vector<std::string>{"Seekval " + padded("P1") + "000555 not found in SCDTVEN\n"});
  EXPECT_EQ(reporter_.console,
            std::vector<std::string>{"CurInf_Id 000777 not found in cures/infos\n"});
  // The rows now follow the links P1 has: the local cure is the newest.
  EXPECT_EQ(rows(db::kPic)[0], (Row{"P1", "S1", "", "", "20250601", "20250601", "Y", ""}));
  // The five links of the fixture and the added one are all still there, as 000555 was never
  // linked to P1.
  EXPECT_EQ(rows(db::kScd).size(), 6u);
  expect_tags_consistent();

  // A missing link of an identifier that has no link at all: its rows go.
  reporter_.boxes.clear();
  // The secondary takes precedence, so the link sought is that of S7 with 000555, which does not
  // exist and gives the single box counted below. The second call names only P2 and finds its one
  // link.
  unhook_record(w(), RecordKind::kCure, kGroup, kLanguage, padded("P2"),
                std::string("S7"), "000555");
  unhook_record(w(), RecordKind::kCure, kGroup, kLanguage, padded("P2"),
                std::nullopt, "000100");
  EXPECT_EQ(reporter_.boxes.size(), 1u);
  // P2 has no link left: its row goes, although S7 of its pair still has links.
  EXPECT_EQ(rows(db::kPic),
            (std::vector<Row>{{"P1", "S1", "", "", "20250601", "20250601", "Y", ""},
                              {"P1", "S2", "", "", "20250601", "20250601", "Y", ""}}));
  expect_tags_consistent();
}

// The lookup tries the primary side first and must match a whole identifier.
TEST_F(ChangeLogTest, FindProductInLogSetsTheSideThatHoldsIt) {
  // P1 is the primary of the first row and the secondary of the second, which makes the order of
  // the two searches visible.
  write_group({{"PIC",
                {{"P1", "S1"}, {"P2", "P1"}, {"P3", "S3"}, {"P123", "123"}}}});
  struct Case {
    std::string identifier;
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    bool listed;
  };
  const Case cases[] = {
      {padded("P1"), padded("P1"), std::nullopt, true},  // primary and secondary: primary
      {padded("S3"), std::nullopt, padded("S3"), true},
      {padded("12"), std::nullopt, std::nullopt, false},  // only the beginning of 123
      {padded("P12"), std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    // The lookup leaves the side it does not set alone, so a value from the case before would
    // otherwise survive and spoil the comparison.
    selection.primary_id.reset();
    selection.secondary_id.reset();
    reporter_.console.clear();
    find_product_in_log(w(), kGroup, kLanguage, RecordKind::kCure, c.identifier);
    EXPECT_EQ(selection.primary_id, c.primary);
    EXPECT_EQ(selection.secondary_id, c.secondary);
    EXPECT_EQ(reporter_.console, c.listed ? std::vector<std::string>{}
                                          : std::vector<std::string>{"NON-LISTED PRODUCT-IDENTIFIER\n"});
  }
}

}  // namespace
}  // namespace vantor::testing
