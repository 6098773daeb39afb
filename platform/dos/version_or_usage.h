// The argument handling of the programs that take no arguments but /V.
#pragma once

#include <string_view>

namespace dos {

// Any argument ends the program with status 0: the first one starting with /v or /V through
// version_line, any other through "Usage: NAME [/V]" (NAME from argv[0]). Without arguments it
// returns.
void exit_on_any_argument(int argc, char** argv, std::string_view version_line);

}  // namespace dos
