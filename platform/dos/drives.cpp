/*
 * Turns a DOS name into a directory and a file name: a drive prefix is looked up in the
 * environment, and what remains must pass the plain-name check.
 */
#include "platform/dos/drives.h"

#include <cstdlib>

#include "platform/dos/file_names.h"

namespace dos {

std::optional<std::string> drive_directory(char letter) {
  const char* variable = nullptr;
  if (letter == 'A' || letter == 'a') variable = "DOS_DRIVE_A";
  if (letter == 'B' || letter == 'b') variable = "DOS_DRIVE_B";
  if (variable == nullptr) return std::nullopt;
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  // Copied into a string because a later change to the environment may invalidate the pointer from
  // getenv.
  return std::string(value);
}

std::optional<DosPath> map_dos_path(std::string_view dos_name) {
  DosPath path;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    auto directory = drive_directory(dos_name[0]);
    if (!directory) return std::nullopt;
    path.directory = std::move(*directory);
    dos_name.remove_prefix(2);
  }
  // Checked after the prefix is gone, so "A:" fails as an empty name and "A:../X" for its leading
  // dot. A name without a prefix keeps an empty directory.
  if (!is_plain_name(dos_name)) return std::nullopt;
  path.file_name = std::string(dos_name);
  return path;
}

}  // namespace dos
