/*
 * Runs the writers for local cures and informations on small tables and checks their return
 * values, the rows left behind and the messages shown. A test lays out its tables with
 * write_group, sets the selection where the identifier type count matters, calls a writer through
 * w(), and reads the tables back with rows(). The selection and the recorded messages build up
 * over the calls of one test, so later checks depend on the order of the calls. Where a writer
 * ends the program, the test catches ProgramEnded and checks its status and text.
 */
#include "browser/writers/local_records.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "browser/writers/testing/writer_test_support.h"
#include "database/database.h"
#include "database/testing/recording_reporter.h"
#include "database/testing/reference_layout.h"

namespace vantor::testing {
namespace {

// Adds no state of its own: ctx_, selection and reporter_ come from WriterTest. GoogleTest builds
// a new fixture object for each test, so what these members hold carries over between calls within
// a test but not from one test to the next.
class LocalRecordsTest : public WriterTest {};

TEST_F(LocalRecordsTest, NewRecordsTakeOneMoreThanTheHighestLocalNumber) {
  struct Case {
    const char* name;
    std::vector<Row> cures;
    std::string next;
  };
  // With 000100 and 899999 there is no local number yet, and the first one given is 900001, not
  // 900000. X99999 sorts behind 900002 but counts as 0, so the highest stays 900002 and the next
  // is 900003.
  const Case cases[] = {
      {"no local cure", {{"000100"}, {"899999"}}, "900001"},
      {"gaps stay free", {{"900007"}, {"900001"}, {"000100"}}, "900008"},
      {"a number not beginning with a digit reads 0", {{"900002"}, {"X99999"}}, "900003"},
      {"the highest six-digit number", {{"999998"}}, "999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    std::vector<Row> cure_links, info_links;
    // Every record gets a link to P9. Without it the highest local record would count as left over
    // from a cut-off add, and its number would be taken again instead of the next one.
    for (const Row& record : c.cures) {
      cure_links.push_back({"P9", "A", "0001", record[0]});
      info_links.push_back({"P9", record[0]});
    }
    write_group({{"CUR", c.cures}, {"INF", c.cures}, {"SCD", cure_links}, {"IND", info_links}});
    EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, padded("P1"), std::nullopt, "A  ", "0001", "x"),
              c.next);
    // The same numbers stand in CUR and INF, and each table is counted by itself: the cure just
    // added does not move the number of the information.
    EXPECT_EQ(add_local_info(w(), kGroup, kLanguage, padded("P1"), std::nullopt, "y"), c.next);
  }
}

TEST_F(LocalRecordsTest, NoNumberLeftRefusesTheRecordAndWritesNothing) {
  // 999999 is linked in both tables, so it cannot be taken again. INF still has free numbers
  // between 900001 and 999999, which shows that a gap does not save the add.
  write_group({{"CUR", {{"999999", "last"}}},
               {"INF", {{"900001"}, {"999999", "last"}}},
               {"SCD", {{"P9", "A", "0001", "999999"}}},
               {"IND", {{"P9", "900001"}, {"P9", "999999"}}}});
  EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, padded("P1"), std::nullopt, "A  ", "0001", "x"),
            std::nullopt);
  EXPECT_EQ(add_local_info(w(), kGroup, kLanguage, padded("P1"), std::nullopt, "y"), std::nullopt);
  EXPECT_EQ(reporter_.library_messages,
            (std::vector<int>{kNoLocalNumberLeftMessage, kNoLocalNumberLeftMessage}));
  EXPECT_EQ(rows(db::kCur).size(), 1u);
  EXPECT_EQ(rows(db::kInf).size(), 2u);
  EXPECT_EQ(rows(db::kScd).size(), 1u);
  EXPECT_EQ(rows(db::kInd).size(), 2u);
  // The refusal has to come before the identifier is stamped, or the change log would announce a
  // record that does not exist.
  EXPECT_TRUE(rows(db::kPic).empty());
  EXPECT_TRUE(rows(db::kPii).empty());
}

