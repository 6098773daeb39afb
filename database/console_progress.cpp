/*
 * Writes progress texts and messages to the console and keeps them from running into each other.
 * The ConsoleProgress methods send their bytes through put, which tracks the column for standard
 * output alone; console_message reads that column to decide on a leading line feed and then sets
 * it to 0.
 */
#include "database/console_progress.h"

#include <cstdarg>
#include <string>

namespace db {
namespace {

// The column that the progress texts on standard output's console line have reached; 0 when no
// progress text stands there (a line feed or a message has ended it).
int console_column = 0;

void advance(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      console_column = 0;
    } else if (c == '\b') {
      // A backspace at column 0 has no effect, so the count never becomes negative.
      if (console_column > 0) --console_column;
    } else {
      ++console_column;
    }
  }
}

}  // namespace

void console_message(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // Measuring the length uses up the first argument list, so the formatting pass needs its own
  // copy.
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  if (console_column > 0) text.insert(0, 1, '\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  console_column = 0;
}

void ConsoleProgress::put(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  if (out_ == stdout) advance(bytes);
}

void ConsoleProgress::write(std::string_view text) {
  put(text);
  std::fflush(out_);
}

void ConsoleProgress::repeat(char c, int count) {
  for (int i = 0; i < count; ++i) put(std::string_view(&c, 1));
}

void ConsoleProgress::erase(int count) {
  // For COUNT 3 at column 3 the column goes to 0, to 3 over the blanks and back to 0.
  repeat('\b', count);
  repeat(' ', count);
  repeat('\b', count);
  std::fflush(out_);
}

void ConsoleProgress::back(int count) {
  repeat('\b', count);
  std::fflush(out_);
}

void ConsoleProgress::group(std::string_view bg) {
  repeat('\b', 4);
  put(bg);
  put(" ");
  std::fflush(out_);
}

}  // namespace db
