/*
 * Checks the console progress output byte for byte and, through a small model of one terminal
 * line, as it looks on screen. The ConsoleProgress tests hand their steps to captured, which runs
 * them against a memory stream; screen_line replays the bytes where the visible result matters.
 * The message test captures standard output instead, because console_message takes no stream.
 */
#include "database/console_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace db {
namespace {

// Runs the steps on a ConsoleProgress writing into memory and returns the bytes written.
template <typename Steps>
std::string captured(Steps steps) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  {
    // The inner block ends the object's life before the stream is closed, so it never outlives the
    // FILE it writes to.
    ConsoleProgress progress(out);
    steps(progress);
  }
  // open_memstream only guarantees buffer and size after a flush or close, so the close comes
  // before the string is built. The buffer then belongs to the caller and is freed once copied.
  std::fclose(out);
  std::string bytes(buffer, size);
  std::free(buffer);
  return bytes;
}

std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(ConsoleProgressTest, BytesOnTheConsole) {
  struct Case {
    const char* what;
    void (*steps)(ConsoleProgress&);
    std::string bytes;
  };
  const Case cases[] = {
      {"erase", [](ConsoleProgress& p) { p.erase(3); }, "\b\b\b   \b\b\b"},
      {"erase none", [](ConsoleProgress& p) { p.erase(0); }, ""},
      {"back", [](ConsoleProgress& p) { p.back(2); }, "\b\b"},
      {"group", [](ConsoleProgress& p) { p.group("ABC"); }, "\b\b\b\bABC "},
      {"step",
       [](ConsoleProgress& p) {
         // The text is 18 characters long, so erase(18) goes back to its start, blanks it and
         // returns there.
         p.write("Making indexes ...");
         p.erase(18);
       },
       "Making indexes ..." + repeated('\b', 18) + repeated(' ', 18) + repeated('\b', 18)},
      {"pass",
       [](ConsoleProgress& p) {
         // The header is 19 characters: 14 up to the colon and 5 blanks. After TV the cursor is at
         // 19 - 4 + 3 = 18, after ABC at 18 - 4 + 4 = 18, and erase(19) still blanks the full
         // header width.
         p.write(kGroupPassHeader);
         p.group("TV");
         p.group("ABC");
         p.erase(19);
         p.write("Local data saved.\n");
       },
       "Processing BG:     \b\b\b\bTV \b\b\b\bABC " + repeated('\b', 19) + repeated(' ', 19) +
           repeated('\b', 19) + "Local data saved.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(captured(c.steps), c.bytes);
  }
}

// What a terminal shows after the bytes: a backspace moves one column left, other bytes overwrite.
std::string screen_line(const std::string& bytes) {
  std::string line;
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\b') {
      // Like a terminal, the model stays in the first column when a backspace finds nothing to its
      // left.
      if (column > 0) --column;
      continue;
    }
    // The column never passes the end of the line, so a byte either extends the line by one or
    // replaces what stands there.
    if (column == line.size()) line.push_back(c); else line[column] = c;
    ++column;
  }
  return line;
}

TEST(ConsoleProgressTest, GroupCodesStandAfterTheHeader) {
  struct Case {
    const char* first;
    const char* second;
    std::string shown;
  };
  const Case cases[] = {
      {"ABC", "DEF", "Processing BG: DEF "},  // one blank after the colon, in place
      {"TV", "WM", "Processing BG:WM   "},    // a 2-character code steps back one column more
      {"A", "B", "Processing BGB A   "},      // a 1-character code starts over the colon
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string bytes = captured([&](ConsoleProgress& p) {
      p.write(kGroupPassHeader);
      p.group(c.first);
      p.group(c.second);
    });
    EXPECT_EQ(screen_line(bytes), c.shown);
  }
}

// The extra line feed depends on where the cursor stands, not on whether anything was written: abc
// erased again leaves it in the first column, so none is added.
TEST(ConsoleMessageTest, AMessageAfterAProgressTextStartsALineOfItsOwn) {
  struct Case {
    const char* what;
    void (*before)(ConsoleProgress&);
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing before", [](ConsoleProgress&) {}, "Cure_id 900001 not found!\n"},
      {"a step on the line", [](ConsoleProgress& p) { p.write("Restoring sc_data ..."); },
       "Restoring sc_data ...\nCure_id 900001 not found!\n"},
      {"a step erased back to the start of the line",
       [](ConsoleProgress& p) {
         p.write("abc");
         p.erase(3);
       },
       "abc\b\b\b   \b\b\bCure_id 900001 not found!\n"},
      {"after the closing line", [](ConsoleProgress& p) { p.write("Indexes made.\n"); },
       "Indexes made.\nCure_id 900001 not found!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStdout();
    // Without an argument the object writes to standard output, so its text and the message land
    // in one capture in their real order.
    ConsoleProgress progress;
    c.before(progress);
    console_message("Cure_id %s not found!\n", "900001");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.bytes);
  }
}

}  // namespace
}  // namespace db
