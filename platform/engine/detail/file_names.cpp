// File names in the database directory; see file_names.h.
#include "platform/engine/detail/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/engine/detail/ascii_case.h"

namespace engine::detail {

namespace {

// stat follows symbolic links, so a link to a regular file counts; a name that cannot be examined
// does not.
bool is_regular_file(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool is_plain_name(std::string_view name) {
  // The emptiness test must precede front(). The explicit length 3 keeps the NUL in the search
  // set, where a C string would end before it.
  return !name.empty() && name.front() != '.' &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> find_file(std::string_view name, std::string_view extension) {
  if (!is_plain_name(name) || !is_plain_name(extension)) return std::nullopt;
  std::string wanted(name);
  wanted += '.';
  wanted += extension;
  // An exact match wins and saves the directory scan.
  if (is_regular_file(wanted)) return wanted;

  std::unique_ptr<DIR, DirCloser> dir(::opendir("."));
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  // Several names can differ only in case: take the first in byte order, so the choice is stable.
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    // The cheap comparisons run before the stat call. For PIC.MDX, Pic.Mdx beats pic.MDX because
    // 'P' (0x50) sorts before 'p' (0x70).
    if (equal_ignoring_case(candidate, wanted) && (!found || candidate < *found) &&
        is_regular_file(std::string(candidate))) {
      // Copied because the next readdir may overwrite the entry that candidate points into.
      found = std::string(candidate);
    }
  }
  return found;
}

std::string new_file_name(std::string_view name, std::string_view extension) {
  std::string result(name);
  result += '.';
  result += extension;
  std::transform(result.begin(), result.end(), result.begin(), ascii_upper);
  return result;
}

}  // namespace engine::detail
