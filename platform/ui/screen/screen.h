// The program's screen: 25 rows of 80 cells, each a CP437 character and a display attribute
// (foreground colour in bits 0-3, background in bits 4-6, as on a colour text screen). Windows,
// lists and boxes draw only here; the terminal layer copies it to the real terminal. Every write
// is clipped to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A rectangle of cells, in screen rows and columns.
struct Rect {
  int row = 0;
  int column = 0;
  int rows = 0;
  int columns = 0;
  bool contains(int r, int c) const { return r >= row && r < row + rows && c >= column && c < column + columns; }
};

class Screen {
 public:
  Screen();

  const Cell& at(int row, int column) const;
  // One cell; outside the screen nothing happens.
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr);
  // Writes the bytes of `text` from (row, column) in one attribute, cut at the right edge.
  void write(int row, int column, std::string_view text, std::uint8_t attr);
  // Fills a rectangle with one character and attribute.
  void fill(const Rect& area, std::uint8_t ch, std::uint8_t attr);

  // The cells of a rectangle, row by row (cells outside the screen read as blanks).
  std::vector<Cell> save(const Rect& area) const;
  // Puts back cells taken by save() of the same rectangle.
  void restore(const Rect& area, const std::vector<Cell>& cells);

  // Whether anything changed since the last clear_changed(); the terminal repaints then.
  bool changed() const { return changed_; }
  void clear_changed() { changed_ = false; }
  // Marks everything as changed (after the terminal lost its contents).
  void touch() { changed_ = true; }

  // The characters of one row as UTF-8 text, as the screen shows them.
  std::string row_text(int row) const;

  // The text cursor of the field or editor that takes typing; the terminal shows it where it
  // is, in a block form while typing overwrites. Hidden unless a widget shows it.
  struct Cursor {
    bool shown = false;
    int row = 0;
    int column = 0;
    bool overwrite = false;
    bool operator==(const Cursor&) const = default;
  };
  void show_cursor(int row, int column, bool overwrite);
  void hide_cursor();
  // Moves the text cursor (clamped to the screen) and leaves it shown or hidden as it was.
  void move_cursor(int row, int column);
  const Cursor& cursor() const { return cursor_; }

 private:
  std::vector<Cell> cells_;
  Cursor cursor_;
  bool changed_ = true;
};

}  // namespace ui
