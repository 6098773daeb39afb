/*
 * Exercises the lookups and writers of link_writers.h, and two deletions of record_removal.h,
 * against small tables. Each test seeds tables with write_group, calls the functions, and compares
 * whole tables read back with rows, so row order and untouched rows count as much as the changed
 * ones. Where tags matter, expect_tags_consistent follows the writes. The reporter_ of the fixture
 * collects message boxes, which is how the failure cases are told from the silent ones. The seeded
 * keys overlap on purpose (P1, P12 and P123; the same symptom number under two categories), so
 * that a match on only part of a key would show.
 */
#include "browser/writers/link_writers.h"

#include <gtest/gtest.h>

#include "browser/writers/record_removal.h"
#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {
namespace {

class LinkWritersTest : public WriterTest {};

TEST_F(LinkWritersTest, LookupsFindOnlyWholeKeys) {
  // P123 and 123 are there so that P12 and 12 exist only as beginnings of stored identifiers. Each
  // cure link belongs to a different identifier, and cure 000101 has two restriction rows.
  write_group({
      {"PRDID", {{"P1", "S1"}, {"P123", "123"}, {"P2", ""}}},
      {"SCD", {{"P1", "A", "0001", "000100"}, {"S1", "A", "0001", "000101"}}},
      {"IND", {{"P1", "000200"}}},
      {"RST", {{"000100", "one"}, {"000101", "first"}, {"000101", "second"}}},
  });
  // One call of product_exists and its expected answer; nullopt stands for an identifier that is
  // not given, which is a different input from an empty one.
  struct ProductCase {
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    bool exists;
  };
  const ProductCase products[] = {
      {padded("P1"), std::string("S1"), true},
      {padded("P1"), std::string("S9"), false},  // a new pair of a known primary
      {padded("P1"), std::string(""), true},     // no secondary: the primary decides
      {std::string("P2"), std::nullopt, true},
      {std::string("P12"), std::nullopt, false},
      {std::nullopt, std::string("12"), false},  // only the beginning of 123
  };
  for (const ProductCase& c : products) {
    SCOPED_TRACE(std::string(c.primary.value_or("-")) + "/" + std::string(c.secondary.value_or("-")));
    EXPECT_EQ(product_exists(w(), kGroup, c.primary, c.secondary), c.exists);
  }
  // Both P1 and 000101 occur in the link table, but not in the same row, so the second check must
  // fail: 000101 is linked to S1 alone.
  EXPECT_TRUE(link_exists(w(), RecordKind::kCure, kGroup, kLanguage, padded("P1"), "000100"));
  EXPECT_FALSE(link_exists(w(), RecordKind::kCure, kGroup, kLanguage, padded("P1"), "000101"));
  EXPECT_FALSE(link_exists(w(), RecordKind::kCure, kGroup, kLanguage, padded("P12"), "000100"));
  // The identifier goes in without padding here and still has to match the stored row.
  EXPECT_TRUE(link_exists(w(), RecordKind::kCure, kGroup, kLanguage, "S1", "000101"));
  EXPECT_TRUE(link_exists(w(), RecordKind::kInfo, kGroup, kLanguage, padded("P1"), "000200"));
  EXPECT_FALSE(link_exists(w(), RecordKind::kInfo, kGroup, kLanguage, padded("S1"), "000200"));
  EXPECT_FALSE(restriction_missing(w(), kGroup, kLanguage, "000100"));
  // Two rows for one cure count the same as one; only 000102, which has none, is missing a
  // restriction.
  EXPECT_FALSE(restriction_missing(w(), kGroup, kLanguage, "000101"));
  EXPECT_TRUE(restriction_missing(w(), kGroup, kLanguage, "000102"));
  // Lookups must not open a write, so they keep working while another program holds the writer
  // lock.
  EXPECT_EQ(reporter_.writes_started, 0);
}

TEST_F(LinkWritersTest, FindSymptomIdComparesTheWholeText) {
  // The longer text Noise at start comes before Noise and Noise! after it, so a search that
  // stopped at the first text beginning with Noise would return 0001 instead of 0002.
  write_group({{"SYM",
                {{"0001", "A", "Noise at start"},
                 {"0002", "A", "Noise"},
                 {"0003", "A", "No picture"},
                 {"0004", "B", "Hum"},
                 {"9000", "A", "Noise!"}}}});
  struct Case {
    std::string category;
    std::string text;
    std::optional<std::string> id;
  };
  // Trailing blanks are ignored, which makes a text of three blanks equal to an empty one and
  // gives no symptom. Hum exists only under B, so asking for it under A finds nothing.
  const Case cases[] = {
      {"A  ", "Noise", "0002"},          {"A  ", "Noise   ", "0002"},
      {"A  ", "Noise at start", "0001"}, {"A  ", "Noise at", std::nullopt},
      {"A  ", "No", std::nullopt},       {"A  ", "", std::nullopt},
      {"A  ", "   ", std::nullopt},      {"A  ", "Hum", std::nullopt},
      {"B  ", "Hum", "0004"},            {"A  ", "Noise!", "9000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category + "/" + c.text);
    EXPECT_EQ(find_symptom_id(w(), kGroup, kLanguage, c.category, c.text), c.id);
  }
}

TEST_F(LinkWritersTest, AddProductIdentifierAppendsThePairAsGiven) {
  write_group({{"PRDID", {{"P1", "S1"}}}});
  add_product_identifier(w(), kGroup, padded("P2"), std::nullopt);
  // P1 is known already, but with S1; the new pair gets a row of its own, and the identical call
  // after it adds that row a second time because the writer does not look for duplicates.
  add_product_identifier(w(), kGroup, padded("P1"), std::string("S2"));
  add_product_identifier(w(), kGroup, padded("P1"), std::string("S2"));
  EXPECT_EQ(rows(db::kPrdid),
            (std::vector<Row>{{"P1", "S1"}, {"P2", ""}, {"P1", "S2"}, {"P1", "S2"}}));
  expect_tags_consistent();  // PRPU holds P1 once
}

// Cure 000100 and information 000200 have a blank status, cure 900001 already has A, and all three
// are linked to P1 only. That leaves P2 and S2 free to be linked by the tests.
GroupRows hook_fixture() {
  return {
      {"PRDID", {{"P1", "S1"}, {"P2", "S2"}}},
      {"CUR", {{"000100", "blank status", "", kEarlier, " "}, {"900001", "added", "", kEarlier, "A"}}},
      {"INF", {{"000200", "info", "", kEarlier, " "}}},
      {"SCD", {{"P1", "A", "0001", "000100"}, {"P1", "A", "0001", "900001"}}},
      {"IND", {{"P1", "000200"}}},
  };
}

TEST_F(LinkWritersTest, HookLinksAnExistingRecordToOneMoreIdentifier) {
  selection.id_type_count = 2;
  write_group(hook_fixture());
  // Three ways of giving the identifier: a filled secondary wins, so S2 is linked; an empty one
  // and an absent one both fall back to the primary P2.
  hook_cure(w(), kGroup, kLanguage, padded("P2"), std::string("S2"), "A  ", "0001", "000100");
  hook_cure(w(), kGroup, kLanguage, padded("P2"), std::string(""), "A  ", "0001", "900001");
  hook_info(w(), kGroup, kLanguage, padded("P2"), std::nullopt, "000200");
  EXPECT_EQ(rows(db::kScd), (std::vector<Row>{{"P1", "A", "0001", "000100", "", ""},
                                              {"P1", "A", "0001", "900001", "", ""},
                                              {"S2", "A", "0001", "000100", "", ""},
                                              {"P2", "A", "0001", "900001", "", ""}}));
  EXPECT_EQ(rows(db::kInd), (std::vector<Row>{{"P1", "000200", "", ""}, {"P2", "000200", "", ""}}));
  // Both cures get today's date, but only the blank status turns into C; the A of 900001 has to
  // survive, as it marks a record that was added.
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"000100", "blank status", "", kToday, "C"},
                                              {"900001", "added", "", kToday, "A"}}));
  EXPECT_EQ(rows(db::kInf), (std::vector<Row>{{"000200", "info", "", kToday, "C"}}));
  // The change log of each identifier, as the first link of it makes it.
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"", "S2", "", "", "", kToday, "", "Y"},
                                              {"P2", "S2", "", "", kToday, kToday, "Y", ""}}));
  EXPECT_EQ(rows(db::kPii), (std::vector<Row>{{"P2", "S2", "", "", kToday, kToday, "Y", ""}}));
  EXPECT_TRUE(reporter_.boxes.empty());
  expect_tags_consistent();
}

