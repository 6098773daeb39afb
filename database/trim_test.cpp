/*
 * Runs the trimming functions over tables of texts, checking that the view and in-place forms give
 * the same result and that the comparison does not depend on the order of its arguments.
 */
#include "database/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace db {
namespace {

TEST(TrimTest, TrimRight) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  // Besides plain padding, the cases keep inner and leading blanks, bytes from 0x80 on and a
  // trailing NUL, which is not white space. The NUL text needs its explicit length of 3, as a
  // plain literal would end at "AB".
  const Case cases[] = {
      {"AB  ", "AB"},     {"   ", ""},          {"", ""},           {"A B ", "A B"},
      {"AB\t\n\v\f\r ", "AB"}, {"  AB", "  AB"}, {"AB\x8E ", "AB\x8E"}, {"AB\xFF", "AB\xFF"},
      {std::string("AB\0", 3), std::string("AB\0", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trim_right(std::string_view(c.text)), c.trimmed);
    std::string in_place = c.text;
    trim_right_in_place(in_place);
    EXPECT_EQ(in_place, c.trimmed);
  }
  // Compares the pointer because an empty view and a null view are equal by content.
  EXPECT_EQ(trim_right(std::string_view()).data(), nullptr);
}

TEST(TrimTest, EqualAfterTrim) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"AB  ", "AB", true},  {"AB", "ab", false},  {"", "   ", true},
      {"AB", "AB\r\n", true}, {" AB", "AB", false}, {"AB ", "ABC", false},
      {"TV ", "TV\t", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    EXPECT_EQ(equal_after_trim(c.a, c.b), c.equal);
    EXPECT_EQ(equal_after_trim(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace db
