/*
 * Checks hard_wrap_text in two ways: a table of short texts with exact results pins where a line
 * is broken, and a long generated text is checked for line length and kept characters. The
 * function changes its string in place, so both tests wrap a copy and keep the original.
 */
#include "browser/edit/hard_wrap.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

std::string run(std::string text) {
  hard_wrap_text(text);
  return text;
}

std::string chars(std::size_t count, char c = 'a') { return std::string(count, c); }

TEST(HardWrapTest, LinesOverSeventyColumns) {
  struct Case {
    const char* name;
    std::string text;
    std::string wrapped;
  };
  // Column 71 counts as a break point because a blank there becomes the line feed and leaves
  // exactly 70 characters before it. With 70 letters, a blank and a line feed, the blank turns
  // into a second line feed, so an empty line follows.
  const Case cases[] = {
      {"empty text", "", ""},
      {"exactly 70 at the end", chars(70), chars(70)},
      {"exactly 70 before a line feed", chars(70) + "\n" + chars(3), chars(70) + "\n" + chars(3)},
      {"75 with its last blank as 60th character", chars(59) + " " + chars(15, 'b'),
       chars(59) + "\n" + chars(15, 'b')},
      {"the rightmost blank is taken", chars(10) + " " + chars(20) + " " + chars(43),
       chars(10) + " " + chars(20) + "\n" + chars(43)},
      {"75 without a blank: a line feed after the 70th", chars(75), chars(70) + "\n" + chars(5)},
      {"71st character a blank: 70 and an empty rest", chars(70) + " \nnext", chars(70) + "\n\nnext"},
      {"150 without a blank", chars(150), chars(70) + "\n" + chars(70) + "\n" + chars(10)},
      {"a tab breaks like a blank", chars(65) + "\t" + chars(9, 'b'), chars(65) + "\n" + chars(9, 'b')},
      {"a blank first is no break point", " " + chars(74), " " + chars(69) + "\n" + chars(5)},
      {"a carriage return counts as a column", chars(69) + "\r\n" + "x", chars(69) + "\r\n" + "x"},
      {"a carriage return as 71st character", chars(70) + "\r\nx", chars(70) + "\n\r\nx"},
      {"the rest is wrapped in its turn", chars(10) + " " + chars(100, 'b'),
       chars(10) + "\n" + chars(70, 'b') + "\n" + chars(30, 'b')},
      {"only long lines change", "short\n" + chars(72) + "\nshort", "short\n" + chars(70) + "\n" + chars(2) +
                                                                        "\nshort"},
      {"blank at column 70 between words", chars(70) + " " + chars(4, 'b'), chars(70) + "\n" + chars(4, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.text), c.wrapped);
  }
}

TEST(HardWrapTest, NoLineIsLongerAfterwardsAndNoCharacterIsLost) {
  std::string text;
  // Word lengths run from 0 to 154 (at i = 22), so some words have to be split inside. Words whose
  // index divides by 3 end in a line feed, the others in a blank.
  for (int i = 0; i < 40; ++i) text += chars(static_cast<std::size_t>(i * 7 % 160), static_cast<char>('a' + i % 26)) + (i % 3 ? " " : "\n");
  std::string wrapped = text;
  hard_wrap_text(wrapped);
  std::string without_breaks_before;
  std::string without_breaks_after;
  // Blanks are dropped along with line feeds because wrapping may turn a blank into a line feed;
  // what is left must match in content and order.
  for (char c : text) without_breaks_before += (c == '\n' || c == ' ') ? "" : std::string(1, c);
  for (char c : wrapped) without_breaks_after += (c == '\n' || c == ' ') ? "" : std::string(1, c);
  EXPECT_EQ(without_breaks_after, without_breaks_before);
  std::size_t start = 0;
  // The last line has no line feed after it, so find returns npos; its length is checked before
  // the loop ends.
  for (std::size_t end = wrapped.find('\n'); ; end = wrapped.find('\n', start)) {
    const std::size_t stop = end == std::string::npos ? wrapped.size() : end;
    EXPECT_LE(stop - start, kHardWrapWidth);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace
}  // namespace vantor