TEST_F(LinkWritersTest, HookOfAMissingRecordWritesNothing) {
  write_group(hook_fixture());
  // Number 000555 is in neither record table. The link counts of 2 and 1 below are those of the
  // fixture, and the empty change logs show that the identifiers were not stamped either.
  hook_cure(w(), kGroup, kLanguage, padded("P2"), std::nullopt, "A  ", "0001", "000555");
  hook_info(w(), kGroup, kLanguage, padded("P2"), std::nullopt, "000555");
  EXPECT_EQ(reporter_.boxes, (std::vector<std::string>{"Cure_id 000555 not found in CURTVEN",
                                                       "Info_id 000555 not found in INFTVEN"}));
  EXPECT_EQ(rows(db::kScd).size(), 2u);
  EXPECT_EQ(rows(db::kInd).size(), 1u);
  EXPECT_TRUE(rows(db::kPic).empty());
  EXPECT_TRUE(rows(db::kPii).empty());
}

TEST_F(LinkWritersTest, DeleteCureOrInfoRemovesTheRecordAndTheFirstRestriction) {
  write_group({
      {"CUR", {{"000100", "a"}, {"900001", "b"}}},
      {"INF", {{"000200", "c"}}},
      {"RST", {{"900001", "first"}, {"000100", "other"}, {"900001", "second"}}},
      {"SCD", {{"P1", "A", "0001", "900001"}}},
  });
  // Cure 900001 has two restriction rows with another cure's row between them. One call takes only
  // the first, so the row with the text second is still there afterwards.
  delete_cure_or_info(w(), RecordKind::kCure, kGroup, kLanguage, "900001");
  delete_cure_or_info(w(), RecordKind::kInfo, kGroup, kLanguage, "000200");
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"000100", "a", "", "", ""}}));
  EXPECT_TRUE(rows(db::kInf).empty());
  EXPECT_EQ(rows(db::kRst), (std::vector<Row>{{"000100", "other"}, {"900001", "second"}}));
  EXPECT_TRUE(rows(db::kScd).empty());  // a link left goes with its record
  EXPECT_TRUE(reporter_.boxes.empty());
  expect_tags_consistent();

  // The same deletions again, now without their records: each reports its own message.
  delete_cure_or_info(w(), RecordKind::kCure, kGroup, kLanguage, "900001");
  delete_cure_or_info(w(), RecordKind::kInfo, kGroup, kLanguage, "000200");
  EXPECT_EQ(reporter_.boxes, (std::vector<std::string>{"Cure_id 900001 not found in CURTVEN",
                                                       "Info_id 000200 not found in INFTVEN"}));
  // The restriction row left of the cure goes all the same.
  EXPECT_EQ(rows(db::kRst), (std::vector<Row>{{"000100", "other"}}));
}

