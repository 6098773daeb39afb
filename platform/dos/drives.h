// DOS drive letters mapped onto directories. The environment variables DOS_DRIVE_A and
// DOS_DRIVE_B name the directories that stand for the diskette drives A: and B:; while one is
// unset (or empty) that drive holds no diskette.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The directory that stands for the drive letter (A or B, either case); nullopt for an unmapped
// drive or any other letter.
std::optional<std::string> drive_directory(char letter);

// Splits a DOS file name with an optional drive prefix ("A:EXP_EN.000", "LOCAL.FLG") into the
// Linux directory ("" for the current directory) and the file name. Nullopt when the drive is not
// mapped or the file name is not a plain name.
struct DosPath {
  std::string directory;
  std::string file_name;
};
std::optional<DosPath> map_dos_path(std::string_view dos_name);

}  // namespace dos
