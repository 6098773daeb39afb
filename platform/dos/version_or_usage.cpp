/*
 * Decides from the first argument alone whether the program goes on, prints its version line or
 * prints its usage.
 */
#include "platform/dos/version_or_usage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/program_name.h"

namespace dos {

void exit_on_any_argument(int argc, char** argv, std::string_view version_line) {
  if (argc < 2) return;
  const std::string_view argument = argv[1];
  // Only the first two characters count, so "/version" is answered like "/V".
  if (argument.size() >= 2 && argument[0] == '/' && (argument[1] == 'v' || argument[1] == 'V')) {
    // A string_view need not end in NUL, so its length is passed as the precision.
    std::printf("%.*s\n", static_cast<int>(version_line.size()), version_line.data());
  } else {
    const std::string name = program_name(argv[0] != nullptr ? argv[0] : "");
    std::printf("Usage: %s [/V]\n", name.c_str());
  }
  std::exit(0);
}

}  // namespace dos
