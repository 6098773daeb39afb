// Case in the DOS world: names, codes and options are case-blind, and only the ASCII letters have
// a case (CP437 bytes from 0x80 on stay as they are).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace dos {

// c in upper case when it is an ASCII letter, c itself otherwise.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with its ASCII letters in upper case.
inline std::string ascii_upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ascii_upper(c);
  return result;
}

// a and b equal ignoring ASCII case.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_upper(x) == ascii_upper(y);
         });
}

}  // namespace dos
