/*
 * Drives the window calls against a fake terminal and compares the resulting cells, read with
 * text() and attr() by screen row and column. Print and fill positions count from a window's
 * interior instead, so in a framed window interior cell 0,0 lies one row and one column inside the
 * outer corner. The tests cover placement, overlap and restoring, cutting at the edges, and colour
 * roles looked up in the selected palette.
 */
#include <gtest/gtest.h>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using WindowTest = LibraryTest;

TEST_F(WindowTest, CreationPlacesOrRefuses) {
  struct Case {
    int row, column, rows, columns;
    unsigned style;
    int want_row, want_column;  // -1: refused
  };
  // The screen is 25 rows by 80 columns. Centring 3 by 10 gives row (25 - 3) / 2 = 11 and column
  // (80 - 10) / 2 = 35; row 20 with 6 rows would need a 26th row.
  const Case cases[] = {
      {kCentred, kCentred, 24, 80, 0x5002, 0, 0},
      {kCentred, kCentred, 3, 10, kStyleFramed, 11, 35},
      {7, 2, 17, 76, 2, 7, 2},
      {20, 0, 6, 10, 0, -1, -1},       // below the screen
      {0, 75, 3, 6, 0, -1, -1},        // past the right edge
      {0, 0, 2, 10, kStyleFramed, -1, -1},  // no room inside the frame
      {-1, 0, 3, 3, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row * 1000 + c.column);
    const int handle = ui_window_create("", c.row, c.column, c.rows, c.columns, 0, 0, c.style);
    if (c.want_row < 0) {
      EXPECT_LT(handle, 0);
      continue;
    }
    // Stops the test on a refusal, because the next lines dereference window(handle).
    ASSERT_GE(handle, 0);
    EXPECT_EQ(window(handle)->outer.row, c.want_row);
    EXPECT_EQ(window(handle)->outer.column, c.want_column);
    ui_window_close(handle);
  }
}

TEST_F(WindowTest, ClosingPutsBackWhatWasUnderEvenBelowAnotherWindow) {
  ui_screen_fill(5, 0, 80, '.', 0);
  ui_screen_fill(6, 0, 80, '.', 0);
  const std::string before5 = text(5, 0, 80);
  const int lower = ui_window_create("", 4, 0, 4, 20, 0, 0, kStyleFramed);
  // Covers rows 5 to 8 and columns 10 to 29, so the two windows share rows 5 to 7 in columns 10 to
  // 19.
  const int upper = ui_window_create("", 5, 10, 4, 20, 0, 0, kStyleFramed);
  ui_window_select(lower);
  ui_window_print(1, 0, "LOWER WINDOW TEXT");
  EXPECT_EQ(text(6, 1, 9), "LOWER WIN");    // the rest lies under the upper window
  ui_window_close(lower);
  EXPECT_EQ(ui_window_current(), upper);    // the topmost window left
  EXPECT_EQ(text(5, 0, 10), "..........");  // put back where nothing covers it
  EXPECT_EQ(text(5, 10, 1), "\xDA");        // the upper window stays
  ui_window_close(upper);
  // The upper window opened over part of the lower one. Closing the lower must also correct those
  // saved cells, or its remains would come back here.
  EXPECT_EQ(text(5, 0, 80), before5);       // its saved cells now hold the background
  EXPECT_EQ(text(6, 0, 80), std::string(80, '.'));
  EXPECT_EQ(ui_window_current(), -1);
  EXPECT_EQ(ui_window_close(upper), -1);
}

TEST_F(WindowTest, ANoticeNeverBecomesTheCurrentWindow) {
  const int main_window = ui_window_create("", 0, 0, 24, 80, 0, 0, kStyleFramed);
  const int viewer = ui_window_create("", 7, 2, 17, 76, 0, 0, kStyleFramed);
  ui_busy_show(6, 6);
  // Leaves the notice as the other window opened after main_window, so closing the viewer must
  // pass over it.
  ui_window_select(viewer);
  ui_window_close(viewer);
  EXPECT_EQ(ui_window_current(), main_window);
  ui_busy_close();
  ui_window_close(main_window);
}

