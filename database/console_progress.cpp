#include "database/console_progress.h"

namespace db {

void ConsoleProgress::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out_);
}

void ConsoleProgress::repeat(char c, int count) {
  for (int i = 0; i < count; ++i) std::fputc(c, out_);
}

void ConsoleProgress::erase(int count) {
  repeat('\b', count);
  repeat(' ', count);
  repeat('\b', count);
}

void ConsoleProgress::back(int count) { repeat('\b', count); }

void ConsoleProgress::group(std::string_view bg) {
  repeat('\b', 4);
  write(bg);
  write(" ");
}

}  // namespace db
