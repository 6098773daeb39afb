/*
 * Turns the command line into an Arguments value and prints the version and usage lines that it
 * can ask for.
 */
#include "utilities/restorix/arguments.h"

#include <cstdio>

#include "platform/dos/program_name.h"

namespace restorix {
namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 4;
constexpr int kVersionPatch = 2;

}  // namespace

Arguments parse_arguments(std::span<const char* const> argv) {
  Arguments arguments;
  if (!argv.empty()) arguments.program_name = dos::program_name(argv[0]);
  // The program path is skipped. An empty span has no element to skip, and subspan(1) on it would
  // be undefined.
  for (const char* argument : argv.subspan(argv.empty() ? 0 : 1)) {
    const std::string_view text(argument);
    // Text without a leading slash, or a slash alone, becomes '\0' and so ends in the usage case.
    const char option = text.size() >= 2 && text[0] == '/' ? text[1] : '\0';
    switch (option) {
      case 'a':
      case 'A':
        break;  // drive A, unless an earlier argument chose B
      case 'b':
      case 'B':
        arguments.export_drive = 'B';
        break;
      case 'v':
      case 'V':
        arguments.action = Action::kVersion;
        // A drive chosen by an earlier argument stays in the result.
        return arguments;
      default:
        arguments.action = Action::kUsage;
        return arguments;
    }
  }
  return arguments;
}

void print_version() {
  std::printf("Restorix V%d.%d.%d\n", kVersionMajor, kVersionMinor, kVersionPatch);
}

void print_usage(const std::string& program_name) {
  std::printf("Usage: %s [/drive_letter] [/V]\n", program_name.c_str());
}

}  // namespace restorix
