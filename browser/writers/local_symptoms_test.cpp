/*
 * Runs the three symptom writers against small tables written for each case, then compares the
 * rows read back, in table order, and the reported messages with what is expected. The edit and
 * merge tests start from the same symptom_fixture rows, so a change to those rows shifts their
 * expectations together. Messages gather in reporter_ for the length of a test, so a test that
 * checks them more than once either clears them between steps or expects the sum.
 */
#include "browser/writers/local_symptoms.h"

#include <gtest/gtest.h>

#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {
namespace {

class LocalSymptomsTest : public WriterTest {};

TEST_F(LocalSymptomsTest, NewSymptomsTakeTheNextLocalNumberOfTheCategory) {
  struct Case {
    const char* name;
    std::vector<Row> symptoms;
    std::optional<std::string> number;
  };
  // The rows stand out of numeric order where that matters: with 9003 stored before 9000, taking
  // the last row would give 9001 instead of 9004. The 950 case guards the comparison, since as
  // text "950" sorts after "9000" and a plain search for the last key would find it.
  const Case cases[] = {
      {"9000 free, 9001 and 9002 taken", {{"9001", "A", "a"}, {"9002", "A", "b"}}, "9000"},
      {"9000 and 9003: gaps stay", {{"9003", "A", "a"}, {"9000", "A", "b"}}, "9004"},
      {"older three-digit numbers do not count", {{"9000", "A", "a"}, {"950", "A", "b"}}, "9001"},
      {"the next category does not count", {{"9000", "A", "a"}, {"9005", "B", "b"}}, "9001"},
      {"9999 taken", {{"9000", "A", "a"}, {"9999", "A", "b"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case keeps the numbers of the previous case out of SYM, while the
    // reporter outlives the loop and has to be cleared by hand.
    fixture::TempDatabaseDir dir;
    reporter_.console.clear();
    write_group({{"SYM", c.symptoms}});
    EXPECT_EQ(add_local_symptom(w(), kGroup, kLanguage, "A  ", "New symptom"), c.number);
    std::vector<Row> expected = c.symptoms;
    if (c.number) expected.push_back({*c.number, "A", "New symptom"});
    EXPECT_EQ(rows(db::kSym), expected);
    EXPECT_EQ(reporter_.console, c.number ? std::vector<std::string>{}
                                          : std::vector<std::string>{"\n\nToo many symptoms added!\n\n"});
    expect_tags_consistent();
  }
}

// Every cure starts at kEarlier, so kToday shows exactly which ones a writer touched. Cure 900001
// already has status "A", which must survive, and symptom 0001 exists in both A and B, so a match
// on the number alone would show.
GroupRows symptom_fixture() {
  return {
      {"PRDID", {{"P1", "S1"}, {"P2", "S2"}}},
      {"SYM", {{"0001", "A", "Noise"}, {"0002", "A", "Hum"}, {"0003", "A", "Hiss"}, {"0001", "B", "Other"}}},
      {"CUR", {{"000100", "c", "", kEarlier, " "}, {"900001", "c", "", kEarlier, "A"},
               {"000102", "c", "", kEarlier, " "}, {"000103", "c", "", kEarlier, " "}}},
      // Symptom 0003 of A has three links with rows of 0002 between them in tag SCS; one of its
      // cures is missing from CUR.
      {"SCD", {{"P1", "A", "0003", "000100"}, {"S1", "A", "0002", "000102"}, {"S2", "A", "0003", "900001"},
               {"P2", "A", "0001", "000103"}, {"P1", "A", "0003", "000999"}, {"P1", "B", "0001", "000103"}}},
  };
}

TEST_F(LocalSymptomsTest, EditTextMarksEveryLinkedCure) {
  selection.id_type_count = 2;
  write_group(symptom_fixture());
  edit_symptom_text(w(), kGroup, kLanguage, "A  ", "0003", "Hiss and crackle");
  EXPECT_EQ(rows(db::kSym)[2], (Row{"0003", "A", "Hiss and crackle"}));
  EXPECT_EQ(rows(db::kCur), (std::vector<Row>{{"000100", "c", "", kToday, "S"},
                                              {"900001", "c", "", kToday, "A"},
                                              {"000102", "c", "", kEarlier, ""},
                                              {"000103", "c", "", kEarlier, ""}}));
  // Only P1 and S2 carry links of symptom 0003, so S1's own link to 0002 adds no row; S1 appears
  // here just as P1's partner in PRDID.
  EXPECT_EQ(rows(db::kPic), (std::vector<Row>{{"P1", "S1", "", "", kToday, kToday, "Y", ""},
                                              {"", "S2", "", "", "", kToday, "", "Y"}}));
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cure_id 000999 not found in CURTVEN"});
  expect_tags_consistent();

  reporter_.boxes.clear();
  edit_symptom_text(w(), kGroup, kLanguage, "A  ", "0007", "none");
  // The key in the message is the category padded to three characters followed by the number,
  // hence the two spaces after A.
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Seekval A  0007 not found in SYMTVEN"});
}

TEST_F(LocalSymptomsTest, MergeMovesEveryLinkAndDeletesTheSymptom) {
  struct Case {
    const char* name;
    std::string going;
    std::string target;
  };
  // The target before and after the symptom that goes in tag SCS.
  const Case cases[] = {{"into a lower number", "0003", "0002"}, {"into a higher number", "0003", "0009"}};
  // Giving a link its new number also moves it within the tag, so a walk that simply skipped on
  // from a moved row could leave 0003 links behind. The two targets move the row in opposite
  // directions.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    reporter_.boxes.clear();
    selection.id_type_count = 1;
    write_group(symptom_fixture());
    merge_symptoms(w(), kGroup, kLanguage, "A  ", c.going, c.target);
    const std::vector<Row> links = rows(db::kScd);
    // The link to 000999 moves although its cure is missing, and the links keep their places in
    // the table.
    EXPECT_EQ(links, (std::vector<Row>{{"P1", "A", c.target, "000100", "", ""},
                                       {"S1", "A", "0002", "000102", "", ""},
                                       {"S2", "A", c.target, "900001", "", ""},
                                       {"P2", "A", "0001", "000103", "", ""},
                                       {"P1", "A", c.target, "000999", "", ""},
                                       {"P1", "B", "0001", "000103", "", ""}}));
    EXPECT_EQ(rows(db::kSym), (std::vector<Row>{{"0001", "A", "Noise"}, {"0002", "A", "Hum"}, {"0001", "B", "Other"}}));
    EXPECT_EQ(rows(db::kCur)[0], (Row{"000100", "c", "", kToday, "S"}));
    EXPECT_EQ(rows(db::kCur)[1], (Row{"900001", "c", "", kToday, "A"}));
    EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cure_id 000999 not found in CURTVEN"});
    expect_tags_consistent();
  }
}

TEST_F(LocalSymptomsTest, MergeOfASymptomWithoutLinksOnlyDeletesIt) {
  write_group(symptom_fixture());
  merge_symptoms(w(), kGroup, kLanguage, "A  ", "0002", "0001");  // 0002's one link moves
  merge_symptoms(w(), kGroup, kLanguage, "A  ", "0002", "0001");  // nothing left of it
  EXPECT_EQ(rows(db::kSym).size(), 3u);
  // The boxes cover both calls: the first merge reports nothing, and the second finds neither
  // links nor a SYM row.
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Seekval A  0002 not found in SYMTVEN"});
  expect_tags_consistent();
}

}  // namespace
}  // namespace vantor::testing
