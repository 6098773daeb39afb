#include "browser/selection_date.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(SelectionDate, JudgesTheTypedText) {
  const struct {
    const char* text;
    DateInput judged;
  } cases[] = {
      {"2024-05-07", DateInput::kDate},
      {"2024-02-31", DateInput::kDate},  // the day is not tested against the month
      {"abcd-01-01", DateInput::kDate},  // no digits read as year 0
      {"0000-12-31", DateInput::kDate},
      {" 202-1 -3x", DateInput::kDate},  // blanks before a number, anything after its digits
      {"", DateInput::kNone},
      {"2024-2-5", DateInput::kRefused},
      {"2024/02/05", DateInput::kRefused},
      {"2024-13-01", DateInput::kRefused},
      {"2024-00-10", DateInput::kRefused},
      {"2024-01-32", DateInput::kRefused},
      {"2024-01-00", DateInput::kRefused},
      {"-001-01-01", DateInput::kRefused},  // a negative year
      {"2024-01-011", DateInput::kRefused},
      {"          ", DateInput::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(judge_date_input(c.text), c.judged);
  }
}

}  // namespace
}  // namespace vantor
