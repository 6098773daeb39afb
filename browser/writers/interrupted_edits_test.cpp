// What an edit cut off between two of its writes leaves, and the same edit made again (or, for a
// deletion, the next start): it must end as the edit made once. The states are the ones a kill
// leaves between the writes of a new local record or a further link (record, then the
// identifier's change log row by row, then the link), for a primary identifier with two pairs and
// no change-log row yet, and between the writes of a deletion.
#include <gtest/gtest.h>

#include <functional>

#include "browser/writers/detail/pending_change.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/local_symptoms.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/text_for_identifiers.h"
#include "database/writer_lock.h"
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
// (as an older run may have left it) keeps its number, and the new record takes the next one.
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

// The database before a deletion: the local cure and information 900001 are linked to P1 and P2,
// below the later 900002 of P2; the cure has a symptom of its own and a restriction.
GroupRows before_deletion() {
  return {{"PRDID", {{"P1", "S1"}, {"P2", "S2"}}},
          {"CUR", {{"900001", "deleted cure", "", kToday, "A"}, {"900002", "later cure", "", kEarlier, "A"}}},
          {"RST", {{"900001", "its restriction"}}},
          {"SYM", {{"9000", "A", "own symptom"}, {"0001", "A", "central symptom"}}},
          {"SCD", {{"P1", "A", "9000", "900001"}, {"P2", "A", "9000", "900001"}, {"P2", "A", "0001", "900002"}}},
          {"INF", {{"900001", "deleted info", "", kToday, "A"}, {"900002", "later info", "", kEarlier, "A"}}},
          {"IND", {{"P1", "900001"}, {"P2", "900001"}, {"P2", "900002"}}},
          {"PIC", {{"P1", "S1", "", "", kToday, kToday, "Y", ""}, {"P2", "S2", "", "", kToday, kToday, "Y", ""}}},
          {"PII", {{"P1", "S1", "", "", kToday, kToday, "Y", ""}, {"P2", "S2", "", "", kToday, kToday, "Y", ""}}}};
}

// A row marked deleted: the table's family code and the row's place in record order.
struct Mark {
  std::string family;
  long row;
};

class InterruptedDeletionTest : public InterruptedEditsTest {
 protected:
  // Writes the group with BGS and IDTYP (the start walks the groups), then sets the marks. BGS
  // also lists a group without tables, which the start passes by.
  void write_left(const GroupRows& tables, const std::vector<Mark>& marks) {
    write_group(tables);
    fixture::write_table(db::table_name(db::kBgs, "", ""), fixture::kBgsFields,
                         std::vector<Row>{{"No tables", "NT"}, {"Television", std::string(kGroup)}});
    fixture::write_table(db::table_name(db::kIdtyp, kGroup, kLanguage), fixture::kIdtypFields,
                         std::vector<Row>{{"P_PRD_ID", "Set"}, {"S_PRD_ID", "Chassis"}});
    ctx_.read_only_open = false;
    for (const Mark& mark : marks) {
      engine::Table* table = engine::table_open(ctx_, std::string(mark.family) + std::string(kGroup) +
                                                          std::string(kLanguage));
      ASSERT_NE(table, nullptr) << mark.family;
      static_cast<void>(engine::table_top(*table));
      static_cast<void>(engine::table_skip(*table, mark.row));
      static_cast<void>(engine::record_delete(*table));
      static_cast<void>(engine::table_close(table));
    }
    ctx_.read_only_open = true;
  }
};

