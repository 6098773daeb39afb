// Vantor's command line: the options, their values and what the scan ends with.
//
// The scan is pure: it reads the arguments and says what the program is to do (run, print the
// version, print the usage, or one of the start-up refusals); the program's main prints the texts
// and ends with the status they call for.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "browser/selection.h"

namespace vantor {

enum class ParseOutcome {
  kRun,            // start the program with the settings
  kVersion,        // /V: the version line, status 0
  kUsage,          // an option not accepted, a bare argument before any group, a missing value: status 1
  kTooManyGroups,  // an eleventh group code: status 1
  kUnknownMode,    // /M with a keyword other than SC and ZEP: status 1
};

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::kRun;
  Options settings;             // program_name is set for every outcome (the usage text names it)
  std::string language = "EN";  // /L, upper-cased
  CommandCode command = CommandCode::kMainMenu;  // /M SC the cure view, /M ZEP the information view
  std::string mode_keyword;                      // the /M keyword as given (for the unknown-mode text)
};

// Scans the arguments (args[0] is the program's path). /V, an option not accepted and the eleventh
// group code end the scan at once; the mode keyword is checked after it.
ParseResult parse_command_line(std::span<const std::string_view> args);

// True for a language code that can take its place in the library and table names: two ASCII
// letters.
bool is_valid_language(std::string_view language);

// The texts the frame prints for the outcomes, byte for byte.
std::string version_text();
std::string usage_text(std::string_view program_name);
std::string too_many_groups_text();
std::string unknown_mode_text(std::string_view keyword);
std::string language_unavailable_text(std::string_view language);
std::string unknown_group_text(std::string_view group_code);

}  // namespace vantor
