#include "browser/command_line.h"

#include <algorithm>
#include <optional>

#include "platform/dos/ascii_case.h"
#include "platform/dos/program_name.h"

namespace vantor {
namespace {

// The options that take the next argument as their value.
bool takes_value(char option) {
  return option == 'B' || option == 'D' || option == 'L' || option == 'M' || option == 'T';
}

// The scan's running state: the settings so far and the values still to be checked after it.
struct Scan {
  ParseResult result;
  std::optional<std::string> language;
  std::optional<std::string> mode;

  // Adds a group code; false (and the outcome set) when it would be the eleventh.
  bool add_group(std::string_view code) {
    if (result.settings.group_args.size() == kMaxGroupArgs) {
      result.outcome = ParseOutcome::kTooManyGroups;
      return false;
    }
    result.settings.group_args.push_back(dos::ascii_upper(code));
    return true;
  }

  // Applies an option with its value (empty for those without one); false when the scan ends.
  bool apply(char option, std::string_view value) {
    Options& settings = result.settings;
    switch (option) {
      case 'B':
        return add_group(value);
      case 'D':
        settings.database_name = value;
        return true;
      case 'L':
        language = std::string(value);
        return true;
      case 'M':
        mode = std::string(value);
        return true;
      case 'T':
        settings.update_target = value;
        return true;
      case 'N':
        settings.edit_enabled = false;
        return true;
      case 'P':
        settings.print_enabled = false;
        return true;
      case 'V':
        result.outcome = ParseOutcome::kVersion;
        return false;
      default:
        result.outcome = ParseOutcome::kUsage;
        return false;
    }
  }

  // After the scan: the language and the mode keyword.
  void finish() {
    if (language) result.language = dos::ascii_upper(*language);
    if (!mode) return;
    if (dos::equal_ignoring_case(*mode, "SC")) {
      result.command = CommandCode::kCureView;
    } else if (dos::equal_ignoring_case(*mode, "ZEP")) {
      result.command = CommandCode::kInfoView;
    } else {
      result.outcome = ParseOutcome::kUnknownMode;
      result.mode_keyword = *mode;
    }
  }
};

}  // namespace

bool is_valid_language(std::string_view language) {
  return language.size() == 2 && std::all_of(language.begin(), language.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

ParseResult parse_command_line(std::span<const std::string_view> args) {
  Scan scan;
  scan.result.settings.database_name = "QORDATA2";
  scan.result.settings.update_target = "DB";
  if (!args.empty()) scan.result.settings.program_name = dos::program_name(args[0]);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.empty() || arg[0] != '/') {
      // A bare argument is one more group code once a group code has been given.
      if (scan.result.settings.group_args.empty()) {
        scan.result.outcome = ParseOutcome::kUsage;
        return scan.result;
      }
      if (!scan.add_group(arg)) return scan.result;
      continue;
    }
    const char option = arg.size() > 1 ? dos::ascii_upper(arg[1]) : '\0';
    std::string_view value;
    if (takes_value(option)) {
      if (i + 1 == args.size()) {
        scan.result.outcome = ParseOutcome::kUsage;
        return scan.result;
      }
      value = args[++i];
    }
    if (!scan.apply(option, value)) return scan.result;
  }
  scan.finish();
  return scan.result;
}

std::string version_text() { return "Vantor V2.4.5 dBase (native dBASE IV engine)\n"; }

std::string usage_text(std::string_view program_name) {
  const std::string name(program_name);
  return "Usage:\n  " + name +
         " [/B bg (up to 10)] [/L language] [/M mode] [/N] [/P] [/T target]\nTo print version:\n  " + name +
         " /V\n";
}

std::string too_many_groups_text() { return "Too many bg arguments (max. 10)\n"; }

std::string unknown_mode_text(std::string_view keyword) {
  return "Unknown mode: " + std::string(keyword) + "\n";
}

std::string language_unavailable_text(std::string_view language) {
  return "\nLanguage version " + std::string(language) + " not available.\n";
}

std::string unknown_group_text(std::string_view group_code) {
  return "\nUnknown bg: " + std::string(group_code) + "\n";
}

}  // namespace vantor
