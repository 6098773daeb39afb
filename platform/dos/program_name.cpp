/*
 * Narrows a view of the path to the bare program name and copies that.
 */
#include "platform/dos/program_name.h"

namespace dos {

std::string program_name(std::string_view argv0) {
  // The directory goes before the search for a dot, so the dot in "dir.d/prog" cannot cut the
  // name. Without a dot, find gives npos and substr keeps everything.
  const std::size_t separator = argv0.find_last_of("/\\");
  if (separator != std::string_view::npos) argv0.remove_prefix(separator + 1);
  return std::string(argv0.substr(0, argv0.find('.')));
}

}  // namespace dos