// Every state a kill leaves between the writes of the deletion (rows marked, the record first;
// the change logs; the packs, record table first and link table last), and a local record an
// older run left without links: the next start ends each as the deletion made once.
TEST_F(InterruptedDeletionTest, ADeletionCutOffAnywhereIsFinishedAtTheNextStart) {
  selection.id_type_count = 2;
  const std::string p1 = padded("P1");
  const std::string p2 = padded("P2");
  const Row p2_refreshed = {"P2", "S2", "", "", kEarlier, kEarlier, "Y", ""};
  for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
    const bool cure = kind == RecordKind::kCure;
    SCOPED_TRACE(cure ? "cure" : "information");
    const std::string records = cure ? "CUR" : "INF";
    const std::string links = cure ? "SCD" : "IND";
    const std::string changes = cure ? "PIC" : "PII";
    const auto erase_first = [](std::vector<Row>& rows) { rows.erase(rows.begin()); };
    // Each state as the deletion's writes up to a point leave it.
    const struct {
      const char* name;
      bool cure_only;
      std::function<void(GroupRows&, std::vector<Mark>&)> left;
      // Nothing names the symptom of an older run's record any more: it stays, unused, as after
      // a new symptom whose first cure was not stored.
      bool symptom_stays = false;
    } states[] = {
        {"record marked", false, [&](GroupRows&, std::vector<Mark>& m) { m = {{records, 0}}; }},
        {"restriction marked", true, [&](GroupRows&, std::vector<Mark>& m) { m = {{records, 0}, {"RST", 0}}; }},
        {"first link marked", false,
         [&](GroupRows&, std::vector<Mark>& m) { m = {{records, 0}, {"RST", 0}, {links, 0}}; }},
        {"both links marked", false,
         [&](GroupRows&, std::vector<Mark>& m) { m = {{records, 0}, {"RST", 0}, {links, 0}, {links, 1}}; }},
        {"P1's change-log row marked", false,
         [&](GroupRows&, std::vector<Mark>& m) {
           m = {{records, 0}, {"RST", 0}, {links, 0}, {links, 1}, {changes, 0}};
         }},
        {"P1's change log done", false,
         [&](GroupRows& t, std::vector<Mark>& m) {
           erase_first(t[changes]);
           m = {{records, 0}, {"RST", 0}, {links, 0}, {links, 1}};
         }},
        {"both change logs done", false,
         [&](GroupRows& t, std::vector<Mark>& m) {
           t[changes] = {p2_refreshed};
           m = {{records, 0}, {"RST", 0}, {links, 0}, {links, 1}};
         }},
        {"record table packed", false,
         [&](GroupRows& t, std::vector<Mark>& m) {
           t[changes] = {p2_refreshed};
           erase_first(t[records]);
           m = {{"RST", 0}, {links, 0}, {links, 1}};
         }},
        {"symptom deleted", true,
         [&](GroupRows& t, std::vector<Mark>& m) {
           t[changes] = {p2_refreshed};
           erase_first(t[records]);
           erase_first(t["SYM"]);
           m = {{"RST", 0}, {links, 0}, {links, 1}};
         }},
        {"restrictions packed", true,
         [&](GroupRows& t, std::vector<Mark>& m) {
           t[changes] = {p2_refreshed};
           erase_first(t[records]);
           erase_first(t["SYM"]);
           t["RST"].clear();
           m = {{links, 0}, {links, 1}};
         }},
        {"an older run's record without links", false,
         [&](GroupRows& t, std::vector<Mark>& m) {
           t[changes] = {p2_refreshed};
           t[links].erase(t[links].begin(), t[links].begin() + 2);
           m.clear();
         },
         true},
    };
    std::map<std::string, std::vector<Row>> clean;
    {
      fixture::TempDatabaseDir dir;
      write_left(before_deletion(), {});
      unhook_identifiers(w(), kind, kGroup, kLanguage, "900001", {{p1, std::nullopt}, {p2, std::nullopt}});
      clean = all_rows();
      ASSERT_EQ(clean[records], (std::vector<Row>{{"900002", cure ? "later cure" : "later info", "", kEarlier, "A"}}));
      expect_tags_consistent();
    }
    for (const auto& state : states) {
      if (state.cure_only && !cure) continue;
      SCOPED_TRACE(state.name);
      fixture::TempDatabaseDir dir;
      GroupRows left = before_deletion();
      std::vector<Mark> marks;
      state.left(left, marks);
      if (!cure) std::erase_if(marks, [](const Mark& m) { return m.family == "RST"; });
      write_left(left, marks);
      finish_cut_off_writes(w(), kLanguage);
      std::map<std::string, std::vector<Row>> expected = clean;
      if (state.symptom_stays) expected["SYM"] = left["SYM"];
      EXPECT_EQ(all_rows(), expected);
      expect_tags_consistent();
    }
  }
  EXPECT_TRUE(reporter_.boxes.empty());
  EXPECT_TRUE(reporter_.console.empty());
}

// While another program holds the writer lock, its marks are its work in progress: the start
// leaves them, and finishes them once the lock is free.
TEST_F(InterruptedDeletionTest, MarksUnderAnotherWritersLockAreLeftToIt) {
  selection.id_type_count = 2;
  write_left(before_deletion(), {{"CUR", 0}});
  {
    const db::WriterLock other = db::WriterLock::take();
    ASSERT_TRUE(other.held());
    finish_cut_off_writes(w(), kLanguage);
    EXPECT_EQ(rows(db::kCur).size(), 2u);
  }
  finish_cut_off_writes(w(), kLanguage);
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900002", "later cure", "", kEarlier, "A"}}));
  expect_tags_consistent();
}

