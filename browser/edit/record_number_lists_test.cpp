/*
 * Checks both list builders against small link tables written to a temporary database. The tests
 * write rows with write_indexed_table, run a builder on the current UI list and compare the entry
 * texts in order. A new list is started before a further builder call, since the builders append
 * to what is already there.
 */
#include "browser/edit/record_number_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/testing/core_test_support.h"

namespace vantor {
namespace {

using testing::CoreTest;
using testing::padded;
using testing::write_indexed_table;

class RecordNumberListsTest : public CoreTest {
 protected:
  // Links of a cure: PRODUCT_ID, CAT_ID, SYMPTOM_ID, CURE_ID.
  static fixture::Row cure_link(std::string_view identifier, std::string number) {
    // The values follow the field order of the table; the identifier is padded because the builder
    // returns it as stored.
    return {padded(identifier), "A", "0001", std::move(number)};
  }
  // Links of an information: PRODUCT_ID, INFO_ID.
  static fixture::Row info_link(std::string_view identifier, std::string number) {
    return {padded(identifier), std::move(number)};
  }
};

TEST_F(RecordNumberListsTest, LocalNumbersWithLinks) {
  struct Case {
    const char* name;
    std::vector<fixture::Row> links;
    std::vector<std::string> numbers;
  };
  // The cases sit around the lower bound: 899999 falls just below the seek key and 900000 is the
  // first number accepted. 9A0001 and X00001 sort after 900002, so the walk reaches them and has
  // to drop them by their form, not by their position.
  const Case cases[] = {
      {"one number per local cure, in number order",
       {cure_link("P1", "900003"), cure_link("P2", "900001"), cure_link("P3", "900003"),
        cure_link("P1", "900001"), cure_link("P4", "900003")},
       {"900001", "900003"}},
      {"only central numbers", {cure_link("P1", "000100"), cure_link("P1", "899999")}, {}},
      {"900000 itself is local", {cure_link("P1", "900000"), cure_link("P1", "899999")}, {"900000"}},
      {"keys after 900000 that are no numbers", {cure_link("P1", "9A0001"), cure_link("P1", "X00001"),
                                                 cure_link("P1", "900002")},
       {"900002"}},
      {"no link at all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory per case keeps the links of one case out of the next.
    fixture::TempDatabaseDir dir;
    write_indexed_table(db::kScd, fixture::kScdFields, c.links);
    ui::ui_list_new();
    list_local_numbers(ctx_, RecordKind::kCure, testing::kGroup, testing::kLanguage);
    EXPECT_EQ(texts(), c.numbers);
    EXPECT_EQ(data_texts(), std::vector<std::string>(c.numbers.size(), "<none>"));
  }
}

TEST_F(RecordNumberListsTest, InformationsComeFromTheirOwnLinks) {
  // The cure link has a local number of its own, so reading the wrong table would list 900001
  // instead of 900005.
  write_indexed_table(db::kScd, fixture::kScdFields, {cure_link("P1", "900001")});
  write_indexed_table(db::kInd, fixture::kIndFields,
                      {info_link("P1", "900005"), info_link("P2", "900005"), info_link("P1", "000007")});
  list_local_numbers(ctx_, RecordKind::kInfo, testing::kGroup, testing::kLanguage);
  EXPECT_EQ(texts(), std::vector<std::string>{"900005"});
  // Without a new list the identifiers would be appended behind the number 900005.
  ui::ui_list_new();
  list_record_identifiers(ctx_, RecordKind::kInfo, testing::kGroup, testing::kLanguage, "900005");
  EXPECT_EQ(texts(), (std::vector<std::string>{padded("P1"), padded("P2")}));
}

TEST_F(RecordNumberListsTest, IdentifiersOfOneRecord) {
  // The links of 900001 are mixed with one of 900002 and are not in identifier order, so the
  // result depends on both the index and the final sort.
  write_indexed_table(db::kScd, fixture::kScdFields,
                      {
                          cure_link("wx-20", "900001"),
                          cure_link("WX-100", "900001"),
                          cure_link("other", "900002"),
                          cure_link("Wx-3", "900001"),
                          cure_link("WX-100", "900001"),  // linked twice
                      });
  struct Case {
    const char* name;
    const char* number;
    std::vector<std::string> identifiers;
  };
  // Without regard to case the order is decided at the fourth character: 1 in WX-100, 2 in wx-20,
  // 3 in Wx-3. The text comparison is not numeric, so 100 comes before 20.
  const Case cases[] = {
      {"case-blind order, blanks kept, a double link twice",
       "900001",
       {padded("WX-100"), padded("WX-100"), padded("wx-20"), padded("Wx-3")}},
      {"one link", "900002", {padded("other")}},
      {"a number without links", "900009", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ui_list_new();
    list_record_identifiers(ctx_, RecordKind::kCure, testing::kGroup, testing::kLanguage, c.number);
    EXPECT_EQ(texts(), c.identifiers);
  }
}

}  // namespace
}  // namespace vantor