TEST_F(LocalRecordsTest, NewRecordsAreStoredWithTheirLinkAndStampTheIdentifier) {
  selection.id_type_count = 2;
  write_group({{"PRDID", {{"P1", "S1"}}}, {"SCD", {{"P2", "A", "0001", "900001"}}}});
  // A table may carry a further field: the writers leave it blank.
  for (const char* extension : {".DBF", ".DBT", ".MDX"}) std::filesystem::remove(std::string("CURTVEN") + extension);
  std::vector<engine::FieldInfo> cure_fields = fixture::kCurFields;
  cure_fields.push_back({"SITE_NOTE", 'C', 5, 0});
  // The link in SCD above keeps 900001 from being taken again, so the first new cure is 900002.
  // Its x in the additional field must survive, while the new rows leave that field blank.
  write_indexed_table(db::kCur, cure_fields, {{"900001", "old", "", "", "", "x"}});
  // The line break and the percent sign must come back from the memo unchanged, in the cure as
  // well as in the information.
  const std::string text = "First line\r\nsecond line with 100% more";
  // An empty secondary counts as not given, so the link row names P1. In the next call S1 is given
  // and takes precedence over P1.
  EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, padded("P1"), std::string(""), "A  ", "0001", text),
            "900002");
  EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, padded("P1"), std::string("S1"), "B  ", "9000", "z"),
            "900003");
  EXPECT_EQ(add_local_info(w(), kGroup, kLanguage, std::nullopt, std::string("S1"), text), "900001");
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "old", "", "", "", "x"},
                                              {"900002", text, "", kToday, "A", ""},
                                              {"900003", "z", "", kToday, "A", ""}}));
  EXPECT_EQ(rows(db::kScd), (std::vector<Row>{{"P2", "A", "0001", "900001", "", ""},
                                              {"P1", "A", "0001", "900002", "", ""},
                                              {"S1", "B", "9000", "900003", "", ""}}));
  EXPECT_EQ(rows(db::kInf), (std::vector<Row>{{"900001", text, "", kToday, "A"}}));
  EXPECT_EQ(rows(db::kInd), (std::vector<Row>{{"S1", "900001", "", ""}}));
  // Both cure adds end up in one row for the pair P1 and S1: the first Y belongs to the primary's
  // stamp, the second to the secondary's. The information names only S1, so its row in PII has
  // only the last Y.
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"P1", "S1", "", "", kToday, kToday, "Y", "Y"}}));
  EXPECT_EQ(rows(db::kPii), (std::vector<Row>{{"", "S1", "", "", "", kToday, "", "Y"}}));
  expect_tags_consistent();
}

// A link append that fails ends the program, naming the record that has no link; the stamp made
// before it stays, as after a run cut off there. The link table is made too large to grow by a limit on the size of written files.
TEST_F(LocalRecordsTest, AFailedLinkAppendEndsTheProgramNamingTheRecord) {
  std::vector<Row> links;
  // The 400 rows make the data file of SCD large, so that a limit at its present size stops the
  // next link row but leaves the smaller files room to grow.
  for (int i = 0; i < 400; ++i) links.push_back({"P" + std::to_string(i), "A", "0001", std::to_string(100000 + i)});
  write_group({{"SCD", links}, {"IND", links}});
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size("SCDTVEN.DBF"));
  // The test depends on this: if the cure index had already reached the limit, the cure's own
  // append could fail first and the link would never be tried.
  ASSERT_LT(std::filesystem::file_size("CURTVEN.MDX"), limit);
  engine::ErrorReporter* const shown = ctx_.reporter;
  fixture::RecordingReporter engine_errors;
  ctx_.reporter = &engine_errors;
  // A write past the file size limit raises SIGXFSZ, which by default kills the process. With the
  // signal ignored, the write fails with an error that the engine can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
  // again, and the old limit could then not be restored below.
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  try {
    add_local_cure(w(), kGroup, kLanguage, padded("P1"), std::nullopt, "A  ", "0001", "text");
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(std::string(ended.what()).find("*cure_id: 900001 is stored without its link"),
              std::string::npos)
        << ended.what();
  }
  // The limit goes back before the signal's default action does; the other way round, a large
  // write in between would kill the test process.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  // engine_errors is a local object, so the context must not keep pointing to it after the test.
  ctx_.reporter = shown;
  db::db_start(ctx_);  // the failed append latched the engine's error
  EXPECT_EQ(rows(db::kScd).size(), links.size());
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"P1", "", "", "", kToday, "", "Y", ""}}));
  EXPECT_FALSE(engine_errors.reports.empty());
}

