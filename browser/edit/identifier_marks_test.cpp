/*
 * Tests read_marks on real list entries without showing the list: fill builds the current list and
 * sets its marks from a pattern string, then the choice and the identifiers read back are
 * compared. The list is global to the ui library, so each test builds its own before reading and
 * frees it at the end.
 */
#include "browser/edit/identifier_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

// The list as the edits build it: "ALL" and then the identifiers, marked where MARKS holds an "x"
// (its first character stands for "ALL").
void fill(const std::vector<std::string>& identifiers, std::string_view marks) {
  ui::ui_list_new();
  ui::ui_list_append(kAllEntry);
  for (const std::string& identifier : identifiers) ui::ui_list_append(identifier);
  std::size_t i = 0;
  // The index advances only while the pattern lasts; entries beyond its end are unmarked.
  for (ui::ListEntry* entry : ui::ui_list_entries()) entry->set_marked(i < marks.size() && marks[i++] == 'x');
}

TEST(IdentifierMarksTest, ReadsTheChoiceOfTheMarks) {
  const std::vector<std::string> three = {"A-1", "B-2", "C-3"};
  struct Case {
    const char* name;
    std::vector<std::string> identifiers;
    std::string_view marks;
    MarkChoice choice;
    std::vector<std::string> chosen;
  };
  // In the last case two entries carry the same text and one is marked: 1 mark against 2 entries
  // gives kSome, as entries are counted and not distinct texts.
  const Case cases[] = {
      {"nothing marked", three, "....", MarkChoice::kNone, {}},
      {"ALL alone", three, "x...", MarkChoice::kEvery, three},
      {"ALL with one identifier", three, "x.x.", MarkChoice::kAllWithOthers, {}},
      {"ALL with every identifier", three, "xxxx", MarkChoice::kAllWithOthers, {}},
      {"one of three", three, "..x.", MarkChoice::kSome, {"B-2"}},
      {"two of three, in list order", three, ".x.x", MarkChoice::kSome, {"A-1", "C-3"}},
      {"every identifier one by one", three, ".xxx", MarkChoice::kEvery, three},
      {"the only identifier", {"A-1"}, ".x", MarkChoice::kEvery, {"A-1"}},
      {"an identifier listed twice, one entry marked", {"A-1", "A-1"}, ".x.", MarkChoice::kSome, {"A-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.identifiers, c.marks);
    const MarkedIdentifiers marks = read_marks(ui::ui_list_entries());
    EXPECT_EQ(marks.choice, c.choice);
    EXPECT_EQ(marks.identifiers, c.chosen);
  }
  ui::ui_list_free();
}

TEST(IdentifierMarksTest, TwelveIdentifiersMarkedOneByOneAreTheWholeRecord) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("ID-" + std::to_string(i));
  // The first character is for "ALL", so 12 marks against 12 identifiers give kEvery; the second
  // pattern marks 9 of 12 and gives kSome.
  fill(twelve, ".xxxxxxxxxxxx");
  EXPECT_EQ(read_marks(ui::ui_list_entries()).choice, MarkChoice::kEvery);
  fill(twelve, ".xxxxxxxxx...");
  const MarkedIdentifiers nine = read_marks(ui::ui_list_entries());
  EXPECT_EQ(nine.choice, MarkChoice::kSome);
  EXPECT_EQ(nine.identifiers.size(), 9u);
  ui::ui_list_free();
}

}  // namespace
}  // namespace vantor
