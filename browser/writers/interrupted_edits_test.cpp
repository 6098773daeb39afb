// What an edit cut off between two of its writes leaves, and the same edit made again: it must
// end as the edit made once. The states are the ones a kill leaves between the writes of a new
// local record or a further link (record, then the identifier's change log row by row, then the
// link), for a primary identifier with two pairs and no change-log row yet.
#include <gtest/gtest.h>

#include <functional>

#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {
namespace {

class InterruptedEditsTest : public WriterTest {
 protected:
  // Every table of the group, by family code.
  static std::map<std::string, std::vector<Row>> all_rows() {
    std::map<std::string, std::vector<Row>> tables;
    for (const db::TableFamily* family : {&db::kPrdid, &db::kPic, &db::kPii, &db::kScd, &db::kCur,
                                          &db::kInf, &db::kInd, &db::kRst, &db::kSym}) {
      tables[std::string(family->code)] = rows(*family);
    }
    return tables;
  }
};

// The database before the edit: P1 has two pairs and no change-log row; P2 has a central cure and
// a central information.
GroupRows before_edit() {
  return {{"PRDID", {{"P1", "S1"}, {"P1", "S2"}, {"P2", "S3"}}},
          {"CUR", {{"000100", "central cure", "", kEarlier, ""}}},
          {"SCD", {{"P2", "A", "0001", "000100"}}},
          {"INF", {{"000200", "central info", "", kEarlier, ""}}},
          {"IND", {{"P2", "000200"}}},
          {"PIC", {{"P2", "S3", "", "", kEarlier, kEarlier, "", ""}}},
          {"PII", {{"P2", "S3", "", "", kEarlier, kEarlier, "", ""}}}};
}

struct Edit {
  const char* name;
  RecordKind kind;
  std::function<void(const WriterContext&)> run;
  // The record as the edit's first write leaves it.
  Row record;
  bool appended;  // a new record (else the existing one, stamped)
};

TEST_F(InterruptedEditsTest, AnEditCutOffBeforeItsLinkEndsAsOneEditWhenMadeAgain) {
  selection.id_type_count = 2;
  const std::string p1_stored = padded("P1");
  const OptionalIdentifier p1 = p1_stored;
  const Edit edits[] = {
      {"new local cure", RecordKind::kCure,
       [&](const WriterContext& w) {
         EXPECT_EQ(add_local_cure(w, kGroup, kLanguage, p1, std::string(""), "A  ", "0001", "new cure"),
                   "900001");
       },
       {"900001", "new cure", "", kToday, "A"}, true},
      {"new local information", RecordKind::kInfo,
       [&](const WriterContext& w) {
         EXPECT_EQ(add_local_info(w, kGroup, kLanguage, p1, std::nullopt, "new info"), "900001");
       },
       {"900001", "new info", "", kToday, "A"}, true},
      {"cure linked to one more identifier", RecordKind::kCure,
       [&](const WriterContext& w) {
         hook_cure(w, kGroup, kLanguage, p1, std::string(""), "A  ", "0001", "000100");
       },
       {"000100", "central cure", "", kToday, "C"}, false},
      {"information linked to one more identifier", RecordKind::kInfo,
       [&](const WriterContext& w) { hook_info(w, kGroup, kLanguage, p1, std::nullopt, "000200"); },
       {"000200", "central info", "", kToday, "C"}, false},
  };
  // The change log of P1 as a kill leaves it: not yet stamped, part of its pair rows appended (P_LOCAL
  // "*" until the stamp sets "Y"), all appended, part set, all set.
  const Row pending_s1 = {"P1", "S1", "", "", kToday, kToday, "*", ""};
  const Row pending_s2 = {"P1", "S2", "", "", kToday, kToday, "*", ""};
  const Row stamped_s1 = {"P1", "S1", "", "", kToday, kToday, "Y", ""};
  const Row stamped_s2 = {"P1", "S2", "", "", kToday, kToday, "Y", ""};
  const struct {
    const char* name;
    std::vector<Row> rows;
  } change_logs[] = {
      {"not stamped", {}},
      {"one pair row appended", {pending_s1}},
      {"both pair rows appended", {pending_s1, pending_s2}},
      {"one pair row stamped", {stamped_s1, pending_s2}},
      {"stamped", {stamped_s1, stamped_s2}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    const std::string records = edit.kind == RecordKind::kCure ? "CUR" : "INF";
    const std::string changes = edit.kind == RecordKind::kCure ? "PIC" : "PII";
    std::map<std::string, std::vector<Row>> clean;
    {
      fixture::TempDatabaseDir dir;
      write_group(before_edit());
      edit.run(w());
      clean = all_rows();
      expect_tags_consistent();
    }
    for (const auto& change_log : change_logs) {
      SCOPED_TRACE(change_log.name);
      fixture::TempDatabaseDir dir;
      GroupRows left = before_edit();
      if (edit.appended) {
        left[records].push_back(edit.record);
      } else {
        left[records].front() = edit.record;
      }
      for (const Row& row : change_log.rows) left[changes].push_back(row);
      write_group(left);
      edit.run(w());
      EXPECT_EQ(all_rows(), clean);
      expect_tags_consistent();
    }
  }
}

// The pair rows of a primary are completed only after a cut-off stamp: a primary whose rows lack a
// pair for another reason (a pair added later, a secondary whose rows went with its last link)
// keeps its rows as they are.
TEST_F(InterruptedEditsTest, AStampCompletesThePairRowsOnlyAfterACutOffStamp) {
  selection.id_type_count = 2;
  write_group({{"PRDID", {{"P1", "S1"}, {"P1", "S2"}}},
               {"PIC", {{"P1", "S1", "", "", kEarlier, kEarlier, "", ""}}},
               {"CUR", {{"000100", "central cure", "", kEarlier, ""}}}});
  hook_cure(w(), kGroup, kLanguage, padded("P1"), std::string(""), "A  ", "0001", "000100");
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"P1", "S1", "", "", kToday, kToday, "Y", ""}}));
  expect_tags_consistent();
}

// Only the highest local record is taken again when no link names it: one below a linked record
// (left by a delete cut off after its last unlink) keeps its number, and the new record takes the
// next one.
TEST_F(InterruptedEditsTest, AnUnlinkedRecordBelowTheHighestIsNotTakenAgain) {
  write_group({{"CUR", {{"900001", "unlinked", "", kEarlier, "A"}, {"900002", "linked", "", kEarlier, "A"}}},
               {"SCD", {{"P2", "A", "0001", "900002"}}}});
  EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, padded("P1"), std::nullopt, "A  ", "0001", "new"),
            "900003");
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "unlinked", "", kEarlier, "A"},
                                              {"900002", "linked", "", kEarlier, "A"},
                                              {"900003", "new", "", kToday, "A"}}));
  expect_tags_consistent();
}

}  // namespace
}  // namespace vantor::testing
