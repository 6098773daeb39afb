// Dates as "CCYYMMDD" text and as day numbers (Julian day numbers of the Gregorian calendar, so
// every valid date from 0001-01-01 on is positive and later dates are greater).
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/engine/detail/header_date.h"
#include "platform/engine/engine.h"

namespace engine {

namespace {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
constexpr std::string_view kBlankDate = "        ";

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  // The month indexes this table directly, so callers must have checked that it is 1 to 12.
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Empty text counts as blank too, because nothing other than a space is found in it.
bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The digits text[from, from + count) as a number, or -1 when one is not a digit.
int digits_value(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Day number of a valid Gregorian date.
int32_t julian_day(int year, int month, int day) {
  // The year is counted from March so that the leap day falls at its end. January and February
  // give a = 1 and become months 10 and 11 of the year before; March gives a = 0 and m = 0.
  const int a = (14 - month) / 12;
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  // (153 * m + 2) / 5 is the number of days before month m: 0 for March, 31 for April, 61 for May.
  // For 1970-01-01, y is 6769 and m is 10, and the sum is 1 + 306 + 2470685 + 1692 - 67 + 16 -
  // 32045 = 2440588.
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

}  // namespace

int32_t date_to_day_number(std::string_view ccyymmdd) {
  // This comes before the length check, so blank text of any length gives 0 and not -1.
  if (is_blank(ccyymmdd)) return 0;
  if (ccyymmdd.size() != 8) return -1;
  const int year = digits_value(ccyymmdd, 0, 4);
  const int month = digits_value(ccyymmdd, 4, 2);
  const int day = digits_value(ccyymmdd, 6, 2);
  // The -1 that digits_value gives for a non-digit falls below each lower bound here. The month
  // must pass before days_in_month uses it as an index.
  if (year < kMinYear || month < 1 || month > 12 || day < 1) return -1;
  if (day > days_in_month(year, month)) return -1;
  return julian_day(year, month, day);
}

std::string day_number_to_date(int32_t day_number) {
  if (day_number < julian_day(kMinYear, 1, 1) || day_number > julian_day(kMaxYear, 12, 31)) {
    return std::string(kBlankDate);
  }
  // The inverse of julian_day (Richards' algorithm); all values stay well inside 32 bits.
  const int64_t a = day_number + 32044;
  // 146097 is the number of days in 400 Gregorian years, and 1461 below is the number in four
  // Julian years. For day 2440588, a is 2472632, b is 67, c is 25508, d is 69, e is 306 and m is
  // 10, which gives 1970-01-01.
  const int64_t b = (4 * a + 3) / 146097;
  const int64_t c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461;
  const int64_t e = c - 1461 * d / 4;
  const int64_t m = (5 * e + 2) / 153;
  const int day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  // m counts from March, so m / 10 is 1 only for January and February; it takes 12 off the month
  // and adds one to the year.
  const int month = static_cast<int>(m + 3 - 12 * (m / 10));
  const int year = static_cast<int>(100 * b + d - 4800 + m / 10);
  std::string text(8, '0');
  // The range check above keeps the year to four digits, so each part is below 100 and fills
  // exactly two places.
  const int parts[] = {year / 100, year % 100, month, day};
  for (int i = 0; i < 4; ++i) {
    text[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + parts[i] / 10);
    text[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

std::string date_format(std::string_view ccyymmdd, std::string_view picture) {
  // The blanks are as wide as the picture, so a missing date takes the same room as a printed one.
  if (is_blank(ccyymmdd)) return std::string(picture.size(), ' ');
  std::string date(ccyymmdd.substr(0, 8));
  // With exactly eight characters, each pair taken from the date below lies inside it; a shorter
  // date shows blanks for what it lacks.
  date.resize(8, ' ');
  std::string out;
  out.reserve(picture.size());
  for (std::size_t i = 0; i < picture.size();) {
    const std::string_view pair = picture.substr(i, 2);
    std::size_t from = std::string_view::npos;
    if (pair == "CC") from = 0;
    else if (pair == "YY") from = 2;
    else if (pair == "MM") from = 4;
    else if (pair == "DD") from = 6;
    if (from == std::string_view::npos) {
      // Only one character is passed over, so a pair may start at the next one. A lone letter, as
      // in "C-Y", is copied as it is.
      out += picture[i++];
    } else {
      out.append(date, from, 2);
      i += 2;
    }
  }
  return out;
}

}  // namespace engine

namespace engine::detail {

HeaderDate header_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and is stored that way (2024 is 124), while tm_mon counts from 0 and
  // needs the 1 added.
  return HeaderDate{static_cast<uint8_t>(local.tm_year), static_cast<uint8_t>(local.tm_mon + 1),
                    static_cast<uint8_t>(local.tm_mday)};
}

}  // namespace engine::detail
