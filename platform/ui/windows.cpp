// The library state, windows over the screen model and the direct screen writes.
#include <algorithm>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/text_wrap.h"

namespace ui {
namespace detail {

namespace {

// draw_frame relies on this order: top left, horizontal, top right, vertical, bottom left, bottom
// right.
constexpr std::uint8_t kSingleFrame[] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr std::uint8_t kDoubleFrame[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// Puts back a closing window's saved cells: on the screen where no later window covers the
// cell, else into the saved cells of the lowest later window that covers it (which saved this
// window's cell when it opened).
void put_back(LibraryState& lib, int handle) {
  const Window& closing = *lib.windows[static_cast<std::size_t>(handle)];
  // Later entries of `stacking` opened later and lie above. The handle must still be in the list
  // here, because the search for covering windows starts just behind it.
  const auto position = std::find(lib.stacking.begin(), lib.stacking.end(), handle);
  // Runs row by row through the saved cells and advances with every column, whether the cell goes
  // to the screen or into another window.
  std::size_t i = 0;
  for (int r = closing.outer.row; r < closing.outer.row + closing.outer.rows; ++r) {
    for (int c = closing.outer.column; c < closing.outer.column + closing.outer.columns; ++c, ++i) {
      Window* cover = nullptr;
      for (auto above = position + 1; above != lib.stacking.end(); ++above) {
        Window& w = *lib.windows[static_cast<std::size_t>(*above)];
        if (w.outer.contains(r, c)) {
          cover = &w;
          break;
        }
      }
      if (cover == nullptr) {
        lib.screen.put(r, c, closing.under[i].ch, closing.under[i].attr);
      } else {
        // Index into the cover's saved cells, row by row: for a cover at (5, 10) with 20 columns,
        // screen cell (6, 12) is 1 * 20 + 2 = 22.
        const auto at = static_cast<std::size_t>((r - cover->outer.row) * cover->outer.columns + (c - cover->outer.column));
        cover->under[at] = closing.under[i];
      }
    }
  }
}

// Moves a box onto the screen instead of refusing it: 20 columns asked for at column 70 of 80 land
// at 60. The inner max keeps the upper bound from falling below 0, which std::clamp does not
// allow.
int place(int position, int size, int screen_size) {
  if (position == kCentred) return (screen_size - size) / 2;
  return std::clamp(position, 0, std::max(0, screen_size - size));
}

}  // namespace

LibraryState& library() {
  static LibraryState state;
  return state;
}

void start_library(LibraryFile file, Display* display, EventSource* events) {
  // Has to come first: it drops the windows and settings of an earlier run, and would also clear
  // the display and event source if it ran after they were set.
  stop_library();
  LibraryState& lib = library();
  lib.file = std::move(file);
  lib.display = display;
  lib.events = events;
  lib.screen = Screen();
  // Needs `file` and the palette reset in place, as attribute(0) looks the colour up there.
  lib.screen.fill({0, 0, kScreenRows, kScreenColumns}, ' ', attribute(0));
  lib.active = true;
}

// Leaves `file` and `screen` as they are; start_library replaces both. The display and event
// source are only forgotten here, not destroyed, and windows go without putting back the cells
// under them.
void stop_library() {
  LibraryState& lib = library();
  lib.windows.clear();
  lib.stacking.clear();
  lib.current_window = -1;
  lib.queued.clear();
  lib.hot_keys.clear();
  lib.in_hot_key = false;
  lib.exit_handler = nullptr;
  lib.exit_message = -1;
  lib.asking_exit = false;
  lib.editor_flags = kEditorEdit;
  lib.help_topic = kHelpGeneral;
  lib.showing_help = false;
  lib.scroll_up_mark = 0x18;
  lib.scroll_down_mark = 0x19;
  lib.busy_notice = -1;
  for (std::string& slot : lib.slots) slot.clear();
  lib.forms.clear();
  lib.palette = 0;
  lib.display = nullptr;
  lib.events = nullptr;
  lib.active = false;
}

void beep() {
  if (library().display != nullptr) library().display->beep();
}

// Tries the current palette, then palette 0, then settles for 0x07; a role out of range counts as
// role 0. The result is written into the cells, so selecting another palette does not recolour
// what is already drawn.
std::uint8_t attribute(int role) {
  const LibraryState& lib = library();
  auto palette = lib.file.palettes.find(lib.palette);
  if (palette == lib.file.palettes.end()) palette = lib.file.palettes.find(0);
  if (palette == lib.file.palettes.end()) return 0x07;
  if (role < 0 || static_cast<std::size_t>(role) >= kPaletteSize) role = 0;
  return palette->second[static_cast<std::size_t>(role)];
}

// Null for a handle out of range and for a closed window whose empty slot is still kept.
Window* window(int handle) {
  LibraryState& lib = library();
  if (handle < 0 || static_cast<std::size_t>(handle) >= lib.windows.size()) return nullptr;
  auto& slot = lib.windows[static_cast<std::size_t>(handle)];
  return slot ? &*slot : nullptr;
}

void window_write(const Window& w, int row, int column, std::string_view text, std::uint8_t attr) {
  // A negative column is let through: the loop skips the bytes left of the interior, so "hello" at
  // column -2 shows "llo" from column 0.
  if (row < 0 || row >= w.interior.rows || column >= w.interior.columns) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c >= w.interior.columns) break;
    if (c >= 0) library().screen.put(w.interior.row + row, w.interior.column + c, static_cast<std::uint8_t>(text[i]), attr);
  }
}

void draw_frame(const Window& w) {
  if ((w.style & kStyleFramed) == 0) return;
  Screen& screen = library().screen;
  const std::uint8_t* lines = (w.style & kStyleDoubleFrame) != 0 ? kDoubleFrame : kSingleFrame;
  const std::uint8_t frame = attribute(3);
  const int top = w.outer.row;
  const int bottom = w.outer.row + w.outer.rows - 1;
  const int left = w.outer.column;
  const int right = w.outer.column + w.outer.columns - 1;
  for (int c = left + 1; c < right; ++c) {
    screen.put(top, c, lines[1], frame);
    screen.put(bottom, c, lines[1], frame);
  }
  for (int r = top + 1; r < bottom; ++r) {
    screen.put(r, left, lines[3], frame);
    screen.put(r, right, lines[3], frame);
  }
  screen.put(top, left, lines[0], frame);
  screen.put(top, right, lines[2], frame);
  screen.put(bottom, left, lines[4], frame);
  screen.put(bottom, right, lines[5], frame);
  // Leaves both corners and at least one cell of line on either side of the caption. In a frame of
  // 20 columns the caption is cut to 16 characters; one of 6, centred, starts at left + 7.
  const int room = w.outer.columns - 4;
  if (w.title.empty() || room <= 0) return;
  const std::string_view caption = std::string_view(w.title).substr(0, static_cast<std::size_t>(room));
  const int start = (w.style & kStyleCaptionCentred) != 0
                        ? left + (w.outer.columns - static_cast<int>(caption.size())) / 2
                        : left + 2;
  screen.write(top, start, caption, attribute(4));
}

int open_box(int row, int column, int rows, int columns, unsigned style, std::string_view title) {
  // Cut to the screen before place() runs, so that the position is worked out from the final size.
  // ui_window_create can then still refuse a box that is too small for its frame.
  rows = std::min(rows, kScreenRows);
  columns = std::min(columns, kScreenColumns);
  const int handle = ui_window_create(title, place(row, rows, kScreenRows), place(column, columns, kScreenColumns),
                                      rows, columns, 0, 0, style);
  // Keeps ui_window_close from making this box current when another window closes.
  if (handle >= 0) window(handle)->library_box = true;
  return handle;
}

}  // namespace detail

