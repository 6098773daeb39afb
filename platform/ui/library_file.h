// The library file ("sym_XX.cwa") and the library's error file (SYS$ERR.DTA): UTF-8 text read
// into CP437. data/README.md describes the format; in short, one entry per line:
//
//   message 0x0021 "Cure view"        a message text by number (0x8000 and up: system messages)
//   palette 2 70 7F 70 70 74 7E 70 7F  a palette: its number, then attribute bytes in hex
//   help 0 "First line\n"              a help text by topic number
//   "continued text"                   a line holding only a text extends the entry above
//
// Blank lines and lines starting with "#" are comments. Texts take the escapes \" \\ \n \t.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A palette: a display attribute (foreground in bits 0-3, background in bits 4-6) per role.
inline constexpr std::size_t kPaletteSize = 8;
using Palette = std::array<std::uint8_t, kPaletteSize>;

struct LibraryFile {
  std::map<int, std::string> messages;  // CP437 texts by number
  std::map<int, Palette> palettes;      // by palette number
  std::map<int, std::string> help;      // CP437 help texts by topic
};

struct LibraryFileResult {
  std::optional<LibraryFile> file;  // set on success
  std::string error;                // on failure: "<name> line <n>: <what is wrong>"
  std::size_t line = 0;             // the faulty line; 0 when the file could not be read
};

// Parses the text of a library file; `name` only labels the error.
LibraryFileResult parse_library_file(std::string_view text, std::string_view name);

// Reads and parses the file at `path`.
LibraryFileResult read_library_file(const std::string& path);

}  // namespace ui
