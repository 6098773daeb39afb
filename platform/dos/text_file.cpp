#include "platform/dos/text_file.h"

#include <cerrno>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/file_names.h"

namespace dos {

std::optional<TextFile> TextFile::create(std::string_view dos_name) {
  const auto path = map_dos_path(dos_name);
  if (!path) {
    errno = ENOENT;
    return std::nullopt;
  }
  // An existing file keeps its name, whatever its case; a new one gets the name as given.
  const std::string file_name = find_file(path->file_name, path->directory).value_or(path->file_name);
  const std::string full = path->directory.empty() ? file_name : path->directory + "/" + file_name;
  std::FILE* file = std::fopen(full.c_str(), "wb");
  if (file == nullptr) return std::nullopt;
  return TextFile(file);
}

bool write_text_mode(std::FILE* file, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t line_feed = text.find('\n', start);
    const std::size_t end = line_feed == std::string_view::npos ? text.size() : line_feed;
    if (std::fwrite(text.data() + start, 1, end - start, file) != end - start) return false;
    if (line_feed == std::string_view::npos) break;
    if (std::fputs("\r\n", file) == EOF) return false;
    start = line_feed + 1;
  }
  return true;
}

bool TextFile::write(std::string_view text) { return write_text_mode(file_.get(), text); }

bool TextFile::flush() { return std::fflush(file_.get()) == 0; }

bool TextFile::close() {
  std::FILE* file = file_.release();
  return file != nullptr && std::fclose(file) == 0;
}

}  // namespace dos
