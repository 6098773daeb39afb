#include "platform/ui/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/ui/cp437.h"

namespace ui::terminal {
namespace {

// What the signal handlers need to give the terminal back without ncurses (which is not safe
// inside a handler): the modes before we started and the sequences that undo ours.
struct SavedTerminal {
  volatile sig_atomic_t active = 0;
  termios input_modes{};
  termios output_modes{};
  bool have_input_modes = false;
  bool have_output_modes = false;
  char reset[256] = {};  // written as is by the handlers; filled once at start
  std::size_t reset_length = 0;
  SCREEN* screen = nullptr;
};

SavedTerminal saved;

void append_reset(const char* value) {
  if (value == nullptr) return;
  const std::size_t length = std::strlen(value);
  if (saved.reset_length + length >= sizeof saved.reset) return;
  std::memcpy(saved.reset + saved.reset_length, value, length);
  saved.reset_length += length;
}

// The terminal's string capability, or null when it has none.
const char* capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// The mouse is on unless the environment variable CWMOUSE says NO.
bool mouse_wanted() {
  const char* setting = std::getenv("CWMOUSE");
  return setting == nullptr || strcasecmp(setting, "NO") != 0;
}

// The sequence that switches the mouse reports off again, empty while they are off.
char mouse_off[64] = {};

// Asks the terminal for clicks, double clicks and the wheel. ncurses switches the reports on with
// the terminal's XM capability, or without one with the plain xterm mode 1000; the same form
// switches them off on every way out (the signal handlers write it as it stands).
void start_mouse() {
  constexpr mmask_t kReports = BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED;
  if (mousemask(kReports, nullptr) == 0) return;
  const char* mode = capability("XM");
  const char* off = mode != nullptr ? tiparm(mode, 0) : "\033[?1000l";
  if (off != nullptr && std::strlen(off) < sizeof mouse_off) std::strcpy(mouse_off, off);
  append_reset(mouse_off);
}

// Writes the mouse-off sequence straight to the terminal, once.
void stop_mouse() {
  if (mouse_off[0] == '\0') return;
  const std::size_t length = std::strlen(mouse_off);
  ssize_t ignored = write(STDOUT_FILENO, mouse_off, length);
  static_cast<void>(ignored);  // the terminal is being given back; nothing more can be done
  mouse_off[0] = '\0';
}

unsigned mouse_buttons(mmask_t state) {
  unsigned buttons = 0;
  if ((state & BUTTON1_CLICKED) != 0) buttons |= kMouseClick;
  if ((state & BUTTON1_DOUBLE_CLICKED) != 0) buttons |= kMouseDoubleClick;
  if ((state & BUTTON4_PRESSED) != 0) buttons |= kMouseWheelUp;
  if ((state & BUTTON5_PRESSED) != 0) buttons |= kMouseWheelDown;
  return buttons;
}

void restore_from_signal(int signal_number) {
  if (saved.active != 0) {
    saved.active = 0;
    if (saved.reset_length > 0) {
      ssize_t ignored = write(STDOUT_FILENO, saved.reset, saved.reset_length);
      static_cast<void>(ignored);  // nothing more can be done inside a signal handler
    }
    if (saved.have_output_modes) tcsetattr(STDOUT_FILENO, TCSANOW, &saved.output_modes);
    if (saved.have_input_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved.input_modes);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = restore_from_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    sigaction(signal_number, &action, nullptr);
  }
}

void restore_at_exit() { TerminalSession::restore(); }

// CP437 on a terminal without UTF-8: plain stand-ins for the line and block characters.
wchar_t ascii_stand_in(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return ch;
  switch (ch) {
    case 0xB3: case 0xBA: return '|';
    case 0xC4: case 0xCD: return '-';
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: return '#';
    case 0x1E: case 0x18: return '^';
    case 0x1F: case 0x19: return 'v';
    case 0x00: return ' ';
    default: return (ch >= 0xB4 && ch <= 0xDA) ? '+' : '?';
  }
}

// Colour numbers of the text-screen colours 0-7 (black, blue, green, cyan, red, magenta, brown,
// grey) in curses order.
constexpr short kCursesColour[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

TerminalSession::TerminalSession(Token, TerminalFamily family, bool utf8) : family_(family), utf8_(utf8) {}

std::unique_ptr<TerminalSession> TerminalSession::start(std::string& error) {
  std::setlocale(LC_ALL, "");
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  saved.have_input_modes = tcgetattr(STDIN_FILENO, &saved.input_modes) == 0;
  saved.have_output_modes = tcgetattr(STDOUT_FILENO, &saved.output_modes) == 0;
  install_signal_handlers();
  set_escdelay(50);
  saved.screen = newterm(nullptr, stdout, stdin);
  if (saved.screen == nullptr) {
    error = std::string("the terminal type \"") + (term != nullptr ? term : "") + "\" is unknown";
    return nullptr;
  }
  if (capability("cup") == nullptr) {
    // A terminal that cannot place the cursor (TERM=dumb) cannot show a full screen: give it back
    // untouched.
    delscreen(saved.screen);
    saved.screen = nullptr;
    error = std::string("the terminal type \"") + (term != nullptr ? term : "") + "\" cannot place the cursor";
    return nullptr;
  }
  saved.reset_length = 0;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) append_reset(capability(name));
  saved.active = 1;
  if (LINES < kScreenRows || COLS < kScreenColumns) {
    error = "the terminal has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) +
            " rows; the program needs at least " + std::to_string(kScreenColumns) + " columns and " +
            std::to_string(kScreenRows) + " rows";
    restore();
    return nullptr;
  }
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(restore_at_exit) == 0;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) start_color();
  // A sequence the description already binds to a standard key keeps it; one bound to a code
  // ncurses made up for an extended capability (keypad plus in xterm) takes ours.
  for (const ExtraSequence& extra : kExtraSequences) {
    const int bound = key_defined(extra.sequence);
    if (bound > KEY_MAX) define_key(extra.sequence, 0);
    if (bound == 0 || bound > KEY_MAX) define_key(extra.sequence, extra.code);
  }
  if (mouse_wanted()) start_mouse();
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  return std::make_unique<TerminalSession>(Token(), terminal_family(term != nullptr ? term : ""), utf8);
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::restore() {
  if (saved.active == 0) return;
  saved.active = 0;
  endwin();
  delscreen(saved.screen);
  saved.screen = nullptr;
  stop_mouse();  // ncurses may leave the plain mode 1000 on
}

short TerminalSession::colour_pair(std::uint8_t attr) {
  const int foreground = attr & 0x07;
  const int background = (attr >> 4) & 0x07;
  const int key = background * 8 + foreground;
  if (const auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  const int next = static_cast<int>(pairs_.size()) + 1;
  short pair = 0;
  if (next < COLOR_PAIRS && init_pair(static_cast<short>(next), kCursesColour[foreground], kCursesColour[background]) == OK) {
    pair = static_cast<short>(next);
  }
  pairs_.emplace(key, pair);
  return pair;
}

void TerminalSession::draw_cell(int row, int column, const Cell& cell) {
  wchar_t text[2] = {utf8_ ? static_cast<wchar_t>(cp437_to_unicode(cell.ch)) : ascii_stand_in(cell.ch), 0};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (has_colors()) {
    pair = colour_pair(cell.attr);
    if ((cell.attr & 0x08) != 0) attrs |= A_BOLD;
  } else {
    if ((cell.attr & 0x70) != 0) attrs |= A_REVERSE;
    if ((cell.attr & 0x08) != 0) attrs |= A_BOLD;
  }
  cchar_t shown;
  if (setcchar(&shown, text, attrs, pair, nullptr) == OK) mvadd_wch(row, column, &shown);
}

void TerminalSession::present(Screen& screen) {
  if (saved.active == 0) return;
  if (!screen.changed() && !resized_) return;
  if (resized_) {
    clearok(curscr, TRUE);
    resized_ = false;
  }
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) draw_cell(r, c, screen.at(r, c));
  }
  const Screen::Cursor& cursor = screen.cursor();
  if (cursor.shown) {
    move(cursor.row, cursor.column);
    curs_set(cursor.overwrite ? 2 : 1);
  } else {
    curs_set(0);
  }
  screen.clear_changed();
  refresh();
}

void TerminalSession::beep() {
  if (saved.active != 0) ::beep();
}

Event TerminalSession::wait_event() {
  while (true) {
    wint_t ch = 0;
    errno = 0;
    const int got = get_wch(&ch);
    if (got == ERR) {
      if (errno == EINTR) continue;   // a signal such as SIGWINCH
      if (errno == EILSEQ) continue;  // bytes that are no character of the terminal's encoding
      detail::fatal_error("the terminal cannot be read");
    }
    if (got == KEY_CODE_YES && ch == KEY_MOUSE) {
      MEVENT mouse{};
      if (getmouse(&mouse) != OK) continue;
      const unsigned buttons = mouse_buttons(mouse.bstate);
      if (buttons != 0) return Event{EventKind::kMouse, LogicalKey::kEscape, {mouse.y, mouse.x, buttons}};
      continue;
    }
    if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
      resized_ = true;
      return Event{EventKind::kResize, LogicalKey::kEscape, {}};
    }
    const std::optional<LogicalKey> key =
        got == KEY_CODE_YES ? decode_key_code(static_cast<int>(ch), family_) : decode_character(static_cast<char32_t>(ch));
    if (key) return Event{EventKind::kKey, *key, {}};
    beep();
  }
}

}  // namespace ui::terminal
