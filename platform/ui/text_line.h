// How one line of text lies on the screen, for the prompt and the text editor: a tab takes the
// columns up to the next multiple of 8, a carriage return shows as a blank, every other byte is
// one column. The text itself is never changed for showing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

namespace ui {

inline constexpr int kTabWidth = 8;

// The column at which the byte at `position` starts (the line's width for its end).
int display_column(std::string_view line, std::size_t position);

// The position of the byte that covers `column`, or the line's end when the line is narrower.
std::size_t position_at_column(std::string_view line, int column);

// The `width` cells that show the line from `first_column` on: tabs and carriage returns as
// blanks, blanks after the end of the line.
std::string visible_cells(std::string_view line, int first_column, int width);

// Whether a key types a character into a text: a CP437 byte from the blank up (control bytes,
// such as a line feed typed as its graphic form, never enter a field).
bool is_typed_text(LogicalKey key);

}  // namespace ui
