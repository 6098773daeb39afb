// Trailing white space: blank, tab, line feed, vertical tab, form feed and carriage return.
// Character fields come back blank-padded; codes and texts are compared without the padding.
#pragma once

#include <string>
#include <string_view>

namespace db {

// True for the six white-space characters above (never for CP437 bytes from 0x80 on).
constexpr bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text without its trailing white space; an all-blank text gives an empty view, a null view
// stays null.
std::string_view trim_right(std::string_view text);
// Cuts the trailing white space off the text in place.
void trim_right_in_place(std::string& text);

// True when the two texts are equal once their trailing white space is ignored; byte for byte,
// so case counts.
bool equal_after_trim(std::string_view a, std::string_view b);

}  // namespace db