TEST_F(WindowTest, OutputIsRelativeToTheInteriorAndCut) {
  const int handle = ui_window_create("Caption", 2, 5, 6, 12, 0, 0, kStyleFramed);
  ui_window_select(handle);
  ui_window_print(0, 0, "0123456789ABCDEF");
  ui_window_print_attr(1, 8, 2, "%d%s");
  ui_window_print(4, 0, "below the interior");
  // Column -2 drops x and y, and z lands on interior column 0 without touching the frame.
  ui_window_print(0, -2, "xyz");
  EXPECT_EQ(text(3, 5, 12), "\xB3" "z123456789\xB3");
  EXPECT_EQ(text(4, 14, 3), "%d\xB3");
  EXPECT_EQ(attr(4, 14), 0x02);
  // The literal is split because the hex escape would otherwise take in the C and a of Caption.
  EXPECT_EQ(text(2, 5, 12), "\xDA\xC4" "Caption" "\xC4\xC4\xBF");
  EXPECT_EQ(attr(2, 7), 0x04);  // caption role
  EXPECT_EQ(attr(2, 5), 0x03);  // frame role
  EXPECT_EQ(text(7, 6, 10), std::string(10, '\xC4'));
  ui_window_set_title("A much longer caption");
  ui_window_draw_frame();
  EXPECT_EQ(text(2, 5, 12), "\xDA\xC4" "A much l" "\xC4\xBF");
  ui_window_clear();
  EXPECT_EQ(text(3, 6, 10), std::string(10, ' '));
}

TEST_F(WindowTest, WrappedTextAndFills) {
  const int handle = ui_window_create("", 0, 0, 10, 30, 5, 20, kStyleFramed);
  ui_window_select(handle);
  ui_window_print_wrapped(1, 2, "one two three four five\nsix");
  EXPECT_EQ(text(2, 3, 18), "one two three four");
  EXPECT_EQ(text(3, 3, 4), "five");
  EXPECT_EQ(text(4, 3, 3), "six");
  ui_palette_select(1);
  // The width of 100 is cut to the 28 interior columns. The colour is fixed when written, so going
  // back to palette 0 does not change it.
  ui_window_fill(0, 0, 2, 100, 0xB0, 0);
  ui_palette_select(0);
  EXPECT_EQ(text(1, 1, 28), std::string(28, '\xB0'));
  EXPECT_EQ(attr(1, 1), 0x10);           // role 0 of palette 1
  EXPECT_EQ(text(1, 29, 1), "\xB3");     // the fill stops at the interior's edge
}

TEST_F(WindowTest, ScreenWritesGoOverWindowsAndAreExactlyAsLong) {
  const int handle = ui_window_create("", 0, 0, 5, 20, 0, 0, kStyleFramed);
  ui_screen_write(2, 0, 5, "over the window", 6);
  ui_screen_write(3, 0, 5, "ab", 5);
  ui_screen_fill(24, 0, 80, ' ', 2);
  EXPECT_EQ(text(2, 0, 7), "over t ");
  EXPECT_EQ(text(3, 0, 6), "ab   " " ");
  EXPECT_EQ(attr(3, 4), 0x05);
  EXPECT_EQ(attr(24, 79), 0x02);
  ui_window_close(handle);
  // Screen writes do not reach the cells saved under the window, so closing it removes them.
  EXPECT_EQ(text(2, 0, 7), std::string(7, ' '));  // what the window covered comes back
}

TEST_F(WindowTest, UnknownPaletteFallsBackToPaletteZero) {
  ui_palette_select(9);
  ui_screen_write(0, 0, 3, "x", 1);
  EXPECT_EQ(attr(0, 0), 0x03);
  // Only the colour lookup falls back; the selected number stays 9.
  EXPECT_EQ(ui_palette_current(), 9);
}

}  // namespace
}  // namespace ui::detail
