// The hard line breaks of the texts typed in the cure and information editors: before such a
// text is stored, no line of it may be longer than kHardWrapWidth characters.
#pragma once

#include <cstddef>
#include <string>

namespace vantor {

inline constexpr std::size_t kHardWrapWidth = 70;

// Breaks every line (lines end in a line feed; any other byte, a tab or carriage return too,
// counts as one column) that is longer than kHardWrapWidth: the rightmost blank or tab among its
// columns 2 to 71 becomes a line feed; a line without one gets a line feed inserted after its 70th
// character, so no character is lost and the text grows by one byte for each such break. The
// following line is wrapped in its turn.
void hard_wrap_text(std::string& text);

}  // namespace vantor
