/*
 * Breaks lines longer than kHardWrapWidth in place, at the last blank or tab that fits, or in
 * mid-word when there is none.
 */
#include "browser/edit/hard_wrap.h"

namespace vantor {

void hard_wrap_text(std::string& text) {
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    const std::size_t line_feed = text.find('\n', line_start);
    const std::size_t line_end = line_feed == std::string::npos ? text.size() : line_feed;
    // A line of exactly the width passes, and its line feed is not counted. Line feeds already in
    // the text are kept.
    if (line_end - line_start <= kHardWrapWidth) {
      if (line_feed == std::string::npos) return;
      line_start = line_feed + 1;
      continue;
    }
    // Columns kHardWrapWidth down to 1: the line's first character is never a break point.
    std::size_t column = kHardWrapWidth;
    while (column > 0 && text[line_start + column] != ' ' && text[line_start + column] != '\t') --column;
    if (column > 0) {
      // Overwriting the blank keeps the text's length; the insertion below makes it one byte
      // longer. Either way the next pass starts just after the new line feed, so the rest of a
      // long line is measured again.
      text[line_start + column] = '\n';
      line_start += column + 1;
    } else {
      text.insert(line_start + kHardWrapWidth, 1, '\n');
      line_start += kHardWrapWidth + 1;
    }
  }
}

}  // namespace vantor
