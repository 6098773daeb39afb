/*
 * Checks where console text lands while the screen is up: at the text cursor, wrapped at the right
 * edge, held on the last row and presented at once. The last test does without the fixture, so the
 * library is not running and the same call must write its bytes unchanged to standard output.
 */
#include <gtest/gtest.h>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using ConsoleTest = LibraryTest;

TEST_F(ConsoleTest, LinesGoOverTheScreenFromTheTextCursor) {
  ui_screen_fill(3, 0, 80, '.', 2);
  screen().move_cursor(3, 70);
  const int presents = terminal.presents;
  ui_console_write("not found\nnext\n");
  // The nine letters fill columns 70 to 78, so the final dot is the old fill at column 79.
  EXPECT_EQ(text(3, 60, 20), ".........." + std::string("not found."));
  EXPECT_EQ(attr(3, 70), 2);  // the cell keeps its attribute
  EXPECT_EQ(text(4, 0, 5), "next ");
  EXPECT_EQ(screen().cursor().row, 5);
  EXPECT_EQ(screen().cursor().column, 0);
  EXPECT_FALSE(screen().cursor().shown);
  EXPECT_GT(terminal.presents, presents);  // shown when written, not at the next key wait
}

TEST_F(ConsoleTest, WrapsAtTheRightEdgeAndNeverScrollsPastTheLastRow) {
  screen().move_cursor(23, 78);
  // The letters cd wrap onto row 24; each line feed there only returns to column 0, so last and
  // then over replace them.
  ui_console_write("abcd\nlast\nover");
  EXPECT_EQ(text(23, 78, 2), "ab");
  EXPECT_EQ(text(24, 0, 4), "over");  // the line feeds on the last row stay there
  EXPECT_EQ(screen().cursor().row, 24);
  EXPECT_EQ(screen().cursor().column, 4);
  EXPECT_EQ(text(22, 0, 4), "    ");  // nothing moved up
}

TEST_F(ConsoleTest, ControlBytesOfTheDataAreShownAsCharacters) {
  screen().move_cursor(0, 0);
  ui_console_write("\x1b[1m\x0e\x0f\x07\r|");
  // Only the line feed is acted on: escape, bell and carriage return each take up a cell.
  EXPECT_EQ(text(0, 0, 8), "\x1b[1m\x0e\x0f\x07\r");
  const std::string shown = "\u2190[1m\u266b\u263c\u2022\u266a|";
  EXPECT_EQ(screen().row_text(0).substr(0, shown.size()), shown);
}

TEST_F(ConsoleTest, AWindowDrawnLaterCoversTheLine) {
  const int window = ui_window_create("", 2, 0, 5, 40, 0, 0, kStyleFramed);
  screen().move_cursor(3, 1);
  // Row 3, column 1 lies inside the open window, and closing the window must leave no trace of the
  // line.
  ui_console_write("console line");
  ui_window_close(window);
  EXPECT_EQ(text(3, 0, 20), std::string(20, ' '));
}

TEST(ConsoleWithoutScreen, WritesToStandardOutput) {
  ASSERT_FALSE(ui_active());
  testing::internal::CaptureStdout();
  ui_console_write("Press any key to continue.\n\x1b");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Press any key to continue.\n\x1b");
}

}  // namespace
}  // namespace ui::detail
