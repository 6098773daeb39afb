// File names in the database directory (the current directory): the plain-name check, the
// case-blind lookup of an existing file, and the upper-case form of a new one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::detail {

// True for a plain file name: not empty, no "/", "\" or NUL, not starting with ".".
bool is_plain_name(std::string_view name);
// The name of an existing file NAME.EXT in the current directory, found whatever its case (an
// exact match first); nullopt when there is none or the name is not plain.
std::optional<std::string> find_file(std::string_view name, std::string_view extension);
// The name a new file gets: NAME.EXT in upper case.
std::string new_file_name(std::string_view name, std::string_view extension);

}  // namespace engine::detail
