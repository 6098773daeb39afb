// What the record viewer shows, without a screen: the caption line, the status row, the lines of
// a record text and the paging state that the keys move.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

inline constexpr int kPageLines = 12;  // text lines on one page
inline constexpr std::size_t kRecordLineWidth = 72;
inline constexpr std::size_t kStatusRowWidth = 74;

// The caption: the title cut to 30 columns, the reference and the number right-aligned in 20.
std::string record_line(std::string_view title, std::string_view reference, std::string_view number);

// The key hints A to E (application messages 0x61 to 0x65).
using ViewerHints = std::array<std::string, 5>;

// The status row of record INDEX of LAST + 1: the hints that apply, each in the column it has in
// the full form, and the counter " ( i/n ) " ending in column 73. Exactly kStatusRowWidth wide.
std::string viewer_status_row(int index, int last, const ViewerHints& hints);

// A record text as the viewer shows it: carriage returns become blanks, line feeds end lines; a
// text ending in a line feed has an empty last line, an empty text one empty line.
std::vector<std::string> split_lines(std::string_view text);

// The position in the records and in the shown text. The move operations return true when they
// changed something (the caller redraws), false when the key does nothing.
class ViewerPosition {
 public:
  explicit ViewerPosition(int last) : last_(last) {}

  int index() const { return index_; }
  int top() const { return top_; }

  bool next_record();
  bool previous_record();
  // LINE_COUNT: the lines of the shown record.
  bool line_down(int line_count);
  bool line_up();

 private:
  int last_;
  int index_ = 0;
  int top_ = 0;
};

// The scroll marks of interior rows 0 and 11 (column 72): the up mark while the page does not
// start at the first line, the down mark while lines follow below. Only drawn when the text has
// more than kPageLines lines.
struct ScrollMarks {
  bool shown = false;
  char top = ' ';
  char bottom = ' ';
};
ScrollMarks scroll_marks(int top, int line_count);

}  // namespace vantor
