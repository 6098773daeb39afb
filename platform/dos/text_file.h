// A text file written as DOS text mode writes it: every line feed goes to disk as CR LF.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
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

  // Creates a new file that must not exist yet under any case of its name, never through a link
  // (O_CREAT|O_EXCL|O_NOFOLLOW). Nullopt with errno set (EEXIST when a file or link has the name).
  static std::optional<TextFile> create_new(std::string_view dos_name);

  // Writes the text, each "\n" as "\r\n". False when the write fails (errno set).
  bool write(std::string_view text);
  // Hands the text written so far to the file system, so that a failed write (a full diskette)
  // shows now rather than at close. False when that fails (errno set).
  bool flush();
  // Writes the text as write() does and hands it to the file system in one write, so that a
  // program killed meanwhile leaves all of it in the file or none. False when that fails; a
  // write cut short (a full diskette) leaves none of the text in the file either.
  bool write_at_once(std::string_view text);
  // Flushes and closes the file. False when that fails (errno set); the file is closed anyway.
  bool close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  explicit TextFile(std::FILE* file) : file_(file) {}
  std::unique_ptr<std::FILE, Closer> file_;
};

// Creates the new file DOS_NAME holding TEXT (each "\n" as "\r\n"), never through a link and
// never over a file or link of that name in any case. The text is written under a work name, "~"
// before the name, which is then renamed into place, so the file appears whole or not at all; a
// work file that a killed run left is removed first. False with errno set (EEXIST when the name
// is taken).
bool create_whole_file(std::string_view dos_name, std::string_view text);

// The work name under which create_whole_file writes the file FILE_NAME: "~" before the name.
std::string whole_file_work_name(std::string_view file_name);

// The text of the file DOS_NAME as DOS text mode reads it (CR LF as a line feed), not through a
// link. Nullopt with errno set when it cannot be read.
std::optional<std::string> read_text_file(std::string_view dos_name);

// Keeps an existing file DOS_NAME ("A:EXP_EN.000") out of the way of a new one: a file that is
// not empty (or a link) is renamed, never over another file, to the first free name with the
// extension .001 to .999; an empty regular file is removed. Gives the DOS name it was kept under,
// empty when there was nothing to keep; nullopt with errno set when it could not be moved.
std::optional<std::string> keep_under_next_extension(std::string_view dos_name);

}  // namespace dos
