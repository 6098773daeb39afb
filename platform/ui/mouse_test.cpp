// The mouse in the widgets: pick lists, the waits and the boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using K = LogicalKey;

class MouseTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    while (ui_list_pop() == 0) {
    }
    ui_list_set_default_compare(compare_null);
    ui_list_new();
    for (int i = 0; i < 10; ++i) ui_list_append("entry " + std::to_string(i));
  }
  void TearDown() override {
    ui_list_free();
    LibraryTest::TearDown();
  }
  // A framed list of 4 rows at (3, 10): entries on rows 4 to 7 from column 11. Enter ends it
  // with 100 plus the entry's index.
  int pick() {
    return ui_list_pick(kNoTitle, 3, 10, 4, 20, kStyleFramed, kPickEscape | kPickEnter,
                        [](unsigned key, ListEntry*, int index) { return key == kPickEnter ? 100 + index : 1; });
  }
};

TEST_F(MouseTest, PickListClicksDoubleClicksAndTheWheel) {
  struct Mouse {
    int row;
    int column;
    unsigned buttons;
  };
  struct Case {
    std::vector<Mouse> mice;  // then Enter unless a double click ended the list
    int result;
  };
  const Case cases[] = {
      {{{6, 12, kMouseClick}}, 102},                                 // a click moves to the entry
      {{{5, 15, kMouseDoubleClick}}, 101},                           // a double click chooses it
      {{{3, 12, kMouseClick}}, 100},                                 // the frame: nothing
      {{{6, 40, kMouseClick}}, 100},                                 // outside the box: nothing
      {{{6, 30, kMouseClick}}, 100},                                 // the right frame line
      {{{20, 0, kMouseDoubleClick}}, 100},
      {{{0, 0, kMouseWheelDown}}, 103},                              // the cursor stays in view
      {{{0, 0, kMouseWheelDown}, {4, 11, kMouseClick}}, 103},        // top entry 3
      {{{0, 0, kMouseWheelDown}, {0, 0, kMouseWheelDown}, {0, 0, kMouseWheelDown}, {7, 11, kMouseClick}}, 109},
      {{{0, 0, kMouseWheelDown}, {0, 0, kMouseWheelUp}, {7, 11, kMouseClick}}, 103},
      {{{0, 0, kMouseWheelUp}}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    for (const Mouse& m : c.mice) terminal.mouse(m.row, m.column, m.buttons);
    const bool chosen_by_mouse = c.mice.back().buttons == kMouseDoubleClick && c.result != 100;
    if (!chosen_by_mouse) terminal.type({K::kEnter});
    EXPECT_EQ(pick(), c.result);
  }
}

TEST_F(MouseTest, ADoubleClickChoosesOnlyWhereEnterWould) {
  terminal.mouse(5, 12, kMouseDoubleClick);
  terminal.type({K::kEscape});
  EXPECT_EQ(ui_list_pick(kNoTitle, 3, 10, 4, 20, kStyleFramed, kPickEscape,
                         [](unsigned key, ListEntry*, int) { return key == kPickEscape ? 7 : 8; }),
            7);
}

TEST_F(MouseTest, WaitsAndBoxes) {
  terminal.mouse(1, 1, kMouseClick);
  terminal.mouse(1, 1, kMouseWheelDown);
  terminal.mouse(1, 1, kMouseWheelUp);
  EXPECT_EQ(ui_wait_key(), K::kDown);  // the click is passed over, the wheel turns into keys
  EXPECT_EQ(ui_wait_key(), K::kUp);

  terminal.mouse(2, 3, kMouseClick);
  terminal.type({K::kTab});
  const Event click = ui_wait_any();
  EXPECT_EQ(click.kind, EventKind::kMouse);
  EXPECT_EQ(click.mouse.row, 2);
  EXPECT_EQ(click.mouse.column, 3);
  EXPECT_EQ(ui_wait_any().key, K::kTab);

  // A message box waits for a key: neither clicks inside or outside it nor the wheel close it.
  bool shown = false;
  ui_key_set_handler(K::kF2, [&] { shown = text(6, 42, 7) == "Nothing"; });
  terminal.mouse(6, 45, kMouseClick);
  terminal.mouse(20, 5, kMouseDoubleClick);
  terminal.mouse(6, 45, kMouseWheelDown);
  terminal.type({K::kF2, K::kEnter});
  ui_message_box(0x0e, 5, 40);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace ui::detail
