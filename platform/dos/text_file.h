// A text file written as DOS text mode writes it: every line feed goes to disk as CR LF.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace dos {

// Writes the text to FILE as DOS text mode does, each "\n" as "\r\n". False when a write fails.
bool write_text_mode(std::FILE* file, std::string_view text);

class TextFile {
 public:
  // Creates the file, or empties an existing one (found whatever its case), for writing. The name
  // is a DOS name with an optional drive ("LOCAL.FLG", "A:EXP_EN.000"). Nullopt with errno set
  // when it cannot be created; an unmapped drive or a name that is not plain gives ENOENT.
  static std::optional<TextFile> create(std::string_view dos_name);

  // Writes the text, each "\n" as "\r\n". False when the write fails (errno set).
  bool write(std::string_view text);
  // Hands the text written so far to the file system, so that a failed write (a full diskette)
  // shows now rather than at close. False when that fails (errno set).
  bool flush();
  // Flushes and closes the file. False when that fails (errno set); the file is closed anyway.
  bool close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  explicit TextFile(std::FILE* file) : file_(file) {}
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace dos