TEST_F(LocalRecordsTest, EditTextMarksTheRecordAndItsIdentifiers) {
  // The cures cover the status rule: blank becomes E, while A and C stay. All records start with
  // kEarlier, so a date that was not rewritten would show.
  write_group({
      {"CUR", {{"900001", "old", "", kEarlier, " "}, {"900002", "old", "", kEarlier, "A"}, {"900003", "old", "", kEarlier, "C"}}},
      {"SCD", {{"P1", "A", "0001", "900001"}, {"P1", "A", "0001", "900001"}, {"P2", "A", "0001", "900002"}}},
      {"INF", {{"900001", "info", "", kEarlier, " "}}},
  });
  edit_cure_info_text(w(), RecordKind::kCure, kGroup, kLanguage, "900001", "new text");
  edit_cure_info_text(w(), RecordKind::kCure, kGroup, kLanguage, "900002", "new text 2");
  // A record without a link still gets its new text and date; there is just no identifier to
  // stamp, and so no row for it in PIC.
  edit_cure_info_text(w(), RecordKind::kCure, kGroup, kLanguage, "900003", "no link");
  edit_cure_info_text(w(), RecordKind::kInfo, kGroup, kLanguage, "900001", "info text");
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"900001", "new text", "", kToday, "E"},
                                              {"900002", "new text 2", "", kToday, "A"},
                                              {"900003", "no link", "", kToday, "C"}}));
  EXPECT_EQ(rows(db::kInf), (std::vector<Row>{{"900001", "info text", "", kToday, "E"}}));
  // P1 is marked twice, once per link: the second time finds the row the first made.
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"P1", "", "", "", kToday, kToday, "Y", ""},
                                              {"P2", "", "", "", kToday, "", "Y", ""}}));
  EXPECT_TRUE(rows(db::kPii).empty());  // the information has no link
  expect_tags_consistent();

  edit_cure_info_text(w(), RecordKind::kCure, kGroup, kLanguage, "900009", "x");
  edit_cure_info_text(w(), RecordKind::kInfo, kGroup, kLanguage, "900009", "x");
  EXPECT_EQ(reporter_.boxes, (std::vector<std::string>{"Cure_id 900009 not found in CURTVEN",
                                                       "Info_id 900009 not found in INFTVEN"}));
  // Editing a missing number must not append a record.
  EXPECT_EQ(rows(db::kCur).size(), 3u);
}

TEST_F(LocalRecordsTest, IdentifierKindTakesTheWholeIdentifier) {
  write_group({{"PRDID", {{"P1", "S1"}, {"123", "S2"}}}});
  struct Case {
    std::string identifier;
    IdentifierKind kind;
  };
  // "12" is the beginning of the stored "123", and the empty text is the beginning of everything.
  // A lookup content with matching leading characters would call both primary; comparing the whole
  // identifier makes them secondary.
  const Case cases[] = {
      {padded("P1"), IdentifierKind::kPrimary}, {"P1", IdentifierKind::kPrimary},
      {"123", IdentifierKind::kPrimary},        {"12", IdentifierKind::kSecondary},
      {padded("S1"), IdentifierKind::kSecondary}, {"", IdentifierKind::kSecondary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(identifier_kind(ctx_, kGroup, c.identifier), c.kind);
  }
}

// Shared by the load tests, which rely on its irregular rows: 900003 has two links, 900004 points
// to a category and symptom that CAT and SYM lack, and the link to 900005 has no cure. Information
// 900002 has neither record nor link.
GroupRows detail_fixture() {
  return {
      {"PRDID", {{"P1", "S1"}, {"P2", "S2"}}},
      {"CAT", {{"A", "Picture"}}},
      {"SYM", {{"0001", "A", "No picture"}}},
      {"CUR", {{"900001", "one primary link"}, {"900002", "secondary link"}, {"900003", "two links"},
               {"900004", "unknown category"}}},
      {"RST", {{"900001", "only model X"}}},
      {"INF", {{"900001", "info"}}},
      {"SCD", {{"P1", "A", "0001", "900001"}, {"S1", "A", "0001", "900002"},
               {"S1", "A", "0001", "900003"}, {"S2", "A", "0001", "900003"},
               {"P1", "Q", "0009", "900004"}, {"P2", "A", "0001", "900005"}}},
      {"IND", {{"P1", "900001"}}},
  };
}

TEST_F(LocalRecordsTest, LoadDetailGivesTheRecordWithItsLink) {
  selection.id_type_count = 2;
  write_group(detail_fixture());
  struct Case {
    std::string number;
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    std::string text;
    std::optional<std::string> restriction;
  };
  // Texts from plain fields come back padded to the field width, here 12 characters and 58 blanks
  // for the restriction, while the memo text comes back without padding.
  const Case cases[] = {
      {"900001", padded("P1"), std::nullopt, "one primary link", "only model X" + std::string(58, ' ')},
      {"900002", "", padded("S1"), "secondary link", std::nullopt},
      {"900003", "****", "****", "two links", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::optional<CureInfoDetail> detail =
        load_cure_info_detail(w(), RecordKind::kCure, kGroup, kLanguage, c.number);
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->primary_id, c.primary);
    EXPECT_EQ(detail->secondary_id, c.secondary);
    EXPECT_EQ(detail->text, c.text);
    EXPECT_EQ(detail->restriction, c.restriction);
    EXPECT_EQ(selection.category_id, "A  ");
    EXPECT_EQ(selection.symptom_id, "0001");
    EXPECT_EQ(selection.category_text, "Picture" + std::string(23, ' '));
    EXPECT_EQ(selection.symptom_text, "No picture" + std::string(60, ' '));
  }
  const std::optional<CureInfoDetail> info =
      load_cure_info_detail(w(), RecordKind::kInfo, kGroup, kLanguage, "900001");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->text, "info");
  // Cure 900001 has a row in RST and the information has the same number, so this shows that the
  // restriction is not looked up for an information.
  EXPECT_EQ(info->restriction, std::nullopt);
  EXPECT_TRUE(reporter_.console.empty());
  EXPECT_TRUE(reporter_.boxes.empty());
}

