// Progress of the command-line programs on one console line: a step writes its text without a
// line feed and then erases it with as many backspaces, blanks and backspaces as it has
// characters, each character by its own write; a pass ends with its closing line. Every step
// reaches the terminal when it is written.
#pragma once

#include <cstdio>
#include <string_view>

namespace db {

// The header of a pass over the product groups: 14 characters and 5 blanks.
inline constexpr std::string_view kGroupPassHeader = "Processing BG:     ";

// Writes a message of the program (printf-style) to standard output, flushed. When a progress text
// stands on the console line, a line feed comes first, so that the message starts a line of its
// own.
void console_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

class ConsoleProgress {
 public:
  explicit ConsoleProgress(std::FILE* out = stdout) : out_(out) {}

  // Writes the text as it stands, without a line feed.
  void write(std::string_view text);
  // Erases COUNT characters: COUNT backspaces, COUNT blanks, COUNT backspaces.
  void erase(int count);
  // Steps back COUNT characters with backspaces only; the next text overwrites them.
  void back(int count);
  // The next group of a pass: 4 backspaces, then the group code and one blank.
  void group(std::string_view bg);

 private:
  void repeat(char c, int count);
  void put(std::string_view bytes);
  std::FILE* out_;
};

}  // namespace db
