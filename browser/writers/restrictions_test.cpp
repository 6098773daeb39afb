/*
 * Runs the restriction writers on a small group of tables and compares the stored rows afterwards.
 * One test covers a normal add and edit, including the index tags; the other covers an edit
 * without a row and an add without a cure, where the reported text is checked too.
 */
#include "browser/writers/restrictions.h"

#include <gtest/gtest.h>

#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {
namespace {

// 900001 has a blank status and no RST row, so it is the one to add to; 900002 has status A and a
// row to edit.
GroupRows restriction_fixture() {
  return {
      {"CUR", {{"900001", "blank", "", kEarlier, " "}, {"900002", "added", "", kEarlier, "A"}}},
      {"RST", {{"900002", "old text"}}},
      // Three links, the same identifier twice.
      {"SCD", {{"P1", "A", "0001", "900001"}, {"P2", "A", "0001", "900001"}, {"P1", "A", "0001", "900001"},
               {"P3", "A", "0001", "900002"}}},
  };
}

class RestrictionsTest : public WriterTest {};

TEST_F(RestrictionsTest, AddAndEditMarkTheCureAndItsIdentifiers) {
  write_group(restriction_fixture());
  // Longer than the 70 characters the expected row keeps, so the cut shows.
  const std::string long_text(90, 'x');
  add_restriction(w(), kGroup, kLanguage, "900001", long_text);
  edit_restriction(w(), kGroup, kLanguage, "900002", "new text");
  EXPECT_EQ(rows(db::kRst), (std::vector<Row>{{"900002", "new text"}, {"900001", std::string(70, 'x')}}));
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "blank", "", kToday, "R"},
                                              {"900002", "added", "", kToday, "A"}}));
  // PIC was written empty, so these rows come from the stamping alone. P1 has two links to 900001
  // yet one row, with today in a second column that stays blank for P2 and P3.
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"P1", "", "", "", kToday, kToday, "Y", ""},
                                              {"P2", "", "", "", kToday, "", "Y", ""},
                                              {"P3", "", "", "", kToday, "", "Y", ""}}));
  EXPECT_TRUE(reporter_.boxes.empty());
  expect_tags_consistent();
}

TEST_F(RestrictionsTest, MissingRowsAndCures) {
  write_group(restriction_fixture());
  edit_restriction(w(), kGroup, kLanguage, "900001", "no row");
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cure_id 900001 not found in RSTTVEN"});
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "blank", "", kEarlier, ""},
                                              {"900002", "added", "", kEarlier, "A"}}));
  EXPECT_TRUE(rows(db::kPic).empty());

  // A cure that CUR lacks: reported, and its row and identifiers are written all the same.
  reporter_.boxes.clear();
  add_restriction(w(), kGroup, kLanguage, "900009", "orphan");
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cure_id 900009 not found in CURTVEN"});
  EXPECT_EQ(rows(db::kRst).back(), (Row{"900009", "orphan"}));
}

}  // namespace
}  // namespace vantor::testing
