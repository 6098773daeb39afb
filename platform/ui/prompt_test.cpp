/*
 * Drives ui_prompt_string against a fake terminal instead of a real one. Each test sets up a
 * field, queues key presses in the fixture's terminal and then makes the call, which takes those
 * keys until the prompt ends; the keys therefore have to be queued first. The returned code, the
 * text left in the field, the count of beeps and the cells of the screen show what happened. Tests
 * that must look at the screen while the prompt is open do so from a handler bound to F2, because
 * the prompt puts the screen back on its way out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using PromptTest = LibraryTest;

using K = LogicalKey;

// Runs a table of edits, each in a fresh field on row 5. Keys act before the typed text: for "abc"
// with Left, Left and "x", the cursor goes from behind the c to before the b, giving "axbc". A
// refused key is counted by its beep: with a maximum of 3, typing "abcde" keeps "abc" and beeps
// for d and for e.
TEST_F(PromptTest, EditingKeys) {
  struct Case {
    std::string start;
    std::size_t max_length;
    unsigned flags;
    std::vector<K> keys;
    std::string typed;  // typed after the keys, then Enter
    std::string result;
    int beeps;
  };
  const Case cases[] = {
      {"", 10, 0, {}, "abc", "abc", 0},
      {"abc", 10, 0, {}, "d", "abcd", 0},
      {"abc", 10, 0, {K::kHome}, "x", "xabc", 0},
      {"abc", 10, 0, {K::kLeft, K::kLeft}, "x", "axbc", 0},
      {"abc", 10, 0, {K::kHome, K::kRight, K::kEnd}, "x", "abcx", 0},
      {"abc", 10, 0, {K::kBackspace}, "", "ab", 0},
      {"abc", 10, 0, {K::kHome, K::kBackspace}, "", "abc", 1},
      {"abc", 10, 0, {K::kHome, K::kDelete}, "", "bc", 0},
      {"abc", 10, 0, {K::kDelete}, "", "abc", 1},
      {"abc", 10, 0, {K::kHome, K::kInsert}, "xy", "xyc", 0},          // overwrite
      {"abc", 10, 0, {K::kLeft, K::kInsert}, "xyz", "abxyz", 0},       // overwrite grows at the end
      {"abc", 10, 0, {K::kInsert, K::kInsert, K::kHome}, "x", "xabc", 0},
      {"", 3, 0, {}, "abcde", "abc", 2},                               // never past the maximum
      {"abc", 3, 0, {K::kHome, K::kInsert}, "xyzw", "xyz", 1},
      {"abcdef", 3, 0, {}, "x", "abcdef", 1},                          // a longer text is not cut
      {"a", 5, 0, {K::kKeypadPlus}, "", "a+", 0},                      // no list: keypad plus types
      {"", 5, 0, {character_key(0x0A), character_key(0x01), K::kTab, K::kUp}, "b", "b", 2},
      {"", 5, 0, {character_key(0x82), character_key(0xE1)}, "", "\x82\xE1", 0},
      // Input flags: overwrite from the first character; a first typed character replaces all.
      {"2024-05-07", 10, kInputOverwrite | kInputCursorAtStart, {}, "2023", "2023-05-07", 0},
      {"2024-05-07", 10, 0x4003, {}, "2023-01-01", "2023-01-01", 0},
      {"2024-05-07", 10, 0x4003, {K::kRight}, "5", "2524-05-07", 0},
      {"2024-05-07", 10, 0x4003, {K::kDelete}, "", "024-05-07", 0},
      {"", 10, 0x4003, {}, "1", "1", 0},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since the cases share the same expectations.
    SCOPED_TRACE(c.start + " typed " + c.typed);
    std::string field = c.start;
    // The fixture's terminal serves the whole table, so the count has to start again for each
    // case.
    terminal.beeps = 0;
    terminal.keys.insert(terminal.keys.end(), c.keys.begin(), c.keys.end());
    terminal.type(c.typed);
    terminal.type({K::kEnter});
    EXPECT_EQ(ui_prompt_string(5, 2, 30, kNoTitle, field, c.max_length, c.flags), kPromptAccepted);
    EXPECT_EQ(field, c.result);
    EXPECT_EQ(terminal.beeps, c.beeps);
  }
}

TEST_F(PromptTest, EscapeCancelsAndTheScreenIsPutBack) {
  // Dots over the whole row make a cell that the prompt failed to put back stand out, also to the
  // left and right of its 20 columns.
  ui_screen_fill(5, 0, 80, '.', 0);
  std::string field = "abc";
  terminal.type("de");
  terminal.type({K::kEscape});
  EXPECT_EQ(ui_prompt_string(5, 10, 20, kNoTitle, field, 10, 0), kPromptCancelled);
  EXPECT_EQ(field, "abcde");  // the caller's buffer holds what was typed; the flag tells
  EXPECT_EQ(text(5, 0, 80), std::string(80, '.'));
  EXPECT_FALSE(screen().cursor().shown);
}

TEST_F(PromptTest, PromptTextFieldAndCursor) {
  ui_message_set(kFirstSlot, "Restriction:");
  std::string field = "abc";
  bool checked = false;
  // The handler runs while the prompt waits for its next key, the one moment when its text,
  // colours and cursor can be seen.
  ui_key_set_handler(K::kF2, [&] {
    EXPECT_EQ(text(20, 2, 17), "Restriction: abc ");
    EXPECT_EQ(attr(20, 2), 0x00);    // the prompt in role 0
    EXPECT_EQ(attr(20, 15), 0x01);   // the field in role 1
    EXPECT_EQ(attr(20, 40), 0x01);   // up to the width
    EXPECT_EQ(attr(20, 41), 0x00);   // and no further (the background)
    EXPECT_TRUE(screen().cursor().shown);
    EXPECT_EQ(screen().cursor().row, 20);
    // The prompt's 12 characters fill columns 2 to 13 and column 14 is a blank, so "abc" stands in
    // 15 to 17 and the cursor behind it at 18. The width of 39 from column 2 ends at column 40.
    EXPECT_EQ(screen().cursor().column, 18);
    checked = true;
  });
  terminal.type({K::kF2, K::kEnter});
  ui_prompt_string(20, 2, 39, kFirstSlot, field, 70, 0);
  // Without this the test would pass even if the handler, and the expectations in it, had not run.
  EXPECT_TRUE(checked);
}

// The field has 33 characters in 10 columns. With the cursor behind the text, the view starts at
// character 24: six a's, XYZ and a blank for the cursor. Home shows the first ten. After End and
// three Lefts the cursor is on the X, still inside the view, so the view stays where it was.
TEST_F(PromptTest, ALongTextScrollsSideways) {
  std::string field(30, 'a');
  field += "XYZ";
  std::vector<std::string> seen;
  ui_key_set_handler(K::kF2, [&] { seen.push_back(text(3, 0, 10)); });
  terminal.type({K::kF2, K::kHome, K::kF2, K::kEnd, K::kLeft, K::kLeft, K::kLeft, K::kF2, K::kEnter});
  ui_prompt_string(3, 0, 10, kNoTitle, field, 40, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"aaaaaaXYZ ", "aaaaaaaaaa", "aaaaaaXYZ "}));
}

TEST_F(PromptTest, ListProcedureOnInsertAndKeypadPlus) {
  std::string field = "wa";
  int calls = 0;
  // Replaces the whole text, so the "s" typed between the two calls is gone after the second one.
  const PromptListProc list = [&](std::string& text) {
    ++calls;
    text = "washer";
  };
  terminal.type({K::kInsert});
  terminal.type("s");
  terminal.type({K::kKeypadPlus});
  terminal.type("!");
  terminal.type({K::kEnter});
  EXPECT_EQ(ui_prompt_string(19, 2, 70, kNoTitle, field, 71, 0, list), kPromptAccepted);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(field, "washer!");  // the cursor is behind the list's text
}

TEST_F(PromptTest, DoneProcedureLetsTheUserGoOn) {
  std::string field;
  std::vector<std::string> given;
  // A result of -1 keeps the prompt open, while 1 lets the cancel end it. "first" is emptied, so
  // "second" starts in an empty field; "second" is left alone, so the "!" is added to it.
  const PromptDoneProc done = [&](unsigned ending, std::string& text) {
    given.push_back(std::to_string(ending) + ":" + text);
    if (ending == kPromptCancelled) return 1;
    if (text == "first") text.clear();  // a done procedure may empty the field
    return -1;
  };
  terminal.type("first");
  terminal.type({K::kEnter});
  terminal.type("second");
  terminal.type({K::kEnter});
  terminal.type("!");
  terminal.type({K::kEscape});
  EXPECT_EQ(ui_prompt_string(7, 2, 35, kNoTitle, field, 20, 0, {}, done), kPromptCancelled);
  EXPECT_EQ(given, (std::vector<std::string>{"1:first", "1:second", "2:second!"}));
}

TEST_F(PromptTest, APromptThatDoesNotFitIsCancelled) {
  std::string field = "x";
  // Columns 70 to 89 would be needed, but the screen ends at column 79.
  EXPECT_EQ(ui_prompt_string(24, 70, 20, kNoTitle, field, 5, 0), kPromptCancelled);
  EXPECT_EQ(field, "x");
}

}  // namespace
}  // namespace ui::detail
