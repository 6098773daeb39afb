// The language code of the database in the current directory, taken from its category table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {

// The language code a category table's file name gives: the last two characters of the name cut
// at its first dot, upper-cased (CATEN.DBF gives "EN", CATXYZ.DBF "YZ").
std::string language_code_of(std::string_view category_file_name);

// The language code of the first file matching "cat*.dbf" (case-blind, in sorted name order), or
// nullopt when there is none.
std::optional<std::string> language_code();

// language_code(), for the command-line programs: when no file matches, writes "No category table
// (cat*.dbf) in the current directory\n" to standard output and ends the program with status 1.
std::string find_language_code();

}  // namespace db
