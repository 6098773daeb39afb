/*
 * Writes and reads text files under DOS names, with CR LF in the file and a single line feed in
 * memory. Each name goes through map_dos_path and is then compared with the directory's entries
 * regardless of case, so that one DOS name stands for one file. create_whole_file writes a work
 * file through create_new and renames it once it is complete; keep_under_next_extension moves an
 * existing file aside under a numbered extension. Where cleanup follows a failure, errno is saved
 * around it, because the cleanup calls may change it.
 */
#include "platform/dos/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/ascii_case.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_names.h"

namespace dos {
namespace {

// True when DIRECTORY holds an entry of any kind (links too) named NAME whatever its case.
bool any_entry_named(std::string_view name, const std::string& directory) {
  // The error code keeps the iteration from throwing. A directory that cannot be read counts as
  // holding no such name.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (equal_ignoring_case(it->path().filename().string(), name)) return true;
  }
  return false;
}

// An empty directory means the current one; a "/" in front of the name would point to the root
// instead.
std::string joined(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

}  // namespace

std::optional<TextFile> TextFile::create(std::string_view dos_name) {
  const auto path = map_dos_path(dos_name);
  if (!path) {
    errno = ENOENT;
    return std::nullopt;
  }
  // An existing file keeps its name, whatever its case; a new one gets the name as given.
  const std::string file_name = find_file(path->file_name, path->directory).value_or(path->file_name);
  const std::string full = path->directory.empty() ? file_name : path->directory + "/" + file_name;
  // Opening with "w" empties an existing file. The line ends are converted by write_text_mode, not
  // by the stream.
  std::FILE* file = std::fopen(full.c_str(), "wb");
  if (file == nullptr) return std::nullopt;
  return TextFile(file);
}

// Writes the stretches between line feeds and puts CR LF for each feed: "a\nb" goes out as "a", CR
// LF, "b". An empty line is a write of 0 bytes and no failure. A CR already in front of a line
// feed stays, giving CR CR LF. True may only mean that the text is buffered; a full disk can show
// up later, at the flush or close.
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

std::optional<TextFile> TextFile::create_new(std::string_view dos_name) {
  const auto path = map_dos_path(dos_name);
  if (!path) {
    errno = ENOENT;
    return std::nullopt;
  }
  const std::string directory = path->directory.empty() ? "." : path->directory;
  // O_EXCL below refuses only the exact spelling on a case-sensitive file system, so "readme.txt"
  // would not stop "README.TXT" without this scan. O_EXCL in turn catches the same name appearing
  // after it.
  if (any_entry_named(path->file_name, directory)) {
    errno = EEXIST;
    return std::nullopt;
  }
  const std::string full = directory + "/" + path->file_name;
  const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
  }
  return TextFile(file);
}

bool TextFile::flush() { return std::fflush(file_.get()) == 0; }

