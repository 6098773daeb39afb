/*
 * Removes trailing white space from texts; the in-place cut and the comparison both go through the
 * one view-returning trim, so all three agree on what counts as white space.
 */
#include "database/trim.h"

namespace db {

std::string_view trim_right(std::string_view text) {
  std::size_t length = text.size();
  while (length > 0 && is_white_space(text[length - 1])) --length;
  return text.substr(0, length);
}

// Only the size of the trimmed view is used, so it does not matter that the view points into the
// string being resized.
void trim_right_in_place(std::string& text) { text.resize(trim_right(std::string_view(text)).size()); }

bool equal_after_trim(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

}  // namespace db
