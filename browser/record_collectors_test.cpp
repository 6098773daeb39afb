/*
 * Runs both collectors over small tables written for the test and checks which records come back,
 * in what order, and how often the limit notice fires. Rows to be passed over stand beside rows to
 * be collected, and each test loops over cases. The selection date reaches the collectors through
 * the global selection, so it is reset between cases, while notices_ goes on counting across
 * calls.
 */
#include "browser/record_collectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/testing/core_test_support.h"

namespace vantor {
namespace {

using testing::CoreTest;
using testing::kRecent;
using testing::kSelectionDays;
using testing::padded;
using testing::write_indexed_table;

// Keeps order and duplicates, so one comparison checks the choice, the sequence and the records
// that come twice.
std::vector<std::string> numbers(const std::vector<ViewRecord>& records) {
  std::vector<std::string> out;
  for (const ViewRecord& record : records) out.push_back(record.number);
  return out;
}

class RecordCollectorsTest : public CoreTest {};

TEST_F(RecordCollectorsTest, CuresOfASymptom) {
  // P1 is a prefix of P10, so the whole blank-padded identifier has to be matched. S1's links are
  // written 000104 before 000100 and are expected back that way: links with equal keys follow the
  // table, not the record number.
  write_indexed_table(db::kScd, fixture::kScdFields,
                      {
                          {padded("P1"), "A", "0001", "000100", "", "ref 100"},
                          {padded("P1"), "A", "0001", "000101", "", "ref 101"},  // blank date
                          {padded("P1"), "A", "0002", "000102", "", "other symptom"},
                          {padded("P1"), "B", "0001", "000103", "", "other category"},
                          {padded("P1"), "A", "0001", "000999", "", "cure missing"},
                          {padded("P1"), "A", "0001", "900001", "", "local"},
                          {padded("S1"), "A", "0001", "000104", "", "secondary"},
                          {padded("S1"), "A", "0001", "000100", "", "both"},
                          {padded("P10"), "A", "0001", "000105", "", "longer identifier"},
                      });
  write_indexed_table(db::kCur, fixture::kCurFields,
                      {
                          {"000100", "Cure 100\r\nsecond line", "", kRecent},
                          {"000101", "Cure 101", "", ""},
                          {"000102", "Cure 102", "", kRecent},
                          {"000103", "Cure 103", "", kRecent},
                          {"000104", "Cure 104", "", kRecent},
                          {"000105", "Cure 105", "", kRecent},
                          {"900001", "Local cure", "", kRecent},
                      });
  // 000100 has two restriction rows, of which the first is to be taken; 000101 and 000104 have
  // none.
  write_indexed_table(db::kRst, fixture::kRstFields,
                      {{"000100", "Only model X"}, {"000100", "a later restriction"},
                       {"900001", "Local restriction"}});
  struct Case {
    const char* name;
    ListKind kind;
    const char* secondary;
    bool dated;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      // A cure linked to both identifiers comes once per pass.
      {"view", ListKind::kView, "S1", false, {"000100", "000101", "900001", "000104", "000100"}},
      {"primary only", ListKind::kView, "", false, {"000100", "000101", "900001"}},
      {"edit: local cures only", ListKind::kEdit, "S1", false, {"900001"}},
      {"view from a date", ListKind::kView, "S1", true, {"000100", "900001", "000104", "000100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A date set for one case would carry over to the next. The reset has to come before
    // set_selection_date, which it would otherwise undo.
    selection = Selection{};
    if (c.dated) set_selection_date(kSelectionDays);
    const std::vector<ViewRecord> cures =
        collect_symptom_cures(ctx_, c.kind, testing::kGroup, padded("P1"), c.secondary, "A  ",
                              "0001", testing::kLanguage, notices_);
    EXPECT_EQ(numbers(cures), c.numbers);
    for (const ViewRecord& cure : cures) {
      SCOPED_TRACE(cure.number);
      if (cure.number == "000100") {
        EXPECT_EQ(cure.text, "Cure 100\r\nsecond line");
        // DESCR comes back untrimmed: 12 characters of text and 58 blanks fill its 70.
        EXPECT_EQ(cure.restriction, std::optional<std::string>("Only model X" + std::string(58, ' ')));
      } else if (cure.number == "900001") {
        EXPECT_EQ(cure.reference, "local" + std::string(15, ' '));
        EXPECT_TRUE(cure.restriction.has_value());
      } else {
        EXPECT_FALSE(cure.restriction.has_value());
      }
    }
  }
  // Checked once after the loop, since the count is not reset between cases; the longest result
  // here has 5 records.
  EXPECT_EQ(notices_.limit_notices, 0);
}

TEST_F(RecordCollectorsTest, InformationsOfAnIdentifier) {
  // S1's row is second in the table, yet 000203 is expected last, because the primary's links are
  // collected first.
  write_indexed_table(db::kInd, fixture::kIndFields,
                      {
                          {padded("P1"), "000200", "", "ref 200"},
                          {padded("S1"), "000203", "", "secondary"},
                          {padded("P1"), "000201", "", "blank date"},
                          {padded("P1"), "000999", "", "info missing"},
                          {padded("P10"), "000204", "", "longer identifier"},
                          {padded("P1"), "900200", "", "local"},
                      });
  write_indexed_table(db::kInf, fixture::kInfFields,
                      {
                          {"000200", "Info 200", "", kRecent},
                          {"000201", "Info 201", "", ""},
                          {"000203", "Info 203", "", kRecent},
                          {"000204", "Info 204", "", kRecent},
                          {"900200", "Local info", "", kRecent},
                      });
  struct Case {
    const char* name;
    ListKind kind;
    const char* primary;
    const char* secondary;
    bool dated;
    std::vector<std::string> numbers;
  };
  // P0 sorts before the stored identifiers and Z9 after them, so one lookup has later keys behind
  // it and the other has none. In the dated case 000201 drops out: its blank date counts as day 0,
  // below the selection day.
  const Case cases[] = {
      {"view", ListKind::kView, "P1", "S1", false, {"000200", "000201", "900200", "000203"}},
      {"edit: local informations only", ListKind::kEdit, "P1", "S1", false, {"900200"}},
      {"view from a date", ListKind::kView, "P1", "S1", true, {"000200", "900200", "000203"}},
      {"an identifier without links", ListKind::kView, "P0", "", false, {}},
      {"an identifier after every link", ListKind::kView, "Z9", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selection = Selection{};
    if (c.dated) set_selection_date(kSelectionDays);
    const std::vector<ViewRecord> infos =
        collect_identifier_infos(ctx_, c.kind, testing::kGroup, padded(c.primary), c.secondary,
                                 testing::kLanguage, notices_);
    EXPECT_EQ(numbers(infos), c.numbers);
    // The edit case starts with 900200 and the last two cases are empty, where front() would be
    // undefined.
    if (!infos.empty() && infos.front().number == "000200") {
      EXPECT_EQ(infos.front().text, "Info 200");
      EXPECT_EQ(infos.front().reference, "ref 200" + std::string(13, ' '));
      EXPECT_FALSE(infos.front().restriction.has_value());
    }
  }
}

TEST_F(RecordCollectorsTest, CollectionStopsAtItsLimit) {
  struct Case {
    int primary_links;
    int secondary_links;
    std::size_t collected;
    int limit_notices;
    int from_secondary;  // records of the secondary's links among those collected
  };
  // The notice is due as soon as the 40th place is filled, even with nothing left over, as in 40 +
  // 0. In 38 + 5 the secondary fills the last 2 places; 20 + 19 ends at 39 without a notice.
  const Case cases[] = {
      {39, 0, 39, 0, 0},
      {40, 0, 40, 1, 0},
      {45, 5, 40, 1, 0},  // the secondary is not looked at
      {38, 5, 40, 1, 2},
      {20, 19, 39, 0, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.primary_links << " + " << c.secondary_links);
    fixture::TempDatabaseDir dir;
    std::vector<fixture::Row> links;
    std::vector<fixture::Row> cures;
    for (int i = 0; i < c.primary_links + c.secondary_links; ++i) {
      // The leading 1 keeps the zeros: i = 44 gives 1000144 and so "000144".
      const std::string number = std::to_string(1000100 + i).substr(1);  // "000100" and on
      links.push_back({padded(i < c.primary_links ? "P1" : "S1"), "A", "0001", number});
      cures.push_back({number, "text", "", kRecent});
    }
    write_indexed_table(db::kScd, fixture::kScdFields, links);
    write_indexed_table(db::kCur, fixture::kCurFields, cures);
    // Empty but present, because a missing table would end the program.
    write_indexed_table(db::kRst, fixture::kRstFields, {});
    // The same links reduced to identifier and number (fields 0 and 3), so both collectors are due
    // the same result.
    write_indexed_table(db::kInd, fixture::kIndFields, [&] {
      std::vector<fixture::Row> info_links;
      for (const fixture::Row& link : links) info_links.push_back({link[0], link[3]});
      return info_links;
    }());
    write_indexed_table(db::kInf, fixture::kInfFields, cures);

    // The count starts again for each case; both collectors then add to it, hence the doubled
    // expectation at the end.
    notices_.limit_notices = 0;
    const std::vector<ViewRecord> collected_cures = collect_symptom_cures(
        ctx_, ListKind::kView, testing::kGroup, padded("P1"), "S1", "A  ", "0001",
        testing::kLanguage, notices_);
    const std::vector<ViewRecord> collected_infos = collect_identifier_infos(
        ctx_, ListKind::kView, testing::kGroup, padded("P1"), "S1", testing::kLanguage, notices_);
    for (const std::vector<ViewRecord>* collected : {&collected_cures, &collected_infos}) {
      ASSERT_EQ(collected->size(), c.collected);
      int from_secondary = 0;
      for (const ViewRecord& record : *collected) {
        // Numbers run on from 100 across both identifiers: with 38 primary links the secondary's
        // start at 138.
        if (std::stoi(record.number) >= 100 + c.primary_links) ++from_secondary;
      }
      EXPECT_EQ(from_secondary, c.from_secondary);
    }
    EXPECT_EQ(notices_.limit_notices, 2 * c.limit_notices);
  }
}

}  // namespace
}  // namespace vantor