using detail::library;

int ui_window_create(std::string_view title, int row, int column, int rows, int columns, int text_rows,
                     int text_columns, unsigned style) {
  detail::LibraryState& lib = library();
  // An oversized box fails the check below either way: 30 rows centre to (25 - 30) / 2 = -2, and
  // 26 rows centre to 0 but end past the last row.
  if (row == kCentred) row = (kScreenRows - rows) / 2;
  if (column == kCentred) column = (kScreenColumns - columns) / 2;
  const bool framed = (style & kStyleFramed) != 0;
  // A frame takes two rows and two columns, and at least one cell must remain inside.
  const int least = framed ? 3 : 1;
  if (rows < least || columns < least || row < 0 || column < 0 || row + rows > kScreenRows ||
      column + columns > kScreenColumns) {
    return -1;
  }
  detail::Window w;
  w.outer = {row, column, rows, columns};
  w.interior = framed ? Rect{row + 1, column + 1, rows - 2, columns - 2} : w.outer;
  w.text_rows = text_rows > 0 ? std::min(text_rows, w.interior.rows) : w.interior.rows;
  w.text_columns = text_columns > 0 ? std::min(text_columns, w.interior.columns) : w.interior.columns;
  w.style = style;
  w.title.assign(title);
  // Must be saved before the fill and the frame overwrite these cells, or closing would put back
  // the window's own picture.
  w.under = lib.screen.save(w.outer);
  lib.screen.fill(w.interior, ' ', detail::attribute(0));
  detail::draw_frame(w);
  lib.windows.emplace_back(std::move(w));
  // The handle is the window's index in `windows`, and the new window goes on top of the stacking
  // order.
  const int handle = static_cast<int>(lib.windows.size()) - 1;
  lib.stacking.push_back(handle);
  return handle;
}

