/*
 * Converts between byte positions and screen columns by walking the line from its start, since a
 * tab's width depends on the column where it begins.
 */
#include "platform/ui/text_line.h"

namespace ui {
namespace {

// The width of a byte that starts at `column`.
int cell_width(char byte, int column) {
  // A tab at column 2 spans 8 - 2 = 6 columns; at column 8 it spans a full 8, never 0.
  return byte == '\t' ? kTabWidth - column % kTabWidth : 1;
}

}  // namespace

int display_column(std::string_view line, std::size_t position) {
  int column = 0;
  for (std::size_t i = 0; i < position && i < line.size(); ++i) column += cell_width(line[i], column);
  return column;
}

std::size_t position_at_column(std::string_view line, int column) {
  int at = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // `at` is now the column just past byte i, so the first byte that takes it beyond `column`
    // covers that column.
    at += cell_width(line[i], at);
    if (at > column) return i;
  }
  return line.size();
}

std::string visible_cells(std::string_view line, int first_column, int width) {
  std::string cells;
  if (width <= 0) return cells;
  cells.reserve(static_cast<std::size_t>(width));
  int column = 0;
  for (const char byte : line) {
    const int span = cell_width(byte, column);
    const char shown = byte == '\t' || byte == '\r' ? ' ' : byte;
    for (int k = 0; k < span; ++k, ++column) {
      if (column >= first_column + width) return cells;
      if (column >= first_column) cells.push_back(shown);
    }
  }
  cells.resize(static_cast<std::size_t>(width), ' ');
  return cells;
}

bool is_typed_text(LogicalKey key) { return is_character(key) && key_character(key) >= 0x20; }

}  // namespace ui
