/*
 * Maps what ncurses delivers to the library's logical keys, in two ways: special key codes go
 * through decode_key_code() and typed characters through decode_character(). Function keys need
 * the terminal family as well, because the same number means different shifted keys on xterm and
 * on the Linux console. An empty result means that the key is not supported; the terminal session
 * answers it with a beep.
 */
#include "platform/ui/terminal/key_decoder.h"

#include <curses.h>

#include "platform/ui/cp437.h"

namespace ui::terminal {
namespace {

std::optional<LogicalKey> plain_function_key(int n) {
  constexpr LogicalKey kKeys[] = {LogicalKey::kF1, LogicalKey::kF2, LogicalKey::kF3,  LogicalKey::kF4,
                                  LogicalKey::kF5, LogicalKey::kF6, LogicalKey::kF7,  LogicalKey::kF8,
                                  LogicalKey::kF9, LogicalKey::kF10, LogicalKey::kF11, LogicalKey::kF12};
  if (n < 1 || n > 12) return std::nullopt;
  return kKeys[n - 1];
}

std::optional<LogicalKey> shifted_function_key(int n) {
  switch (n) {
    case 5: return LogicalKey::kShiftF5;
    case 6: return LogicalKey::kShiftF6;
    case 7: return LogicalKey::kShiftF7;
    default: return std::nullopt;
  }
}

// Takes off the family's offset to find the key under Shift: 17 is Shift F5 on xterm (17 - 12) but
// Shift F7 on the Linux console (17 - 10). A shifted key outside F5 to F7 gives nothing.
std::optional<LogicalKey> function_key(int n, TerminalFamily family) {
  if (n <= 12) return plain_function_key(n);
  if (family == TerminalFamily::kLinuxConsole) {
    return n <= 20 ? shifted_function_key(n - 10) : std::nullopt;
  }
  if (n <= 24) return shifted_function_key(n - 12);
  // The xterm numbers for Alt begin at 49 for F1, so F10 is 58.
  if (n == 58) return LogicalKey::kAltF10;
  return std::nullopt;
}

}  // namespace

TerminalFamily terminal_family(std::string_view term) {
  // Compares the first five characters, so variants such as "linux-16color" count as the console
  // too.
  return term.substr(0, 5) == "linux" ? TerminalFamily::kLinuxConsole : TerminalFamily::kXterm;
}

std::optional<LogicalKey> decode_key_code(int code, TerminalFamily family) {
  // Function keys form a range of codes and are taken out before the switch, which handles single
  // codes.
  if (code >= KEY_F0 && code <= KEY_F(63)) return function_key(code - KEY_F0, family);
  switch (code) {
    case kCodeShiftF5: return LogicalKey::kShiftF5;
    case kCodeShiftF7: return LogicalKey::kShiftF7;
    case kCodeAltF10: return LogicalKey::kAltF10;
    case kCodeKeypadPlus: return LogicalKey::kKeypadPlus;
    case KEY_UP: return LogicalKey::kUp;
    case KEY_DOWN: return LogicalKey::kDown;
    case KEY_LEFT: return LogicalKey::kLeft;
    case KEY_RIGHT: return LogicalKey::kRight;
    case KEY_HOME: return LogicalKey::kHome;
    case KEY_END: return LogicalKey::kEnd;
    case KEY_PPAGE: return LogicalKey::kPageUp;
    case KEY_NPAGE: return LogicalKey::kPageDown;
    case KEY_IC: return LogicalKey::kInsert;
    case KEY_DC: return LogicalKey::kDelete;
    case KEY_BACKSPACE: return LogicalKey::kBackspace;
    case KEY_BTAB: return LogicalKey::kShiftTab;
    case KEY_ENTER: return LogicalKey::kEnter;
    default: return std::nullopt;
  }
}

std::optional<LogicalKey> decode_character(char32_t ch) {
  // Control characters with a meaning are picked out before the rest are refused below. 0x7F has
  // to be caught here, as the test for values under 0x20 would let it through.
  switch (ch) {
    case 0x1B: return LogicalKey::kEscape;
    case '\r':
    case '\n': return LogicalKey::kEnter;
    case '\t': return LogicalKey::kTab;
    case 0x08:
    case 0x7F: return LogicalKey::kBackspace;
    default: break;
  }
  if (ch < 0x20) return std::nullopt;
  const std::optional<std::uint8_t> byte = unicode_to_cp437(ch);
  if (!byte) return std::nullopt;
  return character_key(*byte);
}

}  // namespace ui::terminal
