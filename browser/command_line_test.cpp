/*
 * Checks the command-line scan, the language check and the printed texts with GoogleTest. Argument
 * lists go through the parse helper, which puts a program path in front, because the scanner takes
 * the first argument as the path and reads options from the second on. One table covers how a scan
 * ends and which group codes it gathers; smaller tests cover defaults, switches, the mode keyword,
 * the program name, language codes and message texts.
 */
#include "browser/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

// One row of the table: the arguments and what the scan must give back. The command is a plain
// number compared with the CommandCode value, and language and command count only in rows that
// expect kRun.
struct ParseCase {
  const char* name;
  std::vector<std::string_view> args;  // without argv[0]
  ParseOutcome outcome;
  std::vector<std::string> groups;
  const char* language;
  int command;
};

ParseResult parse(const std::vector<std::string_view>& args) {
  std::vector<std::string_view> argv{"/usr/local/bin/vantor.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return parse_command_line(argv);
}

TEST(CommandLine, OutcomesGroupsLanguageAndMode) {
  using O = ParseOutcome;
  const std::vector<ParseCase> cases = {
      {"no arguments", {}, O::kRun, {}, "EN", 0x14},
      {"lower-case options and values", {"/b", "ab", "/l", "en"}, O::kRun, {"AB"}, "EN", 0x14},
      {"two groups after one /B", {"/B", "ab", "cd"}, O::kRun, {"AB", "CD"}, "EN", 0x14},
      {"only the second character counts", {"/Bxyz", "t1"}, O::kRun, {"T1"}, "EN", 0x14},
      {"a value is taken as it stands", {"/B", "/X"}, O::kRun, {"/X"}, "EN", 0x14},
      {"language upper-cased", {"/L", "de"}, O::kRun, {}, "DE", 0x14},
      {"mode SC", {"/M", "sc"}, O::kRun, {}, "EN", 0x15},
      {"mode ZEP", {"/m", "Zep"}, O::kRun, {}, "EN", 0x16},
      {"bare argument before a group", {"xyz"}, O::kUsage, {}, "EN", 0x14},
      {"option C", {"/C", "A"}, O::kUsage, {}, "EN", 0x14},
      {"unknown option", {"/X"}, O::kUsage, {}, "EN", 0x14},
      {"lone slash", {"/"}, O::kUsage, {}, "EN", 0x14},
      {"value option last", {"/B", "ab", "/L"}, O::kUsage, {"AB"}, "EN", 0x14},
      {"mode option last", {"/M"}, O::kUsage, {}, "EN", 0x14},
      {"version", {"/v"}, O::kVersion, {}, "EN", 0x14},
      {"version acts before the mode check", {"/M", "foo", "/V"}, O::kVersion, {}, "EN", 0x14},
      {"usage at once, before a later version", {"/X", "/V"}, O::kUsage, {}, "EN", 0x14},
      {"unknown mode", {"/M", "foo"}, O::kUnknownMode, {}, "EN", 0x14},
      {"ten groups", {"/B", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, O::kRun,
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, "EN", 0x14},
      {"eleven groups after one /B", {"/B", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
       O::kTooManyGroups, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, "EN", 0x14},
      {"eleven /B options",
       {"/B", "a", "/B", "b", "/B", "c", "/B", "d", "/B", "e", "/B", "f", "/B", "g", "/B", "h", "/B",
        "i", "/B", "j", "/B", "k"},
       O::kTooManyGroups, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, "EN", 0x14},
      {"too many groups ends the scan before a bad option",
       {"/B", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "/X"}, O::kTooManyGroups,
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, "EN", 0x14},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = parse(c.args);
    EXPECT_EQ(result.outcome, c.outcome);
    // Groups are compared for every outcome, because codes gathered before a stop stay in the
    // result: with eleven codes the first ten remain and the eleventh is not added.
    EXPECT_EQ(result.settings.group_args, c.groups);
    // Language and mode are settled after the last argument, so a row that stops early would only
    // show the defaults here.
    if (c.outcome == ParseOutcome::kRun) {
      EXPECT_EQ(result.language, c.language);
      EXPECT_EQ(static_cast<int>(result.command), c.command);
    }
  }
}

TEST(CommandLine, SwitchesAndValuesWithNoFurtherEffect) {
  ParseResult plain = parse({});
  EXPECT_TRUE(plain.settings.print_enabled);
  EXPECT_TRUE(plain.settings.edit_enabled);
  EXPECT_EQ(plain.settings.database_name, "QORDATA2");
  EXPECT_EQ(plain.settings.update_target, "DB");

  // Mixes upper-case and lower-case options. The values of /D and /T keep their case, unlike group
  // codes, which the scan turns to upper case.
  ParseResult set = parse({"/P", "/n", "/D", "other", "/T", "disk"});
  ASSERT_EQ(set.outcome, ParseOutcome::kRun);
  EXPECT_FALSE(set.settings.print_enabled);
  EXPECT_FALSE(set.settings.edit_enabled);
  EXPECT_EQ(set.settings.database_name, "other");
  EXPECT_EQ(set.settings.update_target, "disk");
}

TEST(CommandLine, UnknownModeKeepsTheKeywordAsGiven) {
  // The keyword is compared without regard to case but stored as typed, so fOo comes back
  // unchanged.
  const ParseResult result = parse({"/M", "fOo"});
  EXPECT_EQ(result.outcome, ParseOutcome::kUnknownMode);
  EXPECT_EQ(unknown_mode_text(result.mode_keyword), "Unknown mode: fOo\n");
}

TEST(CommandLine, ProgramNameForTheUsageText) {
  // The name is set before any option is read, so even a scan stopped by /X carries it, without
  // the directories and the .exe.
  EXPECT_EQ(parse({"/X"}).settings.program_name, "vantor");
}

TEST(CommandLine, LanguageMustBeTwoAsciiLetters) {
  // "\xC4N" is two bytes, so it passes the length test and fails on its first byte, which is no
  // ASCII letter; "../" already fails on its length of three.
  const struct {
    std::string_view language;
    bool valid;
  } cases[] = {
      {"EN", true}, {"de", true}, {"E", false},     {"ENG", false}, {"", false},
      {"E1", false}, {"../", false}, {"E/", false}, {"\xC4N", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language));
    EXPECT_EQ(is_valid_language(c.language), c.valid);
  }
}

TEST(CommandLine, TextsByteForByte) {
  EXPECT_EQ(version_text(), "Vantor V2.4.5 dBase (native dBASE IV engine)\n");
  EXPECT_EQ(usage_text("vantor"),
            "Usage:\n  vantor [/B bg (up to 10)] [/L language] [/M mode] [/N] [/P] [/T target]\n"
            "To print version:\n  vantor /V\n");
  EXPECT_EQ(too_many_groups_text(), "Too many bg arguments (max. 10)\n");
  EXPECT_EQ(language_unavailable_text("DE"), "\nLanguage version DE not available.\n");
  EXPECT_EQ(unknown_group_text("XY"), "\nUnknown bg: XY\n");
}

}  // namespace
}  // namespace vantor
