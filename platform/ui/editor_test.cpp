/*
 * Runs the text editor from opening to closing on keys and mouse events scripted in the fake
 * terminal, then checks the returned text, the result code, the beeps and the screen. A script
 * must end with a key that closes the editor, and the fixture reports keys left over. To look at
 * the screen in mid-script, several tests install a probe on F2: it runs inside the editor's wait,
 * after the drawing that followed the previous key, and the editor does not receive F2 itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using EditorTest = LibraryTest;
using K = LogicalKey;

// The editor area of the cure editor.
constexpr int kRow = 8;
constexpr int kColumn = 2;
// With 13 rows a page is 12 lines.
constexpr int kRows = 13;
constexpr int kColumns = 71;

TEST_F(EditorTest, EditingKeys) {
  struct Case {
    std::string start;
    std::size_t size;
    std::vector<K> keys;  // then F10
    std::string result;
    // One beep is expected for each refused key.
    int beeps;
  };
  const auto typed = [](std::string_view text) {
    std::vector<K> keys;
    // The cast keeps CP437 bytes from 0x80 up from turning negative where char is signed.
    for (const char c : text) keys.push_back(character_key(static_cast<std::uint8_t>(c)));
    return keys;
  };
  const auto then = [](std::vector<K> a, const std::vector<K>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A bound case traced: "ab\ncd" fills its 5 bytes, Backspace at the start of "cd" removes the
  // line feed and leaves 4, "1" fits, and "2" is refused with a beep. The column case: "a\tb" ends
  // at column 9, because the tab runs to column 8, so Down lands after the "k" of the next line.
  const Case cases[] = {
      {"", 100, typed("abc"), "abc", 0},
      {"one\ntwo", 100, typed("x"), "xone\ntwo", 0},
      {"one\ntwo", 100, then({K::kDown}, typed("x")), "one\nxtwo", 0},
      {"one\ntwo", 100, then({K::kEnd, K::kDown}, typed("x")), "one\ntwox", 0},
      {"long line\nab", 100, then({K::kEnd, K::kDown}, typed("x")), "long line\nabx", 0},  // column kept short
      {"long line\nab\nthird one", 100, then({K::kEnd, K::kDown, K::kDown}, typed("x")), "long line\nab\nthird onex", 0},
      {"onetwo", 100, {K::kRight, K::kRight, K::kRight, K::kEnter}, "one\ntwo", 0},      // split
      {"one\ntwo", 100, {K::kDown, K::kBackspace}, "onetwo", 0},                         // join back
      {"one\ntwo", 100, {K::kEnd, K::kDelete}, "onetwo", 0},                             // join forward
      {"one\ntwo", 100, {K::kEnd, K::kRight, K::kDelete}, "one\nwo", 0},                 // Right wraps
      {"one\ntwo", 100, {K::kDown, K::kLeft, K::kBackspace}, "on\ntwo", 0},              // Left wraps
      {"ab", 100, {K::kBackspace}, "ab", 1},
      {"ab", 100, {K::kEnd, K::kDelete}, "ab", 1},
      {"abc", 100, then({K::kInsert}, typed("xy")), "xyc", 0},                           // overwrite
      {"abc", 100, then({K::kInsert, K::kEnd}, typed("d")), "abcd", 0},
      {"a", 100, then({K::kEnd, K::kTab}, typed("b")), "a\tb", 0},                        // tab stored as is
      {"a\tb\ncdefghijklm", 100, then({K::kEnd, K::kDown}, typed("X")), "a\tb\ncdefghijkXlm", 0},  // column 9
      {"", 100, {character_key(0x0A), character_key(0x07)}, "", 2},                      // control bytes
      {"", 100, typed("\x82\xE1"), "\x82\xE1", 0},                                       // CP437 letters
      // The bound: never more than `size` bytes, line feeds included.
      {"ab", 4, typed("xyz"), "xyab", 1},
      {"abcd", 4, {K::kEnter}, "abcd", 1},
      {"ab\ncd", 5, then({K::kDown, K::kBackspace}, typed("12")), "ab1cd", 1},
      {"abcd", 4, then({K::kInsert}, typed("wxyz")), "wxyz", 0},                         // overwrite does not grow
      {"a\r\nb", 100, then({K::kDown}, typed("x")), "a\r\nxb", 0},                        // CR kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " -> " + c.result);
    std::string text = c.start;
    // The terminal is shared by the cases, so its count starts again for each one.
    terminal.beeps = 0;
    terminal.keys.assign(c.keys.begin(), c.keys.end());
    terminal.type({K::kF10});
    EXPECT_EQ(ui_text_edit(kRow, kColumn, kRows, kColumns, text, c.size), kEditorStore);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(terminal.beeps, c.beeps);
  }
}

TEST_F(EditorTest, EscapeDropsTheChangesAndTheScreenIsPutBack) {
  // A pattern over the whole screen makes any cell the closed editor failed to put back show up.
  for (int r = 0; r < kScreenRows; ++r) ui_screen_fill(r, 0, 80, 0xB0, 0);
  std::string kept = "keep\nthis";
  terminal.type("changed");
  terminal.type({K::kEnter, K::kEscape});
  EXPECT_EQ(ui_text_edit(kRow, kColumn, kRows, kColumns, kept, 8192), 0);
  // The typed text and the new line went into the editor's copy, which Escape discards.
  EXPECT_EQ(kept, "keep\nthis");
  for (int r = 0; r < kScreenRows; ++r) EXPECT_EQ(text(r, 0, 80), std::string(80, '\xB0')) << r;
  EXPECT_FALSE(screen().cursor().shown);
}

TEST_F(EditorTest, ATextLongerThanTheBufferIsRefused) {
  // The fixture's messages lack this one, which the editor shows for a text over its bound.
  library().file.messages[kSystemMessage + 0x60] = "Too long.";
  std::string text(20, 'a');
  bool shown = false;
  // Runs while the message box waits for a key and searches the rows until one holds the message.
  ui_key_set_handler(K::kF2, [&] {
    for (int r = 0; r < kScreenRows && !shown; ++r) shown = screen().row_text(r).find("Too long.") != std::string::npos;
  });
  terminal.type({K::kF2, K::kEnter});
  // A bound of 19 is one byte short of the 20 in the text, the smallest excess that is refused.
  EXPECT_EQ(ui_text_edit(kRow, kColumn, kRows, kColumns, text, 19), 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(text, std::string(20, 'a'));
}

// The lines shown in the area, without trailing blanks.
std::vector<std::string> shown_lines(int rows, int columns) {
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line.push_back(static_cast<char>(library().screen.at(kRow + r, kColumn + c).ch));
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// Puts no line feed after the last line, so the editor sees exactly `count` lines.
std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

TEST_F(EditorTest, ScrollsDownUpAndSideways) {
  // 21 lines, the last one 83 columns wide, in an area of 3 rows and 10 columns.
  std::string text = numbered_lines(20) + "\n" + std::string(80, 'w') + "END";
  std::vector<std::vector<std::string>> seen;
  ui_key_set_handler(K::kF2, [&] { seen.push_back(shown_lines(3, 10)); });
  terminal.type({K::kF2, K::kDown, K::kDown, K::kDown, K::kF2, K::kPageDown, K::kF2, K::kUp, K::kUp, K::kUp, K::kF2,
                 K::kPageUp, K::kF2});
  // From index 0, twenty Downs reach index 20, the long line. End then sets the left column to 83
  // - 10 + 1 = 74, where the two shorter lines above show nothing.
  for (int i = 0; i < 20; ++i) terminal.type({K::kDown});
  terminal.type({K::kEnd, K::kF2, K::kHome, K::kF2, K::kEscape});
  ui_text_edit(kRow, kColumn, 3, 10, text, 8192);
  const std::vector<std::vector<std::string>> expected = {
      {"line 1", "line 2", "line 3"},
      {"line 2", "line 3", "line 4"},     // the cursor went below the last row
      {"line 4", "line 5", "line 6"},     // a page is the rows less one
      {"line 3", "line 4", "line 5"},     // the cursor at line 3 went above
      {"line 1", "line 2", "line 3"},
      {"", "", "wwwwwwEND"},              // the long last line, shown up to its end
      {"line 19", "line 20", std::string(10, 'w')},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << i;
}

TEST_F(EditorTest, CursorFollowsTabsAndTheView) {
  std::string tabbed = "\tx";
  std::vector<int> columns;
  std::string shown;
  ui_key_set_handler(K::kF2, [&] {
    // Taken relative to the area, so 0 is its first column.
    columns.push_back(screen().cursor().column - kColumn);
    shown = text(kRow, kColumn, 10);
  });
  terminal.type({K::kF2, K::kRight, K::kF2, K::kRight, K::kF2, K::kEscape});
  ui_text_edit(kRow, kColumn, kRows, kColumns, tabbed, 8192);
  EXPECT_EQ(columns, (std::vector<int>{0, 8, 9}));
  EXPECT_EQ(shown, "        x ");
}

TEST_F(EditorTest, ViewOnlyScrollsAndNeverChanges) {
  ui_editor_set_flags(kEditorViewOnly);
  std::string text = numbered_lines(30);
  std::vector<std::string> tops;
  ui_key_set_handler(K::kF2, [&] { tops.push_back(shown_lines(1, 10)[0]); });
  // These three characters account for the three beeps expected below; Delete, Enter and Backspace
  // are ignored in silence.
  terminal.type("abc");
  terminal.type({K::kDelete, K::kEnter, K::kBackspace, K::kF2, K::kDown, K::kF2, K::kPageDown, K::kF2, K::kEnd, K::kF2,
                 K::kHome, K::kF2});
  terminal.mouse(kRow + 1, kColumn + 1, kMouseWheelDown);
  terminal.type({K::kF2, K::kF10});
  EXPECT_EQ(ui_text_edit(kRow, kColumn, kRows, kColumns, text, 8192), 0);
  EXPECT_EQ(text, numbered_lines(30));
  EXPECT_EQ(tops, (std::vector<std::string>{"line 1", "line 2", "line 14", "line 18", "line 1", "line 4"}));
  EXPECT_EQ(terminal.beeps, 3);
  EXPECT_FALSE(screen().cursor().shown);
  // The flags live in the library's state, not in the editor, so the test sets editing again.
  ui_editor_set_flags(kEditorEdit);
}

TEST_F(EditorTest, ViewOnlyScrollsSidewaysUpToTheWidestLine) {
  ui_editor_set_flags(kEditorViewOnly);
  std::string text = "short\n" + std::string(20, 'a') + "END";
  std::vector<std::string> shown;
  ui_key_set_handler(K::kF2, [&] { shown.push_back(shown_lines(2, 10)[1]); });
  // The left column goes to 8, then to 14, where the 23 columns of the widest line stop it
  // although three more steps were asked for; Left gives 6 and then 0.
  terminal.type({K::kRight, K::kF2, K::kRight, K::kRight, K::kRight, K::kF2, K::kLeft, K::kF2, K::kLeft, K::kLeft,
                 K::kF2, K::kEscape});
  ui_text_edit(kRow, kColumn, 2, 10, text, 8192);
  EXPECT_EQ(shown, (std::vector<std::string>{"aaaaaaaaaa", "aaaaaaEND", "aaaaaaaaaa", "aaaaaaaaaa"}));
  ui_editor_set_flags(kEditorEdit);
}

TEST_F(EditorTest, TheWheelScrollsAndTakesTheCursorAlong) {
  std::string text = numbered_lines(30);
  terminal.mouse(kRow, kColumn, kMouseWheelDown);
  terminal.mouse(kRow, kColumn, kMouseWheelDown);
  terminal.type("x");
  // Brings the top back to 3 and the cursor to index 5, the lowest row shown; the text does not
  // change.
  terminal.mouse(kRow, kColumn, kMouseWheelUp);
  terminal.type({K::kF10});
  ui_text_edit(kRow, kColumn, 3, 10, text, 8192);
  // Compares from the typed "x" to the end of the text, so a change in a later line fails too.
  EXPECT_EQ(text.substr(text.find("xline")), "xline 7\nline 8" + text.substr(text.find("\nline 9")));
}

}  // namespace
}  // namespace ui::detail
