// Test seams for the unit tests: a terminal that replays scripted keys and counts beeps, and a
// fixture that starts the library on the shipped palettes without a real terminal.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "platform/ui/detail/library_state.h"

namespace ui::detail {

class FakeTerminal final : public Display, public EventSource {
 public:
  void present(Screen& screen) override { screen.clear_changed(); ++presents; }
  void beep() override { ++beeps; }
  Event wait_event() override {
    if (keys.empty()) {
      // A widget waits for more than the test scripted: fail and leave every wait.
      ADD_FAILURE() << "the scripted keys ran out";
      if (++overruns > 100) std::abort();
      return Event{EventKind::kKey, LogicalKey::kEscape, {}};
    }
    const LogicalKey key = keys.front();
    keys.pop_front();
    if (key == kMouseMark) {
      const MouseEvent mouse = mice.front();
      mice.pop_front();
      return Event{EventKind::kMouse, LogicalKey::kEscape, mouse};
    }
    return Event{EventKind::kKey, key, {}};
  }

  // A mouse event in the script: its place among the keys, its details in `mice`.
  static constexpr LogicalKey kMouseMark = static_cast<LogicalKey>(-1);
  void mouse(int row, int column, unsigned buttons) {
    keys.push_back(kMouseMark);
    mice.push_back({row, column, buttons});
  }

  void type(std::initializer_list<LogicalKey> more) { keys.insert(keys.end(), more); }
  void type(std::string_view text) {
    for (const char c : text) keys.push_back(character_key(static_cast<std::uint8_t>(c)));
  }

  std::deque<LogicalKey> keys;
  std::deque<MouseEvent> mice;
  int beeps = 0;
  int presents = 0;
  int overruns = 0;
};

// Starts the library with four palettes whose role r of palette p is the byte p * 16 + r, so a
// cell's attribute tells the palette and role it was drawn with.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryFile file;
    for (int p = 0; p < 4; ++p) {
      Palette palette{};
      for (std::size_t r = 0; r < kPaletteSize; ++r) palette[r] = static_cast<std::uint8_t>(p * 16 + static_cast<int>(r));
      file.palettes[p] = palette;
    }
    file.messages = {{0x0b, "Groups"}, {0x0e, "Nothing to show."}, {kSystemMessage + 0x09, "No"},
                     {kSystemMessage + 0x0e, "Yes"}, {kSystemMessage + 0x10, "Busy"},
                     {kSystemMessage + 0x47, "Leave?"}, {0, "Really?"}};
    start_library(std::move(file), &terminal, &terminal);
  }
  void TearDown() override {
    EXPECT_TRUE(terminal.keys.empty()) << "keys left over";
    stop_library();
  }

  static Screen& screen() { return library().screen; }
  // The characters of a row from a column, as CP437 bytes.
  static std::string text(int row, int column, int length) {
    std::string out;
    for (int c = column; c < column + length; ++c) out.push_back(static_cast<char>(screen().at(row, c).ch));
    return out;
  }
  static std::uint8_t attr(int row, int column) { return screen().at(row, column).attr; }

  FakeTerminal terminal;
};

}  // namespace ui::detail
