/*
 * Runs apply_edited_text against linked records written by the fixture and checks links, texts and
 * change log afterwards. With two identifier types, record 900001 starts with P-1, P-3 and S-2;
 * with one type it starts with P-1, P-2 and P-3. Most cases mark some of these and expect a new
 * record 900002 to take them over, while the old one keeps the rest. Each test writes its own
 * records first, as the calls change them.
 */
#include "browser/edit/edited_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browser/edit/testing/linked_record_fixture.h"

namespace vantor {
namespace {

using testing::kNewText;
using testing::kNumber;
using testing::kOldText;
using testing::padded;
using Strings = std::vector<std::string>;

class EditedTextTest : public testing::LinkedRecordTest {
 protected:
  // Builds a partial choice from short names. The parameter is a copy, so padding it in place
  // leaves the caller's list alone.
  MarkedIdentifiers some(Strings identifiers) {
    for (std::string& identifier : identifiers) identifier = padded(identifier);
    return {MarkChoice::kSome, identifiers};
  }
};

TEST_F(EditedTextTest, SomeIdentifiersMoveToANewRecordWithTheNewText) {
  write_linked_records(2);
  for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
    SCOPED_TRACE(kind == RecordKind::kCure ? "cure" : "information");
    apply_edited_text(w(), kind, kNumber, kNewText, some({"P-1", "S-2"}));
    // P-1 and S-2 were marked, so only P-3 stays on 900001. Both kinds expect 900002, which shows
    // that a new cure does not use up a number for informations.
    EXPECT_EQ(linked(kind, "900001"), Strings({"P-3"}));
    EXPECT_EQ(linked(kind, "900002"), Strings({"P-1", "S-2"}));
    const auto texts = records(kind);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].second, kOldText);
    EXPECT_EQ(texts[1], std::make_pair(std::string("900002"), std::string(kNewText)));
  }
  // The new cure stands under the selection's category and symptom.
  for (const fixture::Row& row : rows(db::kScd)) {
    EXPECT_EQ(row[1] + "/" + row[2], "A/0010");
  }
  // A successful store must also be silent: no message box and no console output.
  EXPECT_TRUE(reporter_.boxes.empty());
  EXPECT_TRUE(reporter_.console.empty());
}

// The secondary identifier is unlinked and linked as a secondary one, the primary identifiers as
// primary ones: each stamps its own side of the change log.
TEST_F(EditedTextTest, EachIdentifierIsTakenAsTheKindItIs) {
  write_linked_records(2);
  const std::string today = selection.today;
  for (const RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
    SCOPED_TRACE(kind == RecordKind::kCure ? "cure" : "information");
    apply_edited_text(w(), kind, kNumber, kNewText, some({"P-1", "S-2"}));
    EXPECT_EQ(logged(kind, "S-2"), std::make_pair(today, std::string("Y")));
    EXPECT_EQ(logged(kind, "P-1"), std::make_pair(today, std::string("Y")));
    // P-3 was not marked, so its log entry must keep the earlier date; a stamp of today would mean
    // the store touched an identifier it should leave alone.
    EXPECT_EQ(logged(kind, "P-3").first, testing::kEarlier);
  }
}

TEST_F(EditedTextTest, EveryIdentifierReplacesTheTextAndNothingReplacesNothing) {
  write_linked_records(2);
  // Taken before the first call, so the comparison shows that a choice of none left the cure rows
  // as they were.
  const auto before = rows(db::kCur);
  apply_edited_text(w(), RecordKind::kCure, kNumber, kNewText, {MarkChoice::kNone, {}});
  EXPECT_EQ(rows(db::kCur), before);
  EXPECT_EQ(linked(RecordKind::kCure, "900001"), Strings({"P-1", "P-3", "S-2"}));

  apply_edited_text(w(), RecordKind::kCure, kNumber, kNewText,
                    {MarkChoice::kEvery, {padded("P-1"), padded("S-2"), padded("P-3")}});
  const auto texts = records(RecordKind::kCure);
  // Still one record: a choice of every identifier rewrites 900001 and creates no 900002, and all
  // three links stay.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].second, kNewText);
  EXPECT_EQ(linked(RecordKind::kCure, "900001"), Strings({"P-1", "P-3", "S-2"}));
}

// Marks the middle one of three primary identifiers, so the old record must keep a neighbour on
// either side of it.
TEST_F(EditedTextTest, WithOneIdentifierTypeEveryIdentifierIsPrimary) {
  write_linked_records(1);
  apply_edited_text(w(), RecordKind::kCure, kNumber, kNewText, some({"P-2"}));
  EXPECT_EQ(linked(RecordKind::kCure, "900001"), Strings({"P-1", "P-3"}));
  EXPECT_EQ(linked(RecordKind::kCure, "900002"), Strings({"P-2"}));
  EXPECT_EQ(logged(RecordKind::kCure, "P-2"), std::make_pair(selection.today, std::string("Y")));
}

// A stop half-way (here the change log cannot be opened, so the first writer that stamps it ends
// the program) never leaves a marked identifier without the old text and without the new one.
TEST_F(EditedTextTest, AStopHalfWayLeavesEveryIdentifierWithAText) {
  write_linked_records(2);
  ASSERT_EQ(std::remove(file_of(db::kPic, ".DBF").c_str()), 0);
  // The death test runs the call in a child process, so the exit does not end the test itself. The
  // child's file changes remain on disk, where the checks below read them. The predicate wants a
  // regular exit with a nonzero status, not a signal.
  EXPECT_EXIT(apply_edited_text(w(), RecordKind::kCure, kNumber, kNewText, some({"P-1", "S-2"})),
              [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "");
  const Strings old_links = linked(RecordKind::kCure, "900001");
  const Strings new_links = linked(RecordKind::kCure, "900002");
  for (const std::string identifier : {"P-1", "S-2", "P-3"}) {
    SCOPED_TRACE(identifier);
    const bool has_old = std::find(old_links.begin(), old_links.end(), identifier) != old_links.end();
    const bool has_new = std::find(new_links.begin(), new_links.end(), identifier) != new_links.end();
    // Having both links passes too, because a stop may come after the new link is made and before
    // the old one is removed. Only an identifier with neither would have lost its text.
    EXPECT_TRUE(has_old || has_new);
  }
}

}  // namespace
}  // namespace vantor
