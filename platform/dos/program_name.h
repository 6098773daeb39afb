// The program name shown in usage lines, taken from the first element of the argument vector.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The part of ARGV0 after its last "/" or "\", cut at its first dot: "/usr/bin/tagsmith" and
// "C:\BIN\TAGSMITH.EXE" give "tagsmith" and "TAGSMITH".
std::string program_name(std::string_view argv0);

}  // namespace dos