TEST_F(LocalRecordsTest, LoadDetailOfAnInconsistentRecord) {
  selection.id_type_count = 2;
  write_group(detail_fixture());
  // Category and symptom that CAT and SYM lack: console lines, and the texts stay blank.
  ASSERT_TRUE(load_cure_info_detail(w(), RecordKind::kCure, kGroup, kLanguage, "900004"));
  // Both messages show the category in its stored width of three: "Q  " alone, then "Q  " followed
  // by 0009 as the symptom key.
  EXPECT_EQ(reporter_.console,
            (std::vector<std::string>{"Scat Q   not found in CATSEN\n",
                                      "Seekval Q  0009 not found in SYM" "TVEN\n"}));
  EXPECT_EQ(selection.category_text, "");
  EXPECT_EQ(selection.symptom_text, "");

  // A link whose cure is missing: the edit is refused, the selection untouched.
  selection = Selection{};
  // The new Selection has lost the type count, so it is set again. It also has no category, unlike
  // after the load of 900004, which gives the nullopt check below its meaning.
  selection.id_type_count = 2;
  EXPECT_EQ(load_cure_info_detail(w(), RecordKind::kCure, kGroup, kLanguage, "900005"), std::nullopt);
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cure_id 900005 not found in CURTVEN"});
  EXPECT_EQ(selection.category_id, std::nullopt);

  // No link at all: the program ends.
  try {
    load_cure_info_detail(w(), RecordKind::kInfo, kGroup, kLanguage, "900002");
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 1);
    EXPECT_STREQ(ended.what(), "\n\nkan niet!\n\n");
  }
}

TEST_F(LocalRecordsTest, LoadCureSymptomTakesTheFirstLink) {
  write_group(detail_fixture());
  load_cure_symptom(w(), kGroup, kLanguage, "900004");
  // The category comes without its trailing blanks here, whereas load_cure_info_detail leaves it
  // as stored, for example "A  ".
  EXPECT_EQ(selection.category_id, "Q");
  EXPECT_EQ(selection.symptom_id, "0009");
  load_cure_symptom(w(), kGroup, kLanguage, "900009");
  EXPECT_EQ(selection.category_id, "Q");
  // The only line is the one for the missing link. The first call gave none although CAT lacks Q:
  // this function takes the identifiers from the link and does not look up their texts.
  EXPECT_EQ(reporter_.console, std::vector<std::string>{"Cure_id 900009 not found in SCDTVEN\n"});
}

}  // namespace
}  // namespace vantor::testing
