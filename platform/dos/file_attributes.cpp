/*
 * Maps the DOS read-only attribute onto the write bits of the file mode, finding the file by a
 * case-blind lookup first.
 */
#include "platform/dos/file_attributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/file_names.h"

namespace dos {

bool set_read_only(std::string_view name) {
  const auto existing = find_file(name);
  if (!existing) {
    // The lookup reports a miss only by an empty result, so errno is set here for the caller.
    errno = ENOENT;
    return false;
  }
  struct stat st {};
  if (stat(existing->c_str(), &st) != 0) return false;
  // The mask 07777 drops the file type bits that stat also returns; clearing the write bits then
  // turns 0755 into 0555.
  return chmod(existing->c_str(), st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool is_read_only(std::string_view name) {
  const auto existing = find_file(name);
  struct stat st {};
  return existing && stat(existing->c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace dos
