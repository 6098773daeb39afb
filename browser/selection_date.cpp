#include "browser/selection_date.h"

#include <string>

namespace vantor {
namespace {

// The number at the start of TEXT as the C library's atoi reads it: blanks, a sign, digits.
long leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

}  // namespace

DateInput judge_date_input(std::string_view text) {
  if (text.empty()) return DateInput::kNone;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return DateInput::kRefused;
  const long year = leading_number(text.substr(0, 4));
  const long month = leading_number(text.substr(5, 2));
  const long day = leading_number(text.substr(8, 2));
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return DateInput::kRefused;
  return DateInput::kDate;
}

}  // namespace vantor
