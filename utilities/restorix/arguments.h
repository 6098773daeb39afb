// Restorix's command line: /a and /b choose the drive of the export file, /V asks for the version
// line. Only the second character of an argument counts ("/bogus" chooses drive B).
#pragma once

#include <span>
#include <string>

namespace restorix {

enum class Action {
  kRun,      // restore and export
  kVersion,  // print the version line, status 0
  kUsage,    // print the usage line, status 0
};

struct Arguments {
  Action action = Action::kRun;
  char export_drive = 'A';
  std::string program_name;  // for the usage line
};

// Reads the arguments in order; the first one that asks for the version or the usage line ends
// the reading, so later ones are not looked at. ARGV[0] is the program's path.
Arguments parse_arguments(std::span<const char* const> argv);

// "Restorix V2.4.2\n" on standard output.
void print_version();
// "Usage: NAME [/drive_letter] [/V]\n" on standard output.
void print_usage(const std::string& program_name);

}  // namespace restorix
