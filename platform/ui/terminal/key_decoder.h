// Turns the terminal's key codes (ncurses KEY_* codes, characters and the codes of the extra
// sequences below) into logical keys.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/ui.h"

namespace ui::terminal {

// How the terminal numbers its shifted function keys: xterm and its kin send Shift F1-F12 as
// F13-F24 and Alt F1-F12 as F49-F60; the Linux console sends Shift F3-F10 as F13-F20.
enum class TerminalFamily { kXterm, kLinuxConsole };

TerminalFamily terminal_family(std::string_view term);

// Codes of our own for sequences the terminal description may lack, given to ncurses with
// define_key: the xterm forms of Shift F5, Shift F7 and Alt F10, and Alt F10 sent as Escape
// followed by F10 (terminals that send Alt as an Escape prefix), and keypad plus as xterm sends
// it in keypad application mode.
inline constexpr int kCodeShiftF5 = 0x7F01;
inline constexpr int kCodeShiftF7 = 0x7F02;
inline constexpr int kCodeAltF10 = 0x7F03;
inline constexpr int kCodeKeypadPlus = 0x7F04;

struct ExtraSequence {
  const char* sequence;
  int code;
};
inline constexpr ExtraSequence kExtraSequences[] = {
    {"\x1b[15;2~", kCodeShiftF5},
    {"\x1b[18;2~", kCodeShiftF7},
    {"\x1b[21;3~", kCodeAltF10},
    {"\x1b\x1b[21~", kCodeAltF10},
    {"\x1bOk", kCodeKeypadPlus},
};

// A special key (get_wch returned KEY_CODE_YES); nothing for a key the library does not report.
std::optional<LogicalKey> decode_key_code(int code, TerminalFamily family);

// A typed character; nothing for a control character without a meaning and for a character
// that code page 437 lacks.
std::optional<LogicalKey> decode_character(char32_t ch);

}  // namespace ui::terminal