TEST_F(LinkWritersTest, DeleteRestrictionMarksTheCureAndEachIdentifierByItsKind) {
  // P1 is linked twice to cure 900001 and S2 once, so one deletion has to stamp three links. Cure
  // 900002 has a restriction and a status of its own and must come through unchanged.
  const GroupRows tables = {
      {"PRDID", {{"P1", "S1"}, {"P2", "S2"}}},
      {"CUR", {{"900001", "cure", "", kEarlier, " "}, {"900002", "cure", "", kEarlier, "E"}}},
      {"RST", {{"900001", "only model X"}, {"900002", "kept"}}},
      {"SCD", {{"P1", "A", "0001", "900001"}, {"S2", "A", "0001", "900001"}, {"P1", "A", "0001", "900001"}}},
  };
  // The number of identifier types in use, and the change-log rows the deletion must leave with
  // it.
  struct Case {
    int id_type_count;
    std::vector<Row> change_log;
  };
  // With two types S2 is logged in the second column, as a secondary identifier. With one type
  // every identifier counts as primary, so S2 moves to the first column and P1's row no longer
  // carries S1.
  const Case cases[] = {
      {2, {{"P1", "S1", "", "", kToday, kToday, "Y", ""}, {"", "S2", "", "", "", kToday, "", "Y"}}},
            // P1's second link finds the row its first link made: both dates, as for every found row.
      {1, {{"P1", "", "", "", kToday, kToday, "Y", ""}, {"S2", "", "", "", kToday, "", "Y", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id_type_count);
    // Each pass works in a directory of its own, set up before its tables are written, so that
    // change-log rows of the first pass cannot reach the second.
    fixture::TempDatabaseDir dir;
    selection.id_type_count = c.id_type_count;
    write_group(tables);
    delete_restriction(w(), kGroup, kLanguage, "900001");
    EXPECT_EQ(rows(db::kRst), (std::vector<Row>{{"900002", "kept"}}));
    EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "cure", "", kToday, "R"},
                                                {"900002", "cure", "", kEarlier, "E"}}));
    EXPECT_EQ(rows(db::kPic), c.change_log);
    expect_tags_consistent();
  }
}

