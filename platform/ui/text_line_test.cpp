/*
 * Table-driven checks of the column arithmetic in both directions, of the padded cells and of the
 * filter for typed keys. The table rows run under a SCOPED_TRACE, so a failure names its input.
 */
#include "platform/ui/text_line.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(TextLine, ColumnsOfTabsAndPlainBytes) {
  struct Case {
    std::string_view line;
    std::size_t position;
    int column;
  };
  // Position 9 in "abc" lies past the end and gives the width 3; in "abcdefgh\tx" the tab starts
  // at column 8, so x starts at 16.
  const Case cases[] = {
      {"abc", 0, 0},        {"abc", 2, 2},        {"abc", 3, 3},   {"abc", 9, 3},
      {"\tx", 1, 8},        {"ab\tx", 3, 8},      {"ab\tx", 4, 9}, {"abcdefgh\tx", 9, 16},
      {"a\t\tb", 3, 16},    {"a\rb", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.position));
    EXPECT_EQ(display_column(c.line, c.position), c.column);
  }
}

TEST(TextLine, PositionUnderAColumn) {
  struct Case {
    std::string_view line;
    int column;
    std::size_t position;
  };
  // Columns 2 to 7 belong to the tab at byte 2; column 8 is the first one of x.
  const Case cases[] = {
      {"abc", 1, 1}, {"abc", 7, 3}, {"ab\tx", 2, 2}, {"ab\tx", 5, 2}, {"ab\tx", 7, 2},
      {"ab\tx", 8, 3}, {"", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " col " + std::to_string(c.column));
    EXPECT_EQ(position_at_column(c.line, c.column), c.position);
  }
}

TEST(TextLine, VisibleCells) {
  struct Case {
    std::string_view line;
    int first_column;
    int width;
    std::string_view cells;
  };
  // With first column 3 the tab of "a\tb" is entered midway: columns 3 to 7 give five blanks, then
  // b follows at 8.
  const Case cases[] = {
      {"abc", 0, 5, "abc  "},
      {"a\tb", 0, 10, "a       b "},
      {"a\tb", 3, 6, "     b"},
      {"x\r", 0, 3, "x  "},
      {"abcdef", 2, 3, "cde"},
      {"abc", 5, 2, "  "},
      {"\xB0\xB1", 0, 2, "\xB0\xB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(visible_cells(c.line, c.first_column, c.width), c.cells);
  }
}

TEST(TextLine, TypedText) {
  EXPECT_TRUE(is_typed_text(character_key(' ')));
  EXPECT_TRUE(is_typed_text(character_key(0x82)));  // é
  EXPECT_FALSE(is_typed_text(character_key(0x0A)));
  EXPECT_FALSE(is_typed_text(character_key(0x01)));
  EXPECT_FALSE(is_typed_text(LogicalKey::kTab));
}

}  // namespace
}  // namespace ui
