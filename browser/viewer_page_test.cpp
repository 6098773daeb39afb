/*
 * Checks the viewer's row texts, line splitting and paging against expected values written out by
 * hand, with no screen needed. Most tests run a table of named cases, and SCOPED_TRACE names the
 * failing one. The paging tests call the moves in sequence on one ViewerPosition, so each
 * expectation there depends on the moves before it.
 */
#include "browser/viewer_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

// The hints are 9, 9, 14, 9 and 8 characters long; the blank runs in the status row cases are
// counted from these lengths.
const ViewerHints kHints = {"PgDn Next", "PgUp Prev", "Up/Down Scroll", "Tab Other", "Esc Back"};

TEST(ViewerPage, RecordLineIsSeventyTwoColumns) {
  EXPECT_EQ(record_line("Cures", "REF-7", "000123"),
            "Cures                          " + std::string(15, ' ') + "REF-7 " + std::string(14, ' ') +
                "000123");
  // Each text is longer than its column, so all three are cut: 30 + 1 + 20 + 1 + 20 = 72.
  const std::string line = record_line(std::string(40, 't'), std::string(25, 'r'), std::string(25, 'n'));
  EXPECT_EQ(line.size(), kRecordLineWidth);
  EXPECT_EQ(line, std::string(30, 't') + " " + std::string(20, 'r') + " " + std::string(20, 'n'));
}

TEST(ViewerPage, StatusRowHintsKeepTheirColumns) {
  const std::string full = " PgDn Next / PgUp Prev Up/Down Scroll Tab Other / Esc Back ";
  // Pads the hints to what the counter leaves free: 65 columns before " ( 1/3 ) ", 63 before " (
  // 40/40 ) ".
  const auto counter_at_end = [](std::string part, const std::string& counter) {
    part.resize(kStatusRowWidth - counter.size(), ' ');
    return part + counter;
  };
  const struct {
    const char* name;
    int index;
    int last;
    std::string row;
  } cases[] = {
      {"single record", 0, 0, counter_at_end("", " ( 1/1 ) ")},
      {"first of several", 0, 2,
       counter_at_end(" PgDn Next" + std::string(13, ' ') + "Up/Down Scroll Tab Other", " ( 1/3 ) ")},
      {"middle", 1, 2, counter_at_end(full, " ( 2/3 ) ")},
      {"last of several", 39, 39,
       counter_at_end(std::string(13, ' ') + "PgUp Prev Up/Down Scroll " + std::string(12, ' ') + "Esc Back ",
                      " ( 40/40 ) ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string row = viewer_status_row(c.index, c.last, kHints);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(row.size(), kStatusRowWidth);
  }
  // Each hint stands where it stands in the full form.
  const std::string first = viewer_status_row(0, 2, kHints);
  const std::string last = viewer_status_row(2, 2, kHints);
  // In the full form C starts at column 23 and E at column 50.
  EXPECT_EQ(first.find("Up/Down"), full.find("Up/Down"));
  EXPECT_EQ(last.find("Up/Down"), full.find("Up/Down"));
  EXPECT_EQ(last.find("Esc Back"), full.find("Esc Back"));
}

TEST(ViewerPage, SplitLines) {
  // A carriage return leaves a trailing blank on its line, and a final line feed opens one more,
  // empty line.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"ends with a feed\n", {"ends with a feed", ""}},
      {"dos\r\nends\r\n", {"dos ", "ends ", ""}},
      {"\n\n", {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_lines(c.text), c.lines);
  }
}

TEST(ViewerPage, PagingBetweenRecords) {
  ViewerPosition single(0);
  EXPECT_FALSE(single.next_record());
  EXPECT_FALSE(single.previous_record());

  ViewerPosition three(2);
  EXPECT_FALSE(three.previous_record());
  ASSERT_TRUE(three.line_down(20));
  EXPECT_TRUE(three.next_record());
  EXPECT_EQ(three.top(), 0);  // a record change starts at its first line
  EXPECT_TRUE(three.next_record());
  EXPECT_EQ(three.index(), 2);
  EXPECT_FALSE(three.next_record());
  EXPECT_TRUE(three.previous_record());
  EXPECT_EQ(three.index(), 1);
}

TEST(ViewerPage, ScrollingAndMarks) {
  const struct {
    const char* name;
    int line_count;
    // Steps until the last line is on the page: the line count less the 12 of a page, so 20 lines
    // give 8.
    int downs_taken;
  } cases[] = {
      {"twelve lines do not scroll", 12, 0},
      {"thirteen lines scroll once", 13, 1},
      {"twenty lines scroll eight times", 20, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerPosition position(0);
    int downs = 0;
    while (position.line_down(c.line_count)) ++downs;
    EXPECT_EQ(downs, c.downs_taken);
    // Taken after the loop has scrolled as far down as it goes, so only the up mark is expected.
    const ScrollMarks at_bottom = scroll_marks(position.top(), c.line_count);
    const ScrollMarks at_top = scroll_marks(0, c.line_count);
    EXPECT_EQ(at_top.shown, c.line_count > kPageLines);
    if (at_top.shown) {
      EXPECT_EQ(at_top.top, ' ');
      EXPECT_EQ(at_top.bottom, '\x1F');
      EXPECT_EQ(at_bottom.top, '\x1E');
      EXPECT_EQ(at_bottom.bottom, ' ');
    }
    while (position.line_up()) --downs;
    // Zero means that line_up took back exactly as many steps as line_down had made.
    EXPECT_EQ(downs, 0);
  }
}

}  // namespace
}  // namespace vantor
