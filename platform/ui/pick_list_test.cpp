/*
 * Runs ui_list_pick against a fake terminal whose keys are queued before the call, since the pick
 * loop reads on until an action's result closes it. The recorder action notes the key, entry text
 * and index of each call and answers Escape with 1, which ends the list. The fixture starts each
 * test with an empty list sorted by text; loops over cases that refill it renew it themselves.
 * Drawing and box placement are checked from inside the action, while the box is still on the
 * screen.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

// One call of the action. The text is copied, so a check does not depend on the entry still
// existing; the comparison lets whole call lists go into EXPECT_EQ.
struct Call {
  unsigned key;
  std::string text;
  int index;
  bool operator==(const Call&) const = default;
};

class PickListTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    while (ui_list_pop() == 0) {
    }
    ui_list_set_default_compare(compare_text);
    ui_list_new();
  }
  void TearDown() override {
    ui_list_free();
    LibraryTest::TearDown();
  }
  static void fill(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ui_list_append(t);
  }
  // An action that records its calls and ends the list with `end_with` on Enter of `ending`.
  PickAction recorder(std::string ending = "", int end_with = 5) {
    return [this, ending, end_with](unsigned key, ListEntry* entry, int index) {
      calls.push_back({key, entry != nullptr ? entry->text : "<none>", index});
      if (key == kPickEscape) return 1;
      return entry != nullptr && entry->text == ending ? end_with : -1;
    };
  }
  std::vector<Call> calls;
};

TEST_F(PickListTest, SortsByTheListsCompareAndPassesTheChosenEntry) {
  struct Case {
    CompareProc compare;
    std::vector<LogicalKey> keys;
    Call call;
  };
  // By compare_text the order is apple, Blender, drill, Dryer, oven, washer; by compare_null it
  // stays as added. Page Down with 3 rows moves by 2, to drill.
  const Case cases[] = {
      {compare_text, {LogicalKey::kEnter}, {kPickEnter, "apple", 0}},
      {compare_null, {LogicalKey::kEnter}, {kPickEnter, "washer", 0}},
      {compare_text, {LogicalKey::kDown, LogicalKey::kDown, LogicalKey::kEnter}, {kPickEnter, "drill", 2}},
      {compare_text, {LogicalKey::kEnd, LogicalKey::kUp, LogicalKey::kEnter}, {kPickEnter, "oven", 4}},
      {compare_text, {LogicalKey::kPageDown, LogicalKey::kEnter}, {kPickEnter, "drill", 2}},
      {compare_text, {LogicalKey::kUp, LogicalKey::kHome, LogicalKey::kEnter}, {kPickEnter, "apple", 0}},
      {compare_text, {LogicalKey::kEnd, LogicalKey::kDown, LogicalKey::kEnter}, {kPickEnter, "washer", 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.keys.size()));
    ui_list_new();
    // Set after the list was made, yet the pick sorts by it: the compare_null case expects washer,
    // the first entry added.
    ui_list_set_default_compare(c.compare);
    fill({"washer", "Dryer", "apple", "drill", "oven", "Blender"});
    calls.clear();
    terminal.keys.assign(c.keys.begin(), c.keys.end());
    terminal.type({LogicalKey::kEscape});
    EXPECT_EQ(ui_list_pick(kNoTitle, 2, 2, 3, 12, kStyleFramed, 0x11, recorder()), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], c.call);
    EXPECT_EQ(calls[1].key, kPickEscape);
  }
}

TEST_F(PickListTest, KeyFlagsDecideWhatReachesTheAction) {
  struct Case {
    unsigned flags;
    std::vector<LogicalKey> keys;
    std::vector<unsigned> reached;
  };
  const std::vector<LogicalKey> all = {LogicalKey::kTab, LogicalKey::kEnter, LogicalKey::kF5, LogicalKey::kEscape};
  // Taken together the masks show the bits: Escape is 0x01, Enter 0x10 and Tab 0x40. F5 reaches
  // the action in none of the cases.
  const Case cases[] = {
      {0x11, all, {kPickEnter, kPickEscape}},
      {0x51, all, {kPickTab, kPickEnter, kPickEscape}},
      {0x41, all, {kPickTab, kPickEscape}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    fill({"one"});
    calls.clear();
    terminal.keys.assign(c.keys.begin(), c.keys.end());
    ui_list_pick(kNoTitle, 0, 0, 1, 10, kStyleFramed, c.flags, recorder());
    std::vector<unsigned> reached;
    for (const Call& call : calls) reached.push_back(call.key);
    EXPECT_EQ(reached, c.reached);
    ui_list_new();
  }
}

TEST_F(PickListTest, EscapeWithoutItsFlagDoesNotEndTheList) {
  fill({"only"});
  terminal.type({LogicalKey::kEscape, LogicalKey::kEnter});
  EXPECT_EQ(ui_list_pick(kNoTitle, 0, 0, 1, 10, kStyleFramed, kPickEnter, recorder("only", 9)), 9);
  EXPECT_EQ(calls, (std::vector<Call>{{kPickEnter, "only", 0}}));
}

TEST_F(PickListTest, TypedPrefixSearchesWithoutRegardToCase) {
  struct Case {
    std::string typed;
    std::string chosen;
    int beeps;
  };
  // The order is apple, drill, Dryer, oven, washer. For dz, d moves to drill and z beeps without
  // moving; for x the cursor stays on apple, where it began.
  const Case cases[] = {
      {"d", "drill", 0}, {"DR", "drill", 0}, {"dry", "Dryer", 0}, {"dz", "drill", 1},
      {"x", "apple", 1}, {"o", "oven", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fill({"washer", "Dryer", "apple", "drill", "oven"});
    calls.clear();
    terminal.beeps = 0;
    terminal.type(c.typed);
    terminal.type({LogicalKey::kEnter, LogicalKey::kEscape});
    ui_list_pick(kNoTitle, 0, 0, 3, 12, kStyleFramed, 0x11, recorder());
    EXPECT_EQ(calls.front().text, c.chosen);
    EXPECT_EQ(terminal.beeps, c.beeps);
    ui_list_new();
  }
}

TEST_F(PickListTest, BackspaceShortensThePrefixAndMovesResetIt) {
  fill({"dryer", "drill", "dish", "apple"});
  terminal.type("drx");  // dr..., x finds nothing
  // The refused x never joined the prefix dr, so two of these empty it and the third is ignored.
  // The a then finds apple instead of looking for dra.
  terminal.type({LogicalKey::kBackspace, LogicalKey::kBackspace, LogicalKey::kBackspace});
  terminal.type("a");
  terminal.type({LogicalKey::kEnter, LogicalKey::kDown});
  terminal.type("i");   // after a move the search starts afresh: "i" matches nothing
  terminal.type({LogicalKey::kEnter, LogicalKey::kEscape});
  ui_list_pick(kNoTitle, 0, 0, 4, 12, kStyleFramed, 0x11, recorder());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, "apple");
  EXPECT_EQ(calls[1].text, "dish");
}

TEST_F(PickListTest, MarksWithF5AndTheHotKeyThatQueuesKeys) {
  fill({"a", "b", "c", "d"});
  ui_key_set_handler(LogicalKey::kShiftF5, [] {
    ui_event_push(EventKind::kKey, LogicalKey::kF5);
    ui_event_push(EventKind::kKey, LogicalKey::kDown);
  });
  // Each Shift+F5 becomes F5 and Down, read before the keys still waiting: a and b are marked and
  // the cursor is on c. Down goes to d, where three F5 set, clear and set the mark.
  terminal.type({LogicalKey::kShiftF5, LogicalKey::kShiftF5, LogicalKey::kDown, LogicalKey::kF5, LogicalKey::kF5,
                 LogicalKey::kF5, LogicalKey::kEscape});
  ui_list_pick(kNoTitle, 0, 0, 4, 12, kStyleFramed, 0x111, recorder());
  std::string marked;
  for (ListEntry* e = ui_list_first(); e != nullptr; e = e->next) marked += e->marked() ? "x" : ".";
  EXPECT_EQ(marked, "xx.x");
  ui_key_remove_handler(LogicalKey::kShiftF5);
  terminal.type({LogicalKey::kShiftF5, LogicalKey::kEscape});  // now an ordinary key: ignored
  ui_list_pick(kNoTitle, 0, 0, 4, 12, kStyleFramed, 0x111, recorder());
  // Marks belong to the entries and last from one pick to the next. The cursor starts on a again,
  // so a handler still in place would have cleared its mark.
  EXPECT_TRUE(ui_list_first()->marked());
  EXPECT_FALSE(ui_list_first()->next->next->marked());
}

TEST_F(PickListTest, F5WithoutItsFlagMarksNothing) {
  fill({"a"});
  terminal.type({LogicalKey::kF5, LogicalKey::kEscape});
  ui_list_pick(kNoTitle, 0, 0, 1, 12, kStyleFramed, 0x11, recorder());
  EXPECT_FALSE(ui_list_first()->marked());
}

TEST_F(PickListTest, DrawsEntriesScrollMarksAndPutsBackTheScreen) {
  for (int i = 0; i < 10; ++i) ui_list_append("entry " + std::to_string(i));
  ui_list_set_scroll_marks(0x1E, 0x1F);
  const std::string before = text(3, 0, 80);
  bool checked = false;
  // End puts the cursor on index 9 and, with 3 rows, the top on 7, so screen rows 3 to 5 show
  // entries 7 to 9. The box starts at column 10 and is 14 wide, which puts its right frame line at
  // column 23.
  terminal.type({LogicalKey::kEnd, LogicalKey::kEnter, LogicalKey::kEscape});
  ui_list_pick(0x0b, 2, 10, 3, 14, kStyleFramed | kStyleDoubleFrame, 0x11,
               [&](unsigned key, ListEntry*, int index) {
                 if (key != kPickEnter) return 1;
                 EXPECT_EQ(index, 9);
                 EXPECT_EQ(text(2, 10, 14), "\xC9\xCD" "Groups" "\xCD\xCD\xCD\xCD\xCD\xBB");
                 EXPECT_EQ(text(3, 11, 12), "entry 7     ");
                 EXPECT_EQ(text(5, 11, 12), "entry 9     ");
                 EXPECT_EQ(attr(5, 11), 0x01);          // the chosen entry
                 EXPECT_EQ(attr(4, 11), 0x00);
                 EXPECT_EQ(text(3, 23, 1), "\x1E");    // entries above
                 EXPECT_EQ(attr(3, 23), 0x02);
                 EXPECT_EQ(text(5, 23, 1), "\xBA");    // none below
                 checked = true;
                 return -1;
               });
  EXPECT_TRUE(checked);
  EXPECT_EQ(text(3, 0, 80), before);
}

TEST_F(PickListTest, EmptyListOpensOneRowAndOnlyEscapeActs) {
  terminal.type({LogicalKey::kEnter, LogicalKey::kDown, LogicalKey::kEscape});
  // The 0 rows asked for become 1. Enter and Down change nothing on an empty list, so the one
  // recorded call is the Escape.
  EXPECT_EQ(ui_list_pick(kNoTitle, 0, 0, 0, 10, kStyleFramed, 0x11, recorder()), 1);
  EXPECT_EQ(calls, (std::vector<Call>{{kPickEscape, "<none>", -1}}));
}

TEST_F(PickListTest, AnActionMayNestAnotherList) {
  fill({"outer"});
  // Read by the outer list, twice by the inner one, then by the outer list again.
  terminal.type({LogicalKey::kEnter, LogicalKey::kEnter, LogicalKey::kEscape, LogicalKey::kEscape});
  std::string inner_chosen;
  ui_list_pick(kNoTitle, 0, 0, 1, 10, kStyleFramed, 0x11, [&](unsigned key, ListEntry*, int) {
    if (key == kPickEscape) return 1;
    EXPECT_EQ(ui_list_push(), 0);
    ui_list_new();
    ui_list_append("inner");
    ui_list_pick(kNoTitle, 5, 5, 1, 10, kStyleFramed, 0x11, [&](unsigned k, ListEntry* e, int) {
      if (k == kPickEscape) return 1;
      inner_chosen = e->text;
      return -1;
    });
    // The outer list must be current again before the action ends, as the outer pick goes on
    // reading it.
    ui_list_free();
    ui_list_pop();
    return -1;
  });
  EXPECT_EQ(inner_chosen, "inner");
  EXPECT_EQ(ui_list_first()->text, "outer");
}

TEST_F(PickListTest, ABoxIsMovedOntoTheScreen) {
  struct Case {
    int row, column, rows, width;
    Rect box;  // -1 rows: refused
  };
  // On a screen of 25 by 80, 10 rows and the frame make 12, so the box moves up to row 25 - 12 =
  // 13 and left to column 80 - 20 = 60. Centred, 5 rows start at (25 - 5) / 2 = 10. A width of 2
  // leaves nothing inside the frame.
  const Case cases[] = {
      {20, 70, 10, 20, {13, 60, 12, 20}},
      {0, -4, 30, 90, {0, 0, 25, 80}},
      {kCentred, kCentred, 3, 20, {10, 30, 5, 20}},
      {0, 0, 3, 2, {0, 0, -1, 0}},
  };
  fill({"a"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row * 1000 + c.column);
    std::optional<Rect> seen;
    terminal.type({LogicalKey::kEnter, LogicalKey::kEscape});
    const int result = ui_list_pick(kNoTitle, c.row, c.column, c.rows, c.width, kStyleFramed, 0x11,
                                    [&](unsigned key, ListEntry*, int) {
                                      if (key == kPickEscape) return 1;
                                      // The box just opened is the last in the stacking order. Its
                                      // rectangle is copied because the window is closed before
                                      // the checks.
                                      seen = window(library().stacking.back())->outer;
                                      return -1;
                                    });
    if (c.box.rows < 0) {
      EXPECT_EQ(result, -1);
      EXPECT_FALSE(seen);
      terminal.keys.clear();
      continue;
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->row, c.box.row);
    EXPECT_EQ(seen->column, c.box.column);
    EXPECT_EQ(seen->rows, c.box.rows);
    EXPECT_EQ(seen->columns, c.box.columns);
  }
}

}  // namespace
}  // namespace ui::detail