TEST_F(LinkWritersTest, DeleteRestrictionWithoutRowChangesNothing) {
  write_group({{"CUR", {{"900001", "cure", "", kEarlier, " "}}},
               {"SCD", {{"P1", "A", "0001", "900001"}}}});
  delete_restriction(w(), kGroup, kLanguage, "900001");
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cure_id 900001 not found in RSTTVEN"});
  // The status was seeded as one blank and reads back empty, since rows drops trailing blanks; the
  // earlier date shows that the cure was not stamped.
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "cure", "", kEarlier, ""}}));
  EXPECT_TRUE(rows(db::kPic).empty());
}

TEST_F(LinkWritersTest, DeleteUnusedSymptomOnlyWhenNoLinkUsesIt) {
  // Symptom number 9000 stands under A and B, but only the one under B is linked. Deleting it
  // under A must therefore compare category and number together.
  write_group({
      {"SYM", {{"9000", "A", "local"}, {"0001", "A", "central"}, {"0002", "A", "used"}, {"9000", "B", "other"}}},
      {"SCD", {{"P1", "A", "0002", "000100"}, {"P1", "B", "9000", "000101"}}},
  });
  delete_unused_symptom(w(), kGroup, kLanguage, "A  ", "0002");  // still used
  delete_unused_symptom(w(), kGroup, kLanguage, "A  ", "9000");
  delete_unused_symptom(w(), kGroup, kLanguage, "A", "0001");  // a central one, category trimmed
  EXPECT_TRUE(reporter_.boxes.empty());
  EXPECT_EQ(rows(db::kSym), (std::vector<Row>{{"0002", "A", "used"}, {"9000", "B", "other"}}));
  expect_tags_consistent();
  // No symptom 0007 exists under A; the message shows the key that was sought, the category at its
  // three characters followed by the number.
  delete_unused_symptom(w(), kGroup, kLanguage, "A  ", "0007");
  EXPECT_EQ(reporter_.boxes,
            std::vector<std::string>{
                "<message 43>\n<message 44>SYMTVEN.DBF\nSeekval A  0007 not found."});
}

}  // namespace
}  // namespace vantor::testing
