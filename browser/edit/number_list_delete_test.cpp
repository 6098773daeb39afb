#include "browser/edit/number_list_delete.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "browser/edit/testing/linked_record_fixture.h"

namespace vantor {
namespace {

using testing::kNumber;
using testing::padded;
using Strings = std::vector<std::string>;

class NumberListDeleteTest : public testing::LinkedRecordTest {
 protected:
  // Removes a change-log row, so that the identifier of its side is unknown to the log.
  void drop_from_log(RecordKind kind, std::string_view primary) {
    const db::TableFamily& family = kind == RecordKind::kCure ? db::kPic : db::kPii;
    std::vector<fixture::Row> kept;
    for (const fixture::Row& row : rows(family)) {
      if (row[0] != primary) kept.push_back(row);
    }
    ASSERT_EQ(std::remove(file_of(family, ".DBF").c_str()), 0);
    ASSERT_EQ(std::remove(file_of(family, ".MDX").c_str()), 0);
    testing::write_indexed_table(family, fixture::kChangeRecordFields, kept);
  }
};

TEST_F(NumberListDeleteTest, MarkedIdentifiersLoseTheirLinksAndTheLastTakesTheRecord) {
  write_linked_records(2);
  for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
    SCOPED_TRACE(kind == RecordKind::kCure ? "cure" : "information");
    EXPECT_TRUE(remove_record_links(w(), kind, kNumber, {padded("P-1"), padded("S-2")}).empty());
    EXPECT_EQ(linked(kind, kNumber), Strings({"P-3"}));
    EXPECT_EQ(records(kind).size(), 1u);
    EXPECT_TRUE(remove_record_links(w(), kind, kNumber, {padded("P-3")}).empty());
    EXPECT_TRUE(linked(kind, kNumber).empty());
    EXPECT_TRUE(records(kind).empty());
  }
  EXPECT_FALSE(selection.primary_id);
  EXPECT_FALSE(selection.secondary_id);
}

// An identifier the change log knows on neither side has no kind to be unlinked as: it keeps its
// link, and the record stays while that link remains.
TEST_F(NumberListDeleteTest, AnIdentifierMissingFromTheChangeLogIsSkipped) {
  write_linked_records(2);
  drop_from_log(RecordKind::kCure, "P-1");
  const Strings skipped = remove_record_links(w(), RecordKind::kCure, kNumber,
                                              {padded("P-1"), padded("S-2"), padded("P-3")});
  EXPECT_EQ(skipped, Strings({padded("P-1")}));
  EXPECT_EQ(linked(RecordKind::kCure, kNumber), Strings({"P-1"}));
  EXPECT_EQ(records(RecordKind::kCure).size(), 1u);
  EXPECT_EQ(reporter_.console, Strings({"NON-LISTED PRODUCT-IDENTIFIER\n"}));
}

// With one identifier type every identifier is primary without asking the change log.
TEST_F(NumberListDeleteTest, WithOneIdentifierTypeNoIdentifierIsLookedUp) {
  write_linked_records(1);
  drop_from_log(RecordKind::kCure, "P-1");
  EXPECT_TRUE(remove_record_links(w(), RecordKind::kCure, kNumber,
                                  {padded("P-1"), padded("P-2"), padded("P-3")})
                  .empty());
  EXPECT_TRUE(linked(RecordKind::kCure, kNumber).empty());
  EXPECT_TRUE(records(RecordKind::kCure).empty());
  EXPECT_TRUE(reporter_.console.empty());
}

}  // namespace
}  // namespace vantor
