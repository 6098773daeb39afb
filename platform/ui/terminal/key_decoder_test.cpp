/*
 * Checks the decoder with tables of inputs and expected logical keys, calling it directly so that
 * no terminal has to be opened. An expected nullopt marks input that must be refused rather than
 * turned into some other key.
 */
#include "platform/ui/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace ui::terminal {
namespace {

TEST(KeyDecoder, KeyCodes) {
  struct Case {
    int code;
    TerminalFamily family;
    std::optional<LogicalKey> key;
  };
  constexpr auto kX = TerminalFamily::kXterm;
  constexpr auto kL = TerminalFamily::kLinuxConsole;
  // The same code appears under both families where the answer differs: F15 is Shift F5 on the
  // Linux console (15 - 10), but on xterm it would be Shift F3 (15 - 12), which has no logical
  // key. F58 counts on xterm alone, and F40 lies between the shifted range and F58. The library's
  // own codes give the same key whatever the family.
  const Case cases[] = {
      {KEY_UP, kX, LogicalKey::kUp},          {KEY_DOWN, kX, LogicalKey::kDown},
      {KEY_PPAGE, kX, LogicalKey::kPageUp},   {KEY_NPAGE, kX, LogicalKey::kPageDown},
      {KEY_HOME, kX, LogicalKey::kHome},      {KEY_END, kX, LogicalKey::kEnd},
      {KEY_IC, kX, LogicalKey::kInsert},      {KEY_DC, kX, LogicalKey::kDelete},
      {KEY_BACKSPACE, kX, LogicalKey::kBackspace}, {KEY_BTAB, kX, LogicalKey::kShiftTab},
      {KEY_ENTER, kX, LogicalKey::kEnter},    {KEY_F(1), kX, LogicalKey::kF1},
      {KEY_F(5), kX, LogicalKey::kF5},        {KEY_F(10), kL, LogicalKey::kF10},
      // xterm: Shift F1-F12 are F13-F24, Alt F10 is F58.
      {KEY_F(17), kX, LogicalKey::kShiftF5},  {KEY_F(19), kX, LogicalKey::kShiftF7},
      {KEY_F(58), kX, LogicalKey::kAltF10},   {KEY_F(18), kX, LogicalKey::kShiftF6},
      // The Linux console: Shift F3-F10 are F13-F20.
      {KEY_F(15), kL, LogicalKey::kShiftF5},  {KEY_F(17), kL, LogicalKey::kShiftF7},
      {KEY_F(15), kX, std::nullopt},          {KEY_F(58), kL, std::nullopt},
      {kCodeShiftF5, kX, LogicalKey::kShiftF5}, {kCodeShiftF7, kL, LogicalKey::kShiftF7},
      {kCodeAltF10, kL, LogicalKey::kAltF10}, {KEY_MOUSE, kX, std::nullopt},
      {kCodeKeypadPlus, kX, LogicalKey::kKeypadPlus},
      {KEY_F(40), kX, std::nullopt},
  };
  for (const Case& c : cases) {
    // Puts the key code into a failure message, as the expectation is shared by the whole table.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(decode_key_code(c.code, c.family), c.key);
  }
}

TEST(KeyDecoder, Characters) {
  struct Case {
    char32_t ch;
    std::optional<LogicalKey> key;
  };
  // Characters beyond ASCII must arrive as their code page 437 byte, é as 0x82 and ß as 0xE1. The
  // euro sign has no place in that code page and 0x01 is a control character without a meaning, so
  // both give nothing.
  const Case cases[] = {
      {0x1B, LogicalKey::kEscape}, {'\r', LogicalKey::kEnter}, {'\n', LogicalKey::kEnter},
      {'\t', LogicalKey::kTab},    {0x7F, LogicalKey::kBackspace}, {0x08, LogicalKey::kBackspace},
      {'a', character_key('a')},   {' ', character_key(' ')}, {U'é', character_key(0x82)},
      {U'ß', character_key(0xE1)}, {0x01, std::nullopt},      {U'€', std::nullopt},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number; C++20 has no stream output of char32_t to a narrow
    // stream.
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(decode_character(c.ch), c.key);
  }
}

TEST(KeyDecoder, TerminalFamily) {
  EXPECT_EQ(terminal_family("linux"), TerminalFamily::kLinuxConsole);
  EXPECT_EQ(terminal_family("linux-16color"), TerminalFamily::kLinuxConsole);
  EXPECT_EQ(terminal_family("xterm-256color"), TerminalFamily::kXterm);
  EXPECT_EQ(terminal_family(""), TerminalFamily::kXterm);
}

}  // namespace
}  // namespace ui::terminal
