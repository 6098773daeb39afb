/*
 * Since the time cannot be fixed in advance, the formatted text is checked by its shape and
 * against the separately read date.
 */
#include "platform/dos/clock.h"

#include <gtest/gtest.h>

#include <regex>

namespace dos {
namespace {

TEST(ClockTest, LocalTimeTextIsLaidOutInTheCLocale) {
  const std::string text = local_time_text("%a %b %d %H:%M %Y");
  EXPECT_TRUE(std::regex_match(text, std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun) "
                                                "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                "[0-3][0-9] [0-2][0-9]:[0-5][0-9] [0-9]{4}")))
      << text;
  const DosDate today = current_date();
  EXPECT_EQ(local_time_text("%Y"), std::to_string(today.year));
  // An empty format makes strftime return 0 at each buffer size, so this also checks that the
  // growing loop ends.
  EXPECT_EQ(local_time_text(""), "");
}

}  // namespace
}  // namespace dos