// A change of several writers (a new text for some identifiers, a symptom merge) cut off between
// any two of them: the next start, or the next write, ends it as the change made once.
class InterruptedChangeTest : public InterruptedDeletionTest {
 protected:
  // The group before the text change: the local cure and information 900001 (dated kEarlier),
  // each linked to P1, to the secondary S2 and to P3.
  void write_before_text_change() {
    write_left({{"PRDID", {{"P1", "S1"}, {"P2", "S2"}, {"P3", "S3"}}}, {"SYM", {{"0010", "A", "Hum"}}}}, {});
    selection.today = kEarlier;
    for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
      const bool cure = kind == RecordKind::kCure;
      const std::optional<std::string> number =
          cure ? add_local_cure(w(), kGroup, kLanguage, p1, std::nullopt, "A  ", "0010", "old cure")
               : add_local_info(w(), kGroup, kLanguage, p1, std::nullopt, "old info");
      ASSERT_EQ(number, "900001");
      for (const IdentifierPair& pair : {IdentifierPair{std::nullopt, s2}, IdentifierPair{p3, std::nullopt}}) {
        if (cure) {
          hook_cure(w(), kGroup, kLanguage, pair.primary, pair.secondary, "A  ", "0010", "900001");
        } else {
          hook_info(w(), kGroup, kLanguage, pair.primary, pair.secondary, "900001");
        }
      }
    }
    selection.today = kToday;
  }

  void change_text(RecordKind kind) {
    store_text_for_identifiers(w(), kind, kGroup, kLanguage, "900001", kNewText, "A  ", "0010", chosen);
  }

  static bool change_left() {
    return detail::pending_change_left();
  }

  const std::string p1 = padded("P1");
  const std::string s2 = padded("S2");
  const std::string p3 = padded("P3");
  const std::vector<IdentifierPair> chosen{{p1, std::nullopt}, {std::nullopt, s2}};
  static constexpr std::string_view kNewText = "new text\r\nfor 100% of P1 and S2";
};

// The writes of the text change one after the other, as a kill leaves them after each: the new
// record, the change written down, the link of each identifier, their links to the old record
// taken away. Cut off before the change was written down, the start takes the new record out and
// the user's repeated change ends as one made once; after, the start finishes it, with the date
// it was begun on.
TEST_F(InterruptedChangeTest, ATextChangeCutOffAnywhereEndsAsTheChangeMadeOnce) {
  selection.id_type_count = 2;
  for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
    const bool cure = kind == RecordKind::kCure;
    SCOPED_TRACE(cure ? "cure" : "information");
    std::map<std::string, std::vector<Row>> before;
    std::map<std::string, std::vector<Row>> clean;
    {
      fixture::TempDatabaseDir dir;
      write_before_text_change();
      before = all_rows();
      change_text(kind);
      clean = all_rows();
      ASSERT_EQ(rows(cure ? db::kCur : db::kInf).back(),
                (Row{"900002", std::string(kNewText), "", kToday, "A"}));
      EXPECT_FALSE(change_left());
    }
    const detail::PendingChange pending{
        std::string(kGroup), std::string(kLanguage), kToday, 2,
        detail::TextForIdentifiers{kind, "900001", "900002", std::string(kNewText), cure ? "A  " : "",
                                   cure ? "0010" : "", {{p1, false}, {s2, true}}}};
    const auto hook = [&](const IdentifierPair& pair) {
      if (cure) {
        hook_cure(w(), kGroup, kLanguage, pair.primary, pair.secondary, "A  ", "0010", "900002");
      } else {
        hook_info(w(), kGroup, kLanguage, pair.primary, pair.secondary, "900002");
      }
    };
    const std::function<void()> writes[] = {
        [&] { ASSERT_EQ(append_local_record(w(), kind, kGroup, kLanguage, kNewText), "900002"); },
        [&] { ASSERT_TRUE(detail::write_pending_change(w(), pending)); },
        [&] { hook(chosen[0]); },
        [&] { hook(chosen[1]); },
        [&] { unhook_identifiers(w(), kind, kGroup, kLanguage, "900001", chosen); },
    };
    for (std::size_t done = 1; done <= std::size(writes); ++done) {
      SCOPED_TRACE(done);
      fixture::TempDatabaseDir dir;
      write_before_text_change();
      {
        // One session, as the change's own: the writes inside it do not finish what it wrote down.
        const detail::WriteSession cut_off(w());
        for (std::size_t i = 0; i < done; ++i) writes[i]();
      }
      const bool written_down = done >= 2;
      ASSERT_EQ(change_left(), written_down);
      selection.today = "20260401";  // the start comes a day later
      finish_cut_off_writes(w(), kLanguage);
      selection.today = kToday;
      EXPECT_FALSE(change_left());
      if (!written_down) {
        EXPECT_EQ(all_rows(), before);
        change_text(kind);
      }
      EXPECT_EQ(all_rows(), clean);
      expect_tags_consistent();
    }
  }
  EXPECT_TRUE(reporter_.boxes.empty());
  EXPECT_TRUE(reporter_.console.empty());
}

