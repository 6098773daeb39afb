// The library's state and the two seams to the terminal: a Display that shows the screen model
// and an EventSource that delivers keys. ui_init connects the terminal; the unit tests connect
// fakes, so every widget runs without a terminal.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/library_file.h"
#include "platform/ui/screen/screen.h"
#include "platform/ui/ui.h"

namespace ui {

// A choice form of ui_form_create.
struct Form {
  struct Field {
    std::string label;
    std::string hot_key;
    int width = 0;
    int value = 0;
  };
  std::string title;
  int row = 0;
  int column = 0;
  int width = 0;
  std::vector<Field> fields;
};

}  // namespace ui

namespace ui::detail {

class Display {
 public:
  virtual ~Display() = default;
  // Brings the terminal up to date with the screen model.
  virtual void present(Screen& screen) = 0;
  virtual void beep() = 0;
};

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Blocks until the terminal delivers an event.
  virtual Event wait_event() = 0;
};

// What a widget did with an event it was given: used it, left it to the caller, or finished
// (the caller closes the widget and takes its result).
enum class Outcome { kHandled, kIgnored, kClose };

struct Window {
  Rect outer;                 // frame included
  Rect interior;              // inside the frame (the whole window when it has none)
  int text_rows = 0;          // the text area, from the interior's top-left corner
  int text_columns = 0;
  unsigned style = 0;
  std::string title;
  std::vector<Cell> under;    // what the window covers, put back when it closes
  bool library_box = false;   // a box of the library's own, never made current
};

struct LibraryState {
  LibraryFile file;
  Screen screen;
  int palette = 0;

  std::vector<std::optional<Window>> windows;  // by handle; closed ones are empty
  std::vector<int> stacking;                   // open handles, bottom first
  int current_window = -1;

  std::deque<Event> queued;
  std::map<LogicalKey, HotKeyProc> hot_keys;
  bool in_hot_key = false;

  std::function<void()> exit_handler;
  int exit_message = -1;   // -1 until ui_set_exit_message
  bool asking_exit = false;

  unsigned editor_flags = kEditorEdit;
  int help_topic = kHelpGeneral;
  bool showing_help = false;

  std::uint8_t scroll_up_mark = 0x18;
  std::uint8_t scroll_down_mark = 0x19;
  int busy_notice = -1;

  std::vector<std::string> slots = std::vector<std::string>(static_cast<std::size_t>(kFirstSlot - kLastSlot + 1));
  std::vector<std::unique_ptr<Form>> forms;

  Display* display = nullptr;
  EventSource* events = nullptr;
  bool active = false;
};

LibraryState& library();

// Starts the library on a parsed library file with the given seams (ui_init and the tests).
void start_library(LibraryFile file, Display* display, EventSource* events);
// Forgets every window, queued event, hot key, slot and form (ui_shutdown and the tests).
void stop_library();

// Lines a list or a text moves for one notch of the mouse wheel.
inline constexpr int kWheelLines = 3;

// Sounds the terminal's bell (a refused key).
void beep();

// The next key for a widget that takes no mouse events (those are passed over).
LogicalKey next_key();

// Shows the help of the current topic and waits until the user closes it (F1 in every wait).
void show_help();

// Selects a palette for the life of the object.
class PaletteScope {
 public:
  explicit PaletteScope(int palette) : saved_(ui_palette_current()) { ui_palette_select(palette); }
  ~PaletteScope() { ui_palette_select(saved_); }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

 private:
  int saved_;
};

// Makes a help topic current for the life of the object (a widget's own help).
class HelpTopicScope {
 public:
  explicit HelpTopicScope(int topic) : saved_(ui_help_set_topic(topic)) {}
  ~HelpTopicScope() { ui_help_set_topic(saved_); }
  HelpTopicScope(const HelpTopicScope&) = delete;
  HelpTopicScope& operator=(const HelpTopicScope&) = delete;

 private:
  int saved_;
};

// The display attribute of a role of the current palette.
std::uint8_t attribute(int role);

// The next event for a widget: queued events first, then the terminal; resizes, Alt F10 and hot
// keys are handled here and never returned.
Event next_event();

// Window helpers for the boxes: a framed box of the given size, placed at (row, column) with
// kCentred taken into account and moved back onto the screen when it would leave it.
int open_box(int row, int column, int rows, int columns, unsigned style, std::string_view title);
Window* window(int handle);
// Writes into a window's interior, clipped to it.
void window_write(const Window& w, int row, int column, std::string_view text, std::uint8_t attr);
void draw_frame(const Window& w);

// Ends the program after a failure the library cannot go on from: runs the exit handler, gives
// the terminal back, writes the reason to standard output and exits with status 1.
[[noreturn]] void fatal_error(std::string_view reason);

// Asks a yes/no question whose text is given; the question box of ui_ask_yes_no.
int ask_yes_no_text(std::string_view text, int row, int column, int yes_first, int palette);

}  // namespace ui::detail
