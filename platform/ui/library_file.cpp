/*
 * Turns library file text into maps of messages, palettes and help texts, and gives up at the
 * first faulty line. read_library_file loads the whole file and passes it to parse_library_file,
 * which cuts it into lines and makes a new LineParser for each. parse_line takes a line's entry
 * from that parser and stores it in the maps. The one thing carried from line to line, besides the
 * maps, is a pointer to the last text entry, which a continuation line extends. The reason for a
 * failure stays in the parser until parse_library_file puts the name and line number before it.
 */
#include "platform/ui/library_file.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/ui/cp437.h"

namespace ui {
namespace {

// Reads one line's entries; every method returns false after setting `error`.
class LineParser {
 public:
  explicit LineParser(std::string_view line) : line_(line) {}

  // Skipping blanks moves the position, and a carriage return counts as a blank, so lines ending
  // in CR LF parse like the others.
  bool at_end() {
    skip_blanks();
    return pos_ >= line_.size();
  }
  bool next_is_text() {
    skip_blanks();
    return pos_ < line_.size() && line_[pos_] == '"';
  }

  // Takes letters only, so a line starting with a digit yields an empty word and fails.
  bool word(std::string& out) {
    skip_blanks();
    const std::size_t start = pos_;
    while (pos_ < line_.size() && std::isalpha(static_cast<unsigned char>(line_[pos_]))) ++pos_;
    out.assign(line_.substr(start, pos_ - start));
    return fail_if(out.empty(), "expected a keyword");
  }

  // A decimal number or a hexadecimal one with "0x", optionally negative.
  bool number(int& out, int base_override = 0) {
    skip_blanks();
    std::size_t start = pos_;
    while (pos_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
    // The token runs to the next white space, so that stray characters inside a number are caught
    // below and not left for the next read.
    std::string_view token = line_.substr(start, pos_ - start);
    int base = base_override == 0 ? 10 : base_override;
    bool negative = false;
    // The sign comes off before the prefix test, which lets "-0x10" be read as -16.
    if (!token.empty() && token.front() == '-') {
      negative = true;
      token.remove_prefix(1);
    }
    // With an explicit base the prefix is not removed, so palette bytes must be written as "1F";
    // "0x1F" is refused.
    if (base_override == 0 && token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
      base = 16;
      token.remove_prefix(2);
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    // The whole token must be used up: "0x1g" stops at the g and fails, as does a value too large
    // for an int.
    if (token.empty() || ec != std::errc() || end != token.data() + token.size()) {
      return fail_if(true, "expected a number");
    }
    out = negative ? -value : value;
    return true;
  }

  // A double-quoted text with escapes, converted to CP437.
  bool text(std::string& out) {
    if (!next_is_text()) return fail_if(true, "expected a quoted text");
    ++pos_;
    std::string utf8;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      char c = line_[pos_++];
      if (c == '\\') {
        // A backslash at the end of the line leaves the loop at the end of the text, which is then
        // reported as a missing closing quote.
        if (pos_ >= line_.size()) break;
        const char e = line_[pos_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case '"': c = '"'; break;
          case '\\': c = '\\'; break;
          default: return fail_if(true, "unknown escape in the text");
        }
      }
      utf8.push_back(c);
    }
    if (pos_ >= line_.size()) return fail_if(true, "the text has no closing quote");
    ++pos_;
    // Conversion waits for the complete text, because a character may take several UTF-8 bytes.
    std::optional<std::string> cp437 = utf8_to_cp437(utf8);
    if (!cp437) return fail_if(true, "the text is not UTF-8 or has a character outside code page 437");
    out = std::move(*cp437);
    return true;
  }

  // Returns the opposite of `failed`, so callers can return its result directly; the first error
  // recorded is kept.
  bool fail_if(bool failed, const char* what) {
    if (failed && error.empty()) error = what;
    return !failed;
  }

  std::string error;

 private:
  void skip_blanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t' || line_[pos_] == '\r')) ++pos_;
  }

  // A view into the caller's text, which must outlive the parser.
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Parses the entry of one line into `file`; `continued` is the text the next continuation
// line extends (null when none may follow).
bool parse_line(LineParser& p, LibraryFile& file, std::string*& continued) {
  if (p.next_is_text()) {
    if (continued == nullptr) return p.fail_if(true, "a continued text follows no text entry");
    std::string more;
    if (!p.text(more)) return false;
    continued->append(more);
    return p.fail_if(!p.at_end(), "unexpected characters after the text");
  }
  std::string keyword;
  int number = 0;
  if (!p.word(keyword) || !p.number(number)) return false;
  if (keyword == "message" || keyword == "help") {
    std::map<int, std::string>& table = keyword == "message" ? file.messages : file.help;
    std::string text;
    if (!p.text(text)) return false;
    if (!p.fail_if(!p.at_end(), "unexpected characters after the text")) return false;
    // For a number already present, emplace leaves the first text as it was and reports no
    // insertion.
    const auto [it, inserted] = table.emplace(number, std::move(text));
    if (!p.fail_if(!inserted, "the number is given twice")) return false;
    // Map elements stay at their address while others are added, so the pointer holds for later
    // lines.
    continued = &it->second;
    return true;
  }
  if (keyword == "palette") {
    // A palette ends any text before it, so a line with only a text is refused after it.
    continued = nullptr;
    Palette palette{};
    std::size_t count = 0;
    while (!p.at_end()) {
      int value = 0;
      if (!p.number(value, 16)) return false;
      if (!p.fail_if(value < 0 || value > 0xFF, "an attribute is not a byte")) return false;
      // Tested before the store, so a ninth value never lands past the end of the array.
      if (!p.fail_if(count >= kPaletteSize, "a palette has at most 8 attributes")) return false;
      palette[count++] = static_cast<std::uint8_t>(value);
    }
    if (!p.fail_if(count == 0, "a palette needs at least one attribute")) return false;
    // Roles not given take the first attribute: "1F 70" fills the other six with 1F.
    for (std::size_t i = count; i < kPaletteSize; ++i) palette[i] = palette[0];
    return p.fail_if(!file.palettes.emplace(number, palette).second, "the number is given twice");
  }
  return p.fail_if(true, "unknown keyword");
}

}  // namespace

LibraryFileResult parse_library_file(std::string_view text, std::string_view name) {
  LibraryFile file;
  std::string* continued = nullptr;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline uses up the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    LineParser parser(line);
    const std::size_t first = line.find_first_not_of(" \t\r");
    // Skipped lines are counted but leave `continued` alone, so a text may go on after a comment.
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (!parse_line(parser, file, continued)) {
      std::ostringstream error;
      error << name << " line " << line_number << ": " << parser.error;
      return {std::nullopt, error.str(), line_number};
    }
  }
  return {std::move(file), {}, 0};
}

LibraryFileResult read_library_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": the file cannot be opened", 0};
  std::ostringstream content;
  // An empty file sets the fail bit of `content` only, and parses as a library without entries.
  content << in.rdbuf();
  if (in.bad()) return {std::nullopt, path + ": the file cannot be read", 0};
  return parse_library_file(content.str(), path);
}

}  // namespace ui
