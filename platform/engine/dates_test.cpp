/*
 * Checks the conversions between date text and day numbers, and the laying of dates into pictures.
 * Fixed day numbers pin the scale at known dates, differences check the month and year ends, and a
 * round trip over a long run of days ties the two directions together. The round trip alone would
 * not notice an offset shared by both, so the fixed numbers are needed as well.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace engine {
namespace {

TEST(DateToDayNumber, GivesBlankInvalidAndValidDates) {
  // Blank text expects 0 and malformed or impossible dates expect -1; valid dates have positive
  // numbers, so the three outcomes never overlap.
  struct Case {
    const char* text;
    int32_t day;
  } const cases[] = {
      {"        ", 0},
      {"", 0},
      {"19700101", 2440588},
      {"20000229", 2451604},  // a leap day of a year divisible by 400
      {"00010101", 1721426},  // the first date there is
      {"99991231", 5373484},
      {"19000229", -1},       // 1900 is no leap year
      {"20230229", -1},
      {"20241301", -1},
      {"20240100", -1},
      {"20240431", -1},
      {"00000101", -1},
      {"2024 101", -1},
      {"2024-1-1", -1},
      {"2024010", -1},
      {"202401011", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(date_to_day_number(c.text), c.day);
  }
}

// The end of February is tried in 1900 and 2100, where March follows after one day, and in 2000,
// where the leap day makes it two.
TEST(DateToDayNumber, CountsDaysAcrossMonthAndYearEnds) {
  struct Case {
    const char* earlier;
    const char* later;
    int32_t days;
  } const cases[] = {
      {"18991231", "19000101", 1},   {"19000228", "19000301", 1},
      {"20000228", "20000301", 2},   {"19991231", "20000101", 1},
      {"20240101", "20250101", 366}, {"20230101", "20240101", 365},
      {"21000228", "21000301", 1},   {"20240131", "20240201", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later);
    EXPECT_EQ(date_to_day_number(c.later) - date_to_day_number(c.earlier), c.days);
  }
}

TEST(DayNumberToDate, RoundTripsEveryDayOfFourCenturies) {
  // The range takes in 1800, 1900, 2100 and 2200, which are not leap years, and 2000, which is.
  const int32_t first = date_to_day_number("18000101");
  const int32_t last = date_to_day_number("22001231");
  for (int32_t day = first; day <= last; ++day) {
    const std::string text = day_number_to_date(day);
    // ASSERT stops at the first bad day, where EXPECT could report well over a hundred thousand of
    // them.
    ASSERT_EQ(date_to_day_number(text), day) << text;
  }
}

TEST(DayNumberToDate, GivesBlanksOutsideTheCalendar) {
  // The last two numbers lie one day before 0001-01-01 and one day after 9999-12-31.
  for (const int32_t day : {0, -1, -100000, 1721425, 5373485}) {
    SCOPED_TRACE(day);
    EXPECT_EQ(day_number_to_date(day), "        ");
  }
  EXPECT_EQ(day_number_to_date(1721426), "00010101");
}

TEST(DateFormat, LaysTheDateIntoThePicture) {
  struct Case {
    const char* date;
    const char* picture;
    const char* expected;
  } const cases[] = {
      {"20240309", "CCYY-MM-DD", "2024-03-09"},
      {"20240309", "DD.MM.CCYY", "09.03.2024"},
      {"20240309", "MM/DD/YY", "03/09/24"},
      {"20240309", "CCYYMMDD", "20240309"},
      {"20240309", "Date: DD", "Date: 09"},
      {"20240309", "C-Y", "C-Y"},
      {"        ", "CCYY-MM-DD", "          "},
      {"", "DD.MM.", "      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(date_format(c.date, c.picture), c.expected);
  }
}

}  // namespace
}  // namespace engine
