// Case rules for the names the engine compares: field, tag and file names match whatever their
// case, and only the ASCII letters have one (CP437 bytes from 0x80 on are compared as they are).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace engine::detail {

// c in upper case when it is an ASCII letter, c itself otherwise.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A copy of text with its ASCII letters in upper case.
inline std::string ascii_upper_text(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ascii_upper(c);
  return upper;
}

// a and b equal ignoring ASCII case.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_upper(x) == ascii_upper(y);
         });
}

}  // namespace engine::detail
