// Word wrapping of message and window texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Splits a text into lines of at most `width` characters: at each line feed, and where a line is
// longer, after its last blank that fits (the blank is dropped) or, in a word longer than the
// width, at the width itself.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width);

// The length of the longest line (0 for none).
std::size_t widest_line(const std::vector<std::string>& lines);

}  // namespace ui