int ui_window_select(int handle) {
  if (detail::window(handle) == nullptr) return -1;
  library().current_window = handle;
  return 0;
}

int ui_window_current() { return library().current_window; }

void ui_window_refresh() {
  detail::LibraryState& lib = library();
  if (lib.display != nullptr) lib.display->present(lib.screen);
}

int ui_window_close(int handle) {
  detail::LibraryState& lib = library();
  if (detail::window(handle) == nullptr) return -1;
  // Comes before the erase and the reset, as it needs both the window's saved cells and its place
  // in the stacking order.
  detail::put_back(lib, handle);
  lib.stacking.erase(std::find(lib.stacking.begin(), lib.stacking.end(), handle));
  // Only emptied, since erasing the slot would shift the handles of later windows. Empty slots at
  // the end are then removed, so their numbers can be given out again.
  lib.windows[static_cast<std::size_t>(handle)].reset();
  while (!lib.windows.empty() && !lib.windows.back()) lib.windows.pop_back();
  // As the number can be reused, a kept busy notice could otherwise name a different window.
  if (lib.busy_notice == handle) lib.busy_notice = -1;
  if (lib.current_window == handle) {
    // Searches from the top down. The closed handle has already left `stacking`, so window() finds
    // an open window for the handles tested here.
    const auto top = std::find_if(lib.stacking.rbegin(), lib.stacking.rend(),
                                  [](int open) { return !detail::window(open)->library_box; });
    lib.current_window = top == lib.stacking.rend() ? -1 : *top;
  }
  return 0;
}

namespace {
// Null when no window is selected, in which case the operations below do nothing.
detail::Window* current() { return detail::window(library().current_window); }
}  // namespace

void ui_window_clear() {
  if (detail::Window* w = current()) library().screen.fill(w->interior, ' ', detail::attribute(0));
}

void ui_window_fill(int row, int column, int rows, int columns, std::uint8_t ch, int attribute) {
  detail::Window* w = current();
  if (w == nullptr) return;
  // A negative count would become a huge size once cast, so it is raised to 0; window_write clips
  // the rest to the interior.
  const std::string line(static_cast<std::size_t>(std::max(columns, 0)), static_cast<char>(ch));
  for (int r = row; r < row + rows; ++r) detail::window_write(*w, r, column, line, detail::attribute(attribute));
}

void ui_window_set_title(std::string_view title) {
  if (detail::Window* w = current()) w->title.assign(title);
}

void ui_window_draw_frame() {
  if (detail::Window* w = current()) detail::draw_frame(*w);
}

void ui_window_print(int row, int column, std::string_view text) { ui_window_print_attr(row, column, 0, text); }

void ui_window_print_attr(int row, int column, int attribute, std::string_view text) {
  if (detail::Window* w = current()) detail::window_write(*w, row, column, text, detail::attribute(attribute));
}

void ui_window_print_wrapped(int row, int column, std::string_view text) {
  detail::Window* w = current();
  if (w == nullptr) return;
  // Wrapping is narrowed by the starting column: a text area of 30 columns written from column 4
  // wraps at 26. Lines that fall below the interior are dropped by window_write.
  const int width = w->text_columns - column;
  if (width <= 0) return;
  for (const std::string& line : wrap_text(text, static_cast<std::size_t>(width))) {
    detail::window_write(*w, row++, column, line, detail::attribute(0));
  }
}

void ui_screen_write(int row, int column, int attribute, std::string_view text, int length) {
  // Also keeps a negative length from turning into a huge size in the casts below.
  if (length <= 0) return;
  std::string cells(text.substr(0, static_cast<std::size_t>(length)));
  cells.resize(static_cast<std::size_t>(length), ' ');
  library().screen.write(row, column, cells, detail::attribute(attribute));
}

void ui_screen_fill(int row, int column, int count, std::uint8_t ch, int attribute) {
  if (count <= 0) return;
  library().screen.fill({row, column, 1, count}, ch, detail::attribute(attribute));
}

// Stored unchecked: attribute() deals with an unknown number at each lookup, and
// ui_palette_current returns the number as it was set.
void ui_palette_select(int palette) { library().palette = palette; }

int ui_palette_current() { return library().palette; }

bool ui_active() { return library().active; }

}  // namespace ui
