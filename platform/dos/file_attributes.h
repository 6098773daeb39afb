// The DOS read-only attribute. A file is read-only here when its owner write bit is clear.
#pragma once

#include <string_view>

namespace dos {

// Sets the read-only attribute of the existing file NAME in the current directory (found whatever
// its case): every write bit is removed, the other mode bits stay. False with errno set when there
// is no such file or its mode cannot be changed.
bool set_read_only(std::string_view name);

// True when the existing file NAME in the current directory (found whatever its case) has the
// read-only attribute: its owner write bit is clear. False when there is no such file.
bool is_read_only(std::string_view name);

}  // namespace dos
