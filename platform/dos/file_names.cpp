/*
 * Finds, removes and renames files in a Linux directory by case-blind DOS names. Names and
 * patterns pass the plain-name check before they are used, which keeps each operation inside its
 * directory. The lookups share one sorted list of regular files, so their result does not depend
 * on the order in which the file system lists entries. Removal walks the directory itself, because
 * it must also see links that the list leaves out.
 */
#include "platform/dos/file_names.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/dos/ascii_case.h"

namespace dos {
namespace {

// The names of the visible regular files of DIRECTORY, sorted. A directory that cannot be read
// holds nothing.
std::vector<std::string> regular_files(std::string_view directory) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
  // The error-code forms keep the walk from throwing; an error ends it with the names gathered so
  // far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    std::error_code type_ec;
    // Follows symbolic links, so a link to a regular file counts and a dangling one does not. Its
    // own error code keeps one bad entry from ending the walk.
    if (it->is_regular_file(type_ec)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  // The length 3 is given because the set contains a NUL, at which a plain literal would end.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point for the last "*" seen.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || ascii_upper(pattern[p]) == ascii_upper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // Lets the last "*" take one more character and retries from there. With "A*B" and "AXBB"
      // the star first takes nothing, then "X", then "XB", after which the final "B" matches.
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so only trailing stars may remain: "A*" matches "A", but "A?" does not.
  return p == pattern.size();
}

std::optional<std::string> find_first(std::string_view pattern, std::string_view directory) {
  if (!is_plain_name(pattern)) return std::nullopt;
  for (std::string& name : regular_files(directory)) {
    if (wildcard_match(pattern, name)) return std::move(name);
  }
  return std::nullopt;
}

std::vector<std::string> find_all(std::string_view pattern, std::string_view directory) {
  std::vector<std::string> found;
  if (!is_plain_name(pattern)) return found;
  for (std::string& name : regular_files(directory)) {
    if (wildcard_match(pattern, name)) found.push_back(std::move(name));
  }
  return found;
}

std::optional<std::string> find_file(std::string_view name, std::string_view directory) {
  if (!is_plain_name(name)) return std::nullopt;
  std::optional<std::string> folded_match;
  for (std::string& candidate : regular_files(directory)) {
    if (candidate == name) return std::move(candidate);
    // Keeps the first match in sorted order but goes on, since an exact match may still follow.
    // Without one, "Bgs.dbf" finds "BGS.DBF" before "bgs.dbf".
    if (!folded_match && equal_ignoring_case(candidate, name)) {
      folded_match = std::move(candidate);
    }
  }
  return folded_match;
}

bool remove_any_case(std::string_view name, std::string_view directory) {
  namespace fs = std::filesystem;
  if (!is_plain_name(name)) {
    errno = EINVAL;
    return false;
  }
  // Gathered first and removed afterwards, so the directory does not change while it is being
  // walked.
  std::vector<fs::path> matches;
  std::error_code ec;
  const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (equal_ignoring_case(it->path().filename().string(), name) &&
        it->symlink_status(type_ec).type() != fs::file_type::directory) {
      matches.push_back(it->path());
    }
  }
  for (const fs::path& match : matches) {
    // ENOENT means the entry has gone in the meantime, which is the wanted result.
    if (::unlink(match.c_str()) != 0 && errno != ENOENT) return false;
  }
  return true;
}

bool rename_any_case(std::string_view from, std::string_view to) {
  const std::optional<std::string> source = find_file(from);
  if (!source || !is_plain_name(to)) {
    errno = ENOENT;
    return false;
  }
  const std::string target(to);
  for (const std::string& name : regular_files({})) {
    // The source is spared because it may differ from the target only in case, as when "local.txt"
    // becomes "LOCAL.TXT". A file with exactly the target name is left for rename to replace.
    if (name != target && name != *source && equal_ignoring_case(name, target) &&
        ::unlink(name.c_str()) != 0) {
      return false;
    }
  }
  return std::rename(source->c_str(), target.c_str()) == 0;
}

}  // namespace dos
