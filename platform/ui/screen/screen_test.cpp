/*
 * Checks the clipping, saving, change tracking and character conversion of a Screen in memory,
 * with no terminal involved.
 */
#include "platform/ui/screen/screen.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Screen, WritesAreClippedToTheScreen) {
  Screen screen;
  // Six characters from column 76 reach column 81, so "ef" is cut and must not turn up on row 1.
  screen.write(0, 76, "abcdef", 0x1F);
  screen.write(-1, 0, "gone", 0x1F);
  screen.write(25, 0, "gone", 0x1F);
  // Of the 5 by 5 cells only rows 23 and 24, columns 78 and 79, are on the screen.
  screen.fill({23, 78, 5, 5}, 'x', 0x70);
  EXPECT_EQ(screen.row_text(0).substr(76), "abcd");
  EXPECT_EQ(screen.at(0, 79).attr, 0x1F);
  EXPECT_EQ(screen.row_text(24).substr(78), "xx");
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));
}

TEST(Screen, SaveAndRestoreARectangle) {
  Screen screen;
  screen.write(3, 10, "under", 0x17);
  const Rect area{2, 9, 3, 8};
  const std::vector<Cell> saved = screen.save(area);
  screen.fill(area, 0xB0, 0x70);
  EXPECT_EQ(screen.at(3, 10).ch, 0xB0);
  screen.restore(area, saved);
  EXPECT_EQ(screen.row_text(3).substr(10, 5), "under");
  EXPECT_EQ(screen.at(3, 10).attr, 0x17);
  EXPECT_EQ(screen.at(2, 9), Cell{});
}

TEST(Screen, TracksChanges) {
  Screen screen;
  screen.clear_changed();
  screen.put(1, 1, ' ', 0x07);  // the same cell: no change
  EXPECT_FALSE(screen.changed());
  screen.put(1, 1, 'x', 0x07);
  EXPECT_TRUE(screen.changed());
}

TEST(Screen, ShowsCodePage437AsUnicode) {
  Screen screen;
  screen.write(0, 0, "\xC9\xCD\xBB\x1E\x1F\xB0\x82", 0x07);
  // The length is in UTF-8 bytes: six characters of three bytes and the é with two make 20.
  EXPECT_EQ(screen.row_text(0).substr(0, 20), "╔═╗▲▼░é");
}

}  // namespace
}  // namespace ui
