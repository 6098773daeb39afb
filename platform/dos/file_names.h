// File names in the DOS world mapped onto a Linux directory: the plain-name rule, the case-blind
// lookup of an existing file, and find-first on a wildcard pattern.
//
// DOS names are case-blind, so a lookup finds a file whatever the case of its name. A name built
// from data or arguments must be a plain file name; anything else is refused and finds nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// True for a plain file name: not empty, no "/", "\" or NUL, not starting with "." (which also
// rules out "." and "..").
bool is_plain_name(std::string_view name);

// True when NAME matches PATTERN case-blind; "*" stands for any run of characters (dots included),
// "?" for exactly one. No other character is special.
bool wildcard_match(std::string_view pattern, std::string_view name);

// DOS find-first with attribute 0: the first regular file of DIRECTORY (the current directory when
// empty) whose name matches PATTERN, in sorted name order. Names starting with "." count as hidden
// and are never found. Nullopt when nothing matches or the pattern is not a plain name.
std::optional<std::string> find_first(std::string_view pattern, std::string_view directory = {});

// Every regular file of DIRECTORY (the current directory when empty) whose name matches PATTERN,
// in sorted name order; names starting with "." are never found.
std::vector<std::string> find_all(std::string_view pattern, std::string_view directory = {});

// The name of the existing regular file NAME in DIRECTORY (the current directory when empty),
// found whatever its case, an exact match first. Nullopt when there is none or NAME is not plain.
std::optional<std::string> find_file(std::string_view name, std::string_view directory = {});

// Removes from DIRECTORY (the current directory when empty) every entry named NAME whatever its
// case that is not a directory: a symbolic link is removed itself, never what it points to. True
// when none is left; false, with errno set, when one could not be removed or NAME is not plain.
bool remove_any_case(std::string_view name, std::string_view directory = {});

// Renames the regular file FROM (found whatever its case) of the current directory to TO; files
// named TO in another case go first, so that one file has the name afterwards. False with errno
// set when FROM is missing, a name is not plain, or the rename fails.
bool rename_any_case(std::string_view from, std::string_view to);

}  // namespace dos
