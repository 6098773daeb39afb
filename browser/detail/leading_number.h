// The number at the start of a text as the C library's atoi reads it: white space, an optional
// sign, then the digits up to the first other character; no digit reads 0.
#pragma once

#include <string_view>

namespace vantor::detail {

inline long leading_number(std::string_view text) {
  // Far beyond any field the programs read; the value stops growing there instead of overflowing.
  constexpr long kCeiling = 1'000'000'000'000L;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kCeiling) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace vantor::detail