bool TextFile::write_at_once(std::string_view text) {
  std::string dos_text;
  // Room for one added CR per 16 bytes; only a guess at the size, since the string grows when
  // needed.
  dos_text.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') dos_text += '\r';
    dos_text += c;
  }
  // Earlier text in the stdio buffer has to reach the file first, or this text would overtake it
  // and the start offset would be wrong.
  if (std::fflush(file_.get()) != 0) return false;
  const int fd = ::fileno(file_.get());
  // Gives -1 on output that cannot seek, such as a pipe; the rollback below is then skipped.
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  std::size_t written = 0;
  while (written < dos_text.size()) {
    const ssize_t n = ::write(fd, dos_text.data() + written, dos_text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write cut short (a full diskette) takes back the part that got in, so the file ends
      // with the last whole text.
      const int error = n < 0 ? errno : ENOSPC;
      // ftruncate leaves the file offset where it was. Without the seek back, the next write would
      // start beyond the end and leave a gap of zero bytes.
      if (written > 0 && start >= 0 && ::ftruncate(fd, start) == 0) static_cast<void>(::lseek(fd, start, SEEK_SET));
      errno = error;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool TextFile::close() {
  // Released before the close, so the destructor cannot close the stream again. A second call
  // finds null and returns false.
  std::FILE* file = file_.release();
  return file != nullptr && std::fclose(file) == 0;
}

std::string whole_file_work_name(std::string_view file_name) { return "~" + std::string(file_name); }

bool create_whole_file(std::string_view dos_name, std::string_view text) {
  const auto path = map_dos_path(dos_name);
  if (!path) {
    errno = ENOENT;
    return false;
  }
  const std::string directory = path->directory.empty() ? "." : path->directory;
  if (any_entry_named(path->file_name, directory)) {
    errno = EEXIST;
    return false;
  }
  const std::string work_name = whole_file_work_name(path->file_name);
  // create_new maps a DOS name itself, so the work name needs the drive again: "A:X.DBF" leads to
  // "A:~X.DBF".
  const std::string drive = dos_name.size() >= 2 && dos_name[1] == ':' ? std::string(dos_name.substr(0, 2)) : "";
  // A work file left by an interrupted run would make create_new fail with EEXIST.
  if (!remove_any_case(work_name, path->directory)) return false;
  std::optional<TextFile> work = TextFile::create_new(drive + work_name);
  if (!work) return false;
  // The close belongs to the check because buffered text may fail only there; the final name must
  // not appear before all of the text is written.
  if (!work->write(text) || !work->close()) {
    const int error = errno;
    static_cast<void>(remove_any_case(work_name, path->directory));
    errno = error;
    return false;
  }
  const std::string from = joined(path->directory, work_name);
  const std::string to = joined(path->directory, path->file_name);
  // Fails with EEXIST when the final name has appeared since the scan. The plain rename below is
  // for file systems or kernels without this flag and relies on the scan alone.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if ((errno == EINVAL || errno == ENOSYS) && ::rename(from.c_str(), to.c_str()) == 0) return true;
  const int error = errno;
  static_cast<void>(remove_any_case(work_name, path->directory));
  errno = error;
  return false;
}

std::optional<std::string> read_text_file(std::string_view dos_name) {
  const auto path = map_dos_path(dos_name);
  if (!path) {
    errno = ENOENT;
    return std::nullopt;
  }
  const auto name = find_file(path->file_name, path->directory);
  if (!name) {
    errno = ENOENT;
    return std::nullopt;
  }
  // O_NOFOLLOW makes the open fail when the name has become a symbolic link.
  const int fd = ::open(joined(path->directory, *name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    // The CR is looked for at the end of the collected text, not in the buffer, so a pair split
    // between two reads is still joined. A CR without a line feed after it stays.
    for (ssize_t i = 0; i < n; ++i) {
      // CR LF is one line feed.
      if (buffer[i] == '\n' && !text.empty() && text.back() == '\r') text.pop_back();
      text += buffer[i];
    }
  }
  ::close(fd);
  return text;
}

// Returns the new DOS name when the file was moved, an empty string when there was nothing to
// keep, and nullopt with errno set on failure.
std::optional<std::string> keep_under_next_extension(std::string_view dos_name) {
  const auto path = map_dos_path(dos_name);
  const std::size_t dot = path ? path->file_name.rfind('.') : std::string::npos;
  if (!path || dot == std::string::npos) {
    errno = ENOENT;
    return std::nullopt;
  }
  const std::string directory = path->directory.empty() ? "." : path->directory;
  std::optional<std::string> existing;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (equal_ignoring_case(name, path->file_name)) existing = name;
  }
  if (!existing) return std::string();
  const std::string from = joined(path->directory, *existing);
  struct stat status {};
  // lstat looks at a link itself. A link is not a regular file, so it is renamed below, never
  // deleted as empty.
  if (::lstat(from.c_str(), &status) != 0) return std::nullopt;
  if (S_ISREG(status.st_mode) && status.st_size == 0) {
    if (::unlink(from.c_str()) != 0) return std::nullopt;
    return std::string();
  }
  // The DOS name up to its extension's dot ("A:EXP_EN"), for the name handed back.
  const std::string prefix(dos_name.substr(0, dos_name.size() - (path->file_name.size() - dot)));
  // Takes the lowest free number from .001 to .999, so a gap is filled before higher numbers are
  // used.
  for (int extension = 1; extension <= 999; ++extension) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%03d", extension);
    const std::string kept_name = path->file_name.substr(0, dot) + suffix;
    if (any_entry_named(kept_name, directory)) continue;
    const std::string to = joined(path->directory, kept_name);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return prefix + suffix;
    }
    // The name was taken after the scan; the next number may still be free.
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
    // A file system without the no-replace rename: the name was free a moment ago.
    if (::rename(from.c_str(), to.c_str()) != 0) return std::nullopt;
    return prefix + suffix;
  }
  // All 999 extensions are in use, and the existing file stays where it is.
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace dos
