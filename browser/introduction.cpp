#include "browser/introduction.h"

#include <fstream>

#include "browser/row_text.h"

namespace vantor {

std::string read_introduction(std::istream& in) {
  std::string text;
  for (int lines = 0; lines < kIntroLines; ++lines) {
    std::string piece;
    char c = 0;
    while (piece.size() < kIntroReadLength && in.get(c)) {
      piece.push_back(c);
      if (c == '\n') break;
    }
    if (piece.empty()) break;
    if (piece.back() == '\n') piece.pop_back();
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    text += left_in(piece, kIntroWidth) + "\n";
  }
  return text;
}

std::string load_introduction(std::string_view language) {
  std::ifstream in("intro_" + std::string(language) + ".txt", std::ios::binary);
  if (!in) return {};
  return read_introduction(in);
}

}  // namespace vantor
