/*
 * Tests the restore passes against small tables written to a temporary directory, and the symptom
 * renumbering on plain strings. A table test writes its local and main tables, runs a pass through
 * run_pass, and reads the main table back once that run has closed the database. Each run gets its
 * own engine context, so what a second run knows of the first comes from the tables on disk.
 * Expected rows are compared whole and in order, so a missing, doubled or misplaced record fails a
 * case just as a wrong field does.
 */
#include "utilities/restorix/restore_passes.h"

#include <gtest/gtest.h>

#include <functional>

#include "database/database.h"
#include "database/layout.h"
#include "database/testing/group_tables.h"
#include "platform/dos/local_flag.h"

namespace restorix {
namespace {

using fixture::Row;
using Rows = std::vector<Row>;

// The results follow from adding 8100 within a width of 4: 900 gives 9000, the lowest number that
// moves, and 1899 gives 9999, the highest sum that still fits. 1900 would give 10000, five
// characters, so it stays. A text that stays also keeps its trailing blanks, while a moved number
// comes back without them.
TEST(RenumberedSymptomTest, OldLocalNumbersMoveUpBy8100) {
  struct Case {
    const char* stored;
    const char* restored;
  };
  const Case cases[] = {
      {"901 ", "9001"},
      {"901", "9001"},
      {" 901", "9001"},
      {"900 ", "9000"},
      {"999 ", "9099"},
      {"899 ", "899 "},
      {"0001", "0001"},
      {"abc ", "abc "},
      {"    ", "    "},
      {"1899", "9999"},
      // A sum wider than the field is not cut down to a wrong number.
      {"1900", "1900"},
      {"9001", "9001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(renumbered_symptom(c.stored, 4), c.restored);
  }
}

// The tables of group TV (language EN) that a pass test writes: main tables with their index
// files and the local tables.
struct PassTables {
  // The family pointers are not owned; they point at the table descriptions in db, which outlive
  // the setup. A local table and its main table are separate entries.
  std::vector<std::pair<const db::TableFamily*, Rows>> tables;
};

// Group and language are fixed here, which is why the tests read back names such as SYMTVEN and
// CURTVEN. The passes must be called with the same group, TV, and run_pass supplies the same
// language, EN.
void write_tables(const PassTables& setup) {
  for (const auto& [family, rows] : setup.tables) {
    fixture::write_family_table(*family, "TV", "EN", rows);
  }
}

// Runs a pass on a fresh context.
PassResult run_pass(int local_flag_state, const std::function<PassResult(const RestoreRun&)>& pass,
                    std::string* console = nullptr) {
  // The database is started before the pass and closed before the context is freed. Closing comes
  // before the return so that the caller can read the tables from disk or start another run on
  // them.
  engine::EngineContext ctx;
  db::db_start(ctx);
  const RestoreRun run{ctx, "EN", local_flag_state};
  // Capturing begins after db_start, so the text handed to the caller is what the pass itself
  // printed. The capture must be ended even when the caller wants no text, because gtest allows
  // one stdout capture at a time.
  testing::internal::CaptureStdout();
  const PassResult result = pass(run);
  const std::string output = testing::internal::GetCapturedStdout();
  if (console != nullptr) *console = output;
  static_cast<void>(db::db_close_all(ctx));
  engine::engine_free(ctx);
  return result;
}

// Covers the two passes that append once per key. Repeats within the local table count as well as
// records the main table already holds: five local X1 rows give one record, and none if X1 is
// there before the run.
TEST(RestorePassesTest, IdentifiersAndSymptomsAreAppendedOncePerKey) {
  struct Case {
    const char* name;
    int id_type_count;  // 0: the symptom pass
    int local_flag_state;
    // Expected rows carry all the fields that are read back, so an identifier without a partner is
    // expected as X1 with a blank second field.
    Rows local, main_before, main_after;
  };
  const int absent = dos::kLocalFlagAbsent;
  const int present = dos::kLocalFlagPresent;
  // Without LOCAL.FLG a symptom is looked up under both numbers: local 901 is not appended when
  // SYM holds 901, nor when it holds 9001. The second field belongs to the key, so 901 with B is
  // still appended as 9001 beside 9001 with A. With the flag present, 9001 goes in as it stands.
  const Case cases[] = {
      {"identifier saved once per link",
       1,
       absent,
       {{"X1"}, {"X1"}, {"X1"}, {"X1"}, {"X1"}},
       {},
       {{"X1", ""}}},
      {"identifier the table holds", 1, absent, {{"X1"}, {"X1"}}, {{"X1"}}, {{"X1", ""}}},
      {"pairs",
       2,
       absent,
       {{"CH1", "M1"}, {"CH1", "M1"}, {"CH1", "M2"}},
       {{"CH1", "M1"}},
       {{"CH1", "M1"}, {"CH1", "M2"}}},
      {"symptom with LOCAL.FLG", 0, present, {{"9001", "A", "S"}}, {}, {{"9001", "A", "S"}}},
      {"old number moved", 0, absent, {{"901", "A", "S"}}, {}, {{"9001", "A", "S"}}},
      {"central number stays", 0, absent, {{"899", "A", "S"}}, {}, {{"899", "A", "S"}}},
      {"first old number", 0, absent, {{"900", "A", "S"}}, {}, {{"9000", "A", "S"}}},
      {"old number held",
       0,
       absent,
       {{"901", "A", "S"}},
       {{"901", "A", "Old"}},
       {{"901", "A", "Old"}}},
      {"restored by an earlier run",
       0,
       absent,
       {{"901", "A", "S"}},
       {{"9001", "A", "S"}},
       {{"9001", "A", "S"}}},
      {"saved twice", 0, absent, {{"901", "A", "S"}, {"901", "A", "S"}}, {}, {{"9001", "A", "S"}}},
      {"other category",
       0,
       absent,
       {{"901", "B", "S"}},
       {{"9001", "A", "S"}},
       {{"9001", "A", "S"}, {"9001", "B", "S"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    // An id_type_count of 0 is a marker of this test and never reaches a pass; it selects the
    // tables, the pass and the result table together.
    const bool symptoms = c.id_type_count == 0;
    write_tables({{{symptoms ? &db::kLsym : &db::kLprd, c.local},
                   {symptoms ? &db::kSym : &db::kPrdid, c.main_before}}});
    const PassResult result = run_pass(c.local_flag_state, [&](const RestoreRun& run) {
      return symptoms ? restore_symptoms(run, "TV")
                      : restore_product_identifiers(run, "TV", c.id_type_count);
    });
    EXPECT_TRUE(result.clean);
    EXPECT_FALSE(result.stop.has_value());
    EXPECT_EQ(fixture::read_table(symptoms ? "SYMTVEN" : "PRDIDTV"), c.main_after);
  }
}

// A group whose local tables hold two cures, a restriction, an information and their links,
// with a link repeated; the main tables as a central update leaves them.
PassTables saved_group() {
  // The data are chosen so that each link pass has something to change: X1 has a change record
  // dated 20240101, older than its cure's 20240305, while X2 has none and needs a new one. Symptom
  // 901 is below the moved range and must become 9001 in the link, whereas 0001 stays.
  return {{
      {&db::kLcur,
       {{"900001", "Cure one", "", "20240305", "A"}, {"900002", "Cure two", "", "20240306", "E"}}},
      {&db::kCur, {{"100001", "Central", "A", "20230101", " "}}},
      {&db::kLrst, {{"900001", "Only rev B"}}},
      {&db::kRst, {}},
      {&db::kLinf, {{"900011", "Info", "", "20240307", "A"}}},
      {&db::kInf, {}},
      {&db::kLscd,
       {{"X1", "A", "901", "900001"}, {"X1", "A", "901", "900001"}, {"X2", "A", "0001", "900002"}}},
      {&db::kScd, {{"X1", "A", "0001", "100001"}}},
      {&db::kLind, {{"X2", "900011"}}},
      {&db::kInd, {}},
      {&db::kPic, {{"X1", "", "A", "", "20240101", "", " ", " "}}},
      {&db::kPii, {}},
  }};
}

// Checks the same expected rows after both rounds, so the first round must bring the table to its
// final state and the second must leave it there. For the doubled X1 link, the first round appends
// two records; in the second, two local less two held leaves none to append.
TEST(RestorePassesTest, ASecondRunAppendsNothingTwice) {
  struct Case {
    const char* name;
    std::function<PassResult(const RestoreRun&)> pass;
    const char* table;
    Rows after;
  };
  // The expected change dates come from the linked records: X1 rises from 20240101 to 20240305
  // with cure 900001, X2 gets 20240306 from cure 900002, and in PII 20240307 from information
  // 900011.
  const Case cases[] = {
      {"cures",
       [](const RestoreRun& run) { return restore_cures(run, "TV"); },
       "CURTVEN",
       {{"100001", "Central", "A", "20230101", ""},
        {"900001", "Cure one", "", "20240305", "A"},
        {"900002", "Cure two", "", "20240306", "E"}}},
      {"restrictions",
       [](const RestoreRun& run) { return restore_restrictions(run, "TV"); },
       "RSTTVEN",
       {{"900001", "Only rev B"}}},
      {"informations",
       [](const RestoreRun& run) { return restore_infos(run, "TV"); },
       "INFTVEN",
       {{"900011", "Info", "", "20240307", "A"}}},
      // A link saved twice stays twice; the fields beyond the link stay blank.
      {"links",
       [](const RestoreRun& run) { return restore_symptom_cure_links(run, "TV", 1); },
       "SCDTVEN",
       {{"X1", "A", "0001", "100001", "", ""},
        {"X1", "A", "9001", "900001", "", ""},
        {"X1", "A", "9001", "900001", "", ""},
        {"X2", "A", "0001", "900002", "", ""}}},
      {"change records of links",
       [](const RestoreRun& run) { return restore_symptom_cure_links(run, "TV", 1); },
       "PICTVEN",
       {{"X1", "", "A", "", "20240305", "", "Y", ""}, {"X2", "", "", "", "20240306", "", "Y", ""}}},
      {"information links",
       [](const RestoreRun& run) { return restore_info_links(run, "TV", 1); },
       "INDTVEN",
       {{"X2", "900011", "", ""}}},
      {"change records of information links",
       [](const RestoreRun& run) { return restore_info_links(run, "TV", 1); },
       "PIITVEN",
       {{"X2", "", "", "", "20240307", "", "Y", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    write_tables(saved_group());
    // The links take their change dates from the restored records.
    const auto restore_records = [](const RestoreRun& run) {
      static_cast<void>(restore_cures(run, "TV"));
      return restore_infos(run, "TV");
    };
    // This run already restores cures and informations, so for those two cases even round 1 is a
    // repeated run. The link cases need it first, since a link whose cure is not in CUR stops the
    // pass.
    static_cast<void>(run_pass(dos::kLocalFlagAbsent, restore_records));
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      const PassResult result = run_pass(dos::kLocalFlagAbsent, c.pass);
      EXPECT_TRUE(result.clean);
      EXPECT_FALSE(result.stop.has_value());
      EXPECT_EQ(fixture::read_table(c.table), c.after);
    }
  }
}

// Each case restores one link to one cure and looks at the change records that result. A linked
// first identifier acts on the fifth field and sets the seventh to Y; a linked second identifier
// acts on the sixth and sets the eighth. The mark is set even when the date stays.
TEST(RestorePassesTest, ChangeRecordsTakeTheLaterDate) {
  struct Case {
    const char* name;
    int id_type_count;
    const char* identifier;
    const char* change_date;
    Rows pic_before, pic_after;
  };
  // CH1 has three partners and CH2 one, so a linked CH1 can touch several records and M4 leads
  // back to CH2. X1 is in no pair, which does not matter with one identifier type.
  const Rows pairs = {{"CH1", "M1"}, {"CH1", "M2"}, {"CH1", "M3"}, {"CH2", "M4"}};
  // Dates are yyyymmdd, and a blank one counts as earlier than any other: 20250101 survives a link
  // dated 20240305, a blank gives way to it, and a blank change date leaves 20200101 alone. New
  // records for a linked CH1 get both dates, existing ones just the fifth field. If CH1 already
  // has records for M1 and M2, none is added for M3.
  const Case cases[] = {
      {"new record", 1, "X1", "20240305", {}, {{"X1", "", "", "", "20240305", "", "Y", ""}}},
      {"later date stays",
       1,
       "X1",
       "20240305",
       {{"X1", "", "B", "", "20250101", "", " ", ""}},
       {{"X1", "", "B", "", "20250101", "", "Y", ""}}},
      {"equal date stays",
       1,
       "X1",
       "20240305",
       {{"X1", "", "", "", "20240305", "", "", ""}},
       {{"X1", "", "", "", "20240305", "", "Y", ""}}},
      {"blank date takes the new one",
       1,
       "X1",
       "20240305",
       {{"X1", "", "", "", "", "", "", ""}},
       {{"X1", "", "", "", "20240305", "", "Y", ""}}},
      {"blank change date replaces nothing",
       1,
       "X1",
       "",
       {{"X1", "", "", "", "20200101", "", "", ""}},
       {{"X1", "", "", "", "20200101", "", "Y", ""}}},
      {"blank change date in a new record", 1, "X1", "", {}, {{"X1", "", "", "", "", "", "Y", ""}}},
      {"primary with three pairs",
       2,
       "CH1",
       "20240305",
       {},
       {{"CH1", "M1", "", "", "20240305", "20240305", "Y", ""},
        {"CH1", "M2", "", "", "20240305", "20240305", "Y", ""},
        {"CH1", "M3", "", "", "20240305", "20240305", "Y", ""}}},
      {"every record of a primary",
       2,
       "CH1",
       "20240305",
       {{"CH1", "M1", "", "", "20240101", "", "", ""},
        {"CH1", "M2", "", "", "20250101", "", "", ""}},
       {{"CH1", "M1", "", "", "20240305", "", "Y", ""},
        {"CH1", "M2", "", "", "20250101", "", "Y", ""}}},
      {"secondary carries its primary",
       2,
       "M4",
       "20240305",
       {},
       {{"CH2", "M4", "", "", "", "20240305", "", "Y"}}},
      {"secondary record",
       2,
       "M4",
       "20240305",
       {{"CH2", "M4", "", "", "20200101", "20200101", "", ""}},
       {{"CH2", "M4", "", "", "20200101", "20240305", "", "Y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    write_tables({{{&db::kCur, {{"900001", "Cure", "", c.change_date, "A"}}},
                   {&db::kLscd, {{c.identifier, "A", "0001", "900001"}}},
                   {&db::kScd, {}},
                   {&db::kPic, c.pic_before}}});
    // PRDID has no language in its name, hence the empty language here.
    fixture::write_family_table(db::kPrdid, "TV", "", pairs);
    const PassResult result = run_pass(dos::kLocalFlagPresent, [&](const RestoreRun& run) {
      return restore_symptom_cure_links(run, "TV", c.id_type_count);
    });
    EXPECT_TRUE(result.clean);
    EXPECT_EQ(fixture::read_table("PICTVEN"), c.pic_after);
  }
}

// The link pass must not skip a link merely because SCD holds it. Here one local link less one
// held leaves nothing to append, yet X1 still has to receive its change record with the cure's
// date.
TEST(RestorePassesTest, ALinkRestoredBeforeStillMarksItsIdentifier) {
  // An earlier run appended the link and stopped before its change record was written.
  fixture::TempDatabaseDir dir;
  write_tables({{{&db::kCur, {{"900001", "Cure", "", "20240305", "A"}}},
                 {&db::kLscd, {{"X1", "A", "0001", "900001"}}},
                 {&db::kScd, {{"X1", "A", "0001", "900001"}}},
                 {&db::kPic, {}}}});
  const PassResult result = run_pass(dos::kLocalFlagPresent, [](const RestoreRun& run) {
    return restore_symptom_cure_links(run, "TV", 1);
  });
  EXPECT_TRUE(result.clean);
  EXPECT_EQ(fixture::read_table("SCDTVEN"), (Rows{{"X1", "A", "0001", "900001", "", ""}}));
  EXPECT_EQ(fixture::read_table("PICTVEN"), (Rows{{"X1", "", "", "", "20240305", "", "Y", ""}}));
}

// The two cases fix the order of work for a link: the cure is looked up first, then the link is
// appended, then the change record is written. A stop therefore leaves SCD empty in the first case
// and with the Q9 link in the second, while PIC stays empty in both.
TEST(RestorePassesTest, LinksThatCannotBeRestoredStopTheRun) {
  struct Case {
    const char* name;
    Rows cures;
    int id_type_count;
    const char* console;
    Rows links_after;
  };
  const Case cases[] = {
      // The link whose cure is missing is not appended.
      {"cure missing", {}, 1, "Cure_id 900001 not found!\n", {}},
      // The link is appended; its change record is not.
      {"identifier in no pair",
       {{"900001", "Cure", "", "20240305", "A"}},
       2,
       "Product_id Q9                   at BG TV not listed within PRDID file!\n",
       {{"Q9", "A", "0001", "900001", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    write_tables({{{&db::kCur, c.cures},
                   {&db::kLscd, {{"Q9", "A", "0001", "900001"}}},
                   {&db::kScd, {}},
                   {&db::kPic, {}}}});
    // Q9 is deliberately absent from the pairs. That stops the second case, which has two
    // identifier types; the first stops earlier, at the cure.
    fixture::write_family_table(db::kPrdid, "TV", "", Rows{{"CH1", "M1"}});
    std::string console;
    const PassResult result = run_pass(
        dos::kLocalFlagPresent,
        [&](const RestoreRun& run) {
          return restore_symptom_cure_links(run, "TV", c.id_type_count);
        },
        &console);
    EXPECT_EQ(result.stop, std::optional<int>(1));
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(fixture::read_table("SCDTVEN"), c.links_after);
    EXPECT_EQ(fixture::read_table("PICTVEN"), Rows{});
  }
}

// With no local rows the pass has to end well without needing or creating its main table.
TEST(RestorePassesTest, AnEmptyLocalTableLeavesTheMainTableAlone) {
  fixture::TempDatabaseDir dir;
  write_tables({{{&db::kLcur, {}}}});  // CURTVEN does not even exist
  const PassResult result = run_pass(
      dos::kLocalFlagAbsent, [](const RestoreRun& run) { return restore_cures(run, "TV"); });
  EXPECT_TRUE(result.clean);
  EXPECT_FALSE(std::filesystem::exists("CURTVEN.DBF"));
}

}  // namespace
}  // namespace restorix