// The change left written down is finished by the next write of any writer before its own: an
// add does not take the new record of the change again, though nothing links it yet.
TEST_F(InterruptedChangeTest, TheNextWriteFinishesTheChangeFirst) {
  selection.id_type_count = 2;
  std::map<std::string, std::vector<Row>> clean;
  {
    fixture::TempDatabaseDir dir;
    write_before_text_change();
    change_text(RecordKind::kCure);
    add_local_cure(w(), kGroup, kLanguage, padded("P2"), std::nullopt, "A  ", "0010", "added cure");
    clean = all_rows();
  }
  write_before_text_change();
  {
    const detail::WriteSession cut_off(w());
    ASSERT_EQ(append_local_record(w(), RecordKind::kCure, kGroup, kLanguage, kNewText), "900002");
    ASSERT_TRUE(detail::write_pending_change(
        w(), {std::string(kGroup), std::string(kLanguage), kToday, 2,
              detail::TextForIdentifiers{RecordKind::kCure, "900001", "900002", std::string(kNewText),
                                         "A  ", "0010", {{p1, false}, {s2, true}}}}));
  }
  EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, padded("P2"), std::nullopt, "A  ", "0010", "added cure"),
            "900003");
  EXPECT_FALSE(change_left());
  EXPECT_EQ(all_rows(), clean);
  expect_tags_consistent();
}

// A change whose new record is gone, or holds another text (the tables were saved and restored
// since), is not this database's any more: it is dropped and nothing is written.
TEST_F(InterruptedChangeTest, AChangeWhoseNewRecordIsNotItsOwnIsDropped) {
  selection.id_type_count = 2;
  write_before_text_change();
  const auto before = all_rows();
  for (const char* new_number : {"900001", "900005"}) {
    SCOPED_TRACE(new_number);
    ASSERT_TRUE(detail::write_pending_change(
        w(), {std::string(kGroup), std::string(kLanguage), kToday, 2,
              detail::TextForIdentifiers{RecordKind::kCure, "900001", new_number, std::string(kNewText),
                                         "A  ", "0010", {{p1, false}}}}));
    finish_cut_off_writes(w(), kLanguage);
    EXPECT_FALSE(change_left());
    EXPECT_EQ(all_rows(), before);
  }
  EXPECT_TRUE(reporter_.boxes.empty());
}

// A merge cut off after it was written down, after its links moved, after the symptom went: the
// next start ends it as the merge made once. While another program writes, it is left to the
// next start.
TEST_F(InterruptedChangeTest, ASymptomMergeCutOffAnywhereEndsAsTheMergeMadeOnce) {
  selection.id_type_count = 2;
  const GroupRows before = {
      {"PRDID", {{"P1", "S1"}, {"P2", "S2"}}},
      {"SYM", {{"0010", "A", "Hum"}, {"9000", "A", "Site hum"}}},
      {"CUR", {{"000100", "central", "", kEarlier, ""}, {"900001", "local", "", kEarlier, "A"}}},
      {"SCD", {{"P1", "A", "9000", "000100"}, {"S2", "A", "9000", "900001"}, {"P2", "A", "0010", "000100"}}},
      {"PIC", {{"P1", "S1", "", "", kEarlier, kEarlier, "", ""}, {"P2", "S2", "", "", kEarlier, kEarlier, "", "Y"}}}};
  std::map<std::string, std::vector<Row>> clean;
  {
    fixture::TempDatabaseDir dir;
    write_left(before, {});
    merge_symptoms(w(), kGroup, kLanguage, "A  ", "9000", "0010");
    clean = all_rows();
    ASSERT_EQ(clean["SYM"], (std::vector<Row>{{"0010", "A", "Hum"}}));
  }
  const detail::PendingChange pending{std::string(kGroup), std::string(kLanguage), kToday, 2,
                                      detail::SymptomMerge{"A  ", "9000", "0010"}};
  GroupRows moved = before;
  for (const auto& [family, table_rows] : clean) moved[family] = table_rows;
  moved["SYM"] = before.at("SYM");
  GroupRows merged = moved;
  merged["SYM"] = clean["SYM"];
  const struct {
    const char* name;
    const GroupRows& tables;
  } states[] = {{"nothing moved", before}, {"every link moved", moved}, {"the symptom gone", merged}};
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    fixture::TempDatabaseDir dir;
    write_left(state.tables, {});
    ASSERT_TRUE(detail::write_pending_change(w(), pending));
    {
      const db::WriterLock other = db::WriterLock::take();
      ASSERT_TRUE(other.held());
      finish_cut_off_writes(w(), kLanguage);
      EXPECT_TRUE(change_left());
    }
    finish_cut_off_writes(w(), kLanguage);
    EXPECT_FALSE(change_left());
    EXPECT_EQ(all_rows(), clean);
    expect_tags_consistent();
  }
  EXPECT_TRUE(reporter_.boxes.empty());
}

}  // namespace
}  // namespace vantor::testing
