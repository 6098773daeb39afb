/*
 * Keeps the screen as one vector of cells, row after row, and notes whether anything visible
 * differs since the last repaint. Text, fills and restored rectangles all pass through put(),
 * which does the clipping and sets the changed flag, so the other writers need no checks of their
 * own. The cursor methods set the same flag, and the terminal layer reads and clears it.
 */
#include "platform/ui/screen/screen.h"

#include <algorithm>
#include <cassert>

#include "platform/ui/cp437.h"

namespace ui {
namespace {

bool on_screen(int row, int column) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

std::size_t offset(int row, int column) {
  return static_cast<std::size_t>(row) * kScreenColumns + static_cast<std::size_t>(column);
}

}  // namespace

Screen::Screen() : cells_(static_cast<std::size_t>(kScreenRows) * kScreenColumns) {}

// The position must be on the screen; the assertion is gone in builds with NDEBUG, so callers
// check first, as save() does.
const Cell& Screen::at(int row, int column) const {
  assert(on_screen(row, column));
  return cells_[offset(row, column)];
}

void Screen::put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (!on_screen(row, column)) return;
  Cell& cell = cells_[offset(row, column)];
  const Cell wanted{ch, attr};
  // Writing what is already there leaves the flag alone, so redrawing an unchanged window causes
  // no repaint.
  if (cell == wanted) return;
  cell = wanted;
  changed_ = true;
}

void Screen::write(int row, int column, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  }
}

void Screen::fill(const Rect& area, std::uint8_t ch, std::uint8_t attr) {
  for (int r = area.row; r < area.row + area.rows; ++r) {
    for (int c = area.column; c < area.column + area.columns; ++c) put(r, c, ch, attr);
  }
}

std::vector<Cell> Screen::save(const Rect& area) const {
  std::vector<Cell> out;
  // An empty or negative size reserves nothing; a negative product cast to size_t would ask for a
  // huge block.
  out.reserve(static_cast<std::size_t>(area.rows > 0 && area.columns > 0 ? area.rows * area.columns : 0));
  for (int r = area.row; r < area.row + area.rows; ++r) {
    for (int c = area.column; c < area.column + area.columns; ++c) {
      out.push_back(on_screen(r, c) ? at(r, c) : Cell{});
    }
  }
  return out;
}

void Screen::restore(const Rect& area, const std::vector<Cell>& cells) {
  std::size_t i = 0;
  for (int r = area.row; r < area.row + area.rows; ++r) {
    // The index also advances for cells off the screen, because save() stored a blank for each of
    // them; skipping them would shift the rest. A vector that is too short ends the copying early.
    for (int c = area.column; c < area.column + area.columns && i < cells.size(); ++c, ++i) {
      put(r, c, cells[i].ch, cells[i].attr);
    }
  }
}

void Screen::show_cursor(int row, int column, bool overwrite) {
  // A position off the screen hides the cursor instead of clamping it, unlike move_cursor().
  const Cursor wanted{on_screen(row, column), row, column, overwrite};
  if (cursor_ == wanted) return;
  cursor_ = wanted;
  changed_ = true;
}

void Screen::move_cursor(int row, int column) {
  Cursor wanted = cursor_;
  wanted.row = std::clamp(row, 0, kScreenRows - 1);
  wanted.column = std::clamp(column, 0, kScreenColumns - 1);
  if (cursor_ == wanted) return;
  cursor_ = wanted;
  // Moving a hidden cursor changes nothing that can be seen, so no repaint is asked for.
  if (cursor_.shown) changed_ = true;
}

void Screen::hide_cursor() {
  if (!cursor_.shown) return;
  cursor_.shown = false;
  changed_ = true;
}

std::string Screen::row_text(int row) const {
  std::string out;
  if (row < 0 || row >= kScreenRows) return out;
  for (int c = 0; c < kScreenColumns; ++c) append_utf8(out, cp437_to_unicode(at(row, c).ch));
  return out;
}

}  // namespace ui
