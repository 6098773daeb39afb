/*
 * Supplies tests with reference data and parses its text files into values to compare with what
 * the engine reads. Data starts in the folder under SHARED_DIR: a file is either copied into the
 * current directory, where the test may change it, or read whole and parsed line by line. Both
 * parsers use the same byte reader, so a file that cannot be opened throws instead of looking
 * empty. Copying replaces files of the same name, so the current directory should be a scratch one
 * by then.
 */
#include "platform/engine/testing/engine_test_support.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine::testing {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  // For an empty file this insertion sets the fail state of `out`, but str() still returns an
  // empty string.
  out << in.rdbuf();
  return out.str();
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void copy_into_cwd(const fs::path& from) {
  const fs::path to = fs::current_path() / from.filename();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  // The copy is the test's own to change, whatever the reference file's mode.
  fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
}

fs::path testdata_dir() { return fs::path(SHARED_DIR) / "testdata"; }

bool reference_files_present() { return fs::is_directory(testdata_dir()); }

void copy_reference_files(std::string_view folder, std::string_view base,
                          const std::vector<std::string>& extensions) {
  for (const auto& entry : fs::directory_iterator(testdata_dir() / folder)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the extension ignores case: the stem must equal `base` exactly, and the copy keeps the
    // file's own spelling.
    if (entry.path().stem() == base &&
        std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) {
      copy_into_cwd(entry.path());
    }
  }
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::runtime_error("bad hex digit");
}

// Splits a line at unescaped '|' and undoes the escapes of each part.
std::vector<std::string> split_escaped(std::string_view line) {
  // Starting with one part makes n separators give n + 1 parts, empty ones included: "a||" gives
  // "a", "" and "".
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '|') {
      parts.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      // Consuming the escaped character here keeps an escaped '|' from splitting the line. A lone
      // backslash at the very end is kept as text.
      const char e = line[++i];
      switch (e) {
        case 'r': parts.back() += '\r'; break;
        case 'n': parts.back() += '\n'; break;
        case 't': parts.back() += '\t'; break;
        case 'x':
          parts.back() += static_cast<char>(hex_digit(line[i + 1]) * 16 + hex_digit(line[i + 2]));
          i += 2;
          break;
        default: parts.back() += e; break;
      }
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

std::vector<ExpectedRecord> read_expected_records(const fs::path& path) {
  std::istringstream in(read_bytes(path));
  std::vector<ExpectedRecord> records;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts = split_escaped(line);
    ExpectedRecord record;
    record.recno = std::stol(parts.at(0));
    record.deleted = parts.at(1) == "1";
    // at(1) has already thrown for a line of fewer than two parts, so begin() + 2 is in range.
    // "2|1|AB|" gives record 2, deleted, with the fields "AB" and "".
    record.fields.assign(parts.begin() + 2, parts.end());
    records.push_back(std::move(record));
  }
  return records;
}

ExpectedInfo read_expected_info(const fs::path& path) {
  std::istringstream in(read_bytes(path));
  ExpectedInfo info;
  std::string line;
  bool in_fields = false;
  while (std::getline(in, line)) {
    const auto value = [&] { return line.substr(line.find('\t') + 1); };
    if (line.rfind("Version:", 0) == 0) {
      // Base 16 accepts a 0x prefix, so a value starting with "0x83" gives 131.
      info.version = static_cast<unsigned>(std::stoul(value().substr(0, 4), nullptr, 16));
    } else if (line.rfind("Num of records:", 0) == 0) {
      info.records = std::stol(value());
    } else if (line.rfind("Header length:", 0) == 0) {
      info.header_length = std::stoi(value());
    } else if (line.rfind("Record length:", 0) == 0) {
      info.record_length = std::stoi(value());
    } else if (line.rfind("Num\t", 0) == 0) {
      // The column heading switches to field rows: from here on, a non-empty line that matches
      // none of the prefixes above is one field.
      in_fields = true;
    } else if (in_fields && !line.empty()) {
      std::istringstream row(line);
      std::string number;
      FieldInfo field;
      row >> number >> field.name >> field.type >> field.length >> field.decimals;
      info.fields.push_back(field);
    }
  }
  return info;
}

std::string expected_form(char type, std::string_view stored) {
  const auto last = stored.find_last_not_of(' ');
  if (last == std::string_view::npos) return "";
  std::string_view text = stored.substr(0, last + 1);
  // `last` was found, so a non-blank exists and the prefix length is valid. "  12.50 " becomes
  // "12.50" for N but "  12.50" for C.
  if (type != 'C') text.remove_prefix(text.find_first_not_of(' '));
  return std::string(text);
}

}  // namespace engine::testing
