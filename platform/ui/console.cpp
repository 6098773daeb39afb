// Console lines: text a program writes as a plain console program would, shown over whatever the
// screen holds. The screen model takes it like any other drawing, so the terminal never receives
// a byte of it directly and nothing moves or scrolls behind the terminal layer's back.
#include <cstdio>

#include "platform/ui/detail/library_state.h"

namespace ui {

void ui_console_write(std::string_view cp437_text) {
  detail::LibraryState& lib = detail::library();
  if (!lib.active) {
    std::fwrite(cp437_text.data(), 1, cp437_text.size(), stdout);
    std::fflush(stdout);
    return;
  }
  Screen& screen = lib.screen;
  constexpr int kLastRow = kScreenRows - 1;
  int row = screen.cursor().row;
  int column = screen.cursor().column;
  const auto next_row = [&] {
    column = 0;
    if (row < kLastRow) ++row;
  };
  for (const char byte : cp437_text) {
    if (byte == '\n') {
      next_row();
      continue;
    }
    screen.put(row, column, static_cast<std::uint8_t>(byte), screen.at(row, column).attr);
    if (++column == kScreenColumns) next_row();
  }
  screen.move_cursor(row, column);
  ui_window_refresh();
}

}  // namespace ui
