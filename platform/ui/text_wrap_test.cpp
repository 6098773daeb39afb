/*
 * Runs wrap_text over a table of texts and widths and compares the whole list of lines.
 */
#include "platform/ui/text_wrap.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(WrapText, BreaksAtBlanksLineFeedsAndLongWords) {
  struct Case {
    std::string_view text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  // A final line feed adds no empty line, while the empty text still gives one; "padded" keeps its
  // four blanks because its 10 characters fit the width.
  const Case cases[] = {
      {"short", 10, {"short"}},
      {"two words", 5, {"two", "words"}},
      {"one two three", 9, {"one two", "three"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"line\nnext", 20, {"line", "next"}},
      {"ends in a line feed\n", 40, {"ends in a line feed"}},
      {"a\n\nb", 5, {"a", "", "b"}},
      {"padded    \nx", 10, {"padded    ", "x"}},
      {"", 5, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrap_text(c.text, c.width), c.lines);
  }
}

}  // namespace
}  // namespace ui
