/*
 * Checks parse_arguments against a table of command lines, then the exact text of the two printed
 * lines.
 */
#include "utilities/restorix/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace restorix {
namespace {

TEST(ArgumentsTest, DriveVersionAndUsage) {
  struct Case {
    std::vector<const char*> argv;
    Action action;
    char drive;
  };
  // The rows with /V first or "x" in the middle show that reading stops there: "/V", "/b" leaves
  // drive A, while "/b", "x", "/V" has already set B and never reaches the version request.
  const Case cases[] = {
      {{"/usr/bin/restorix"}, Action::kRun, 'A'},
      {{"restorix", "/a"}, Action::kRun, 'A'},
      {{"restorix", "/B"}, Action::kRun, 'B'},
      {{"restorix", "/b", "/a"}, Action::kRun, 'B'},  // /a does not set the drive back
      {{"restorix", "/bogus"}, Action::kRun, 'B'},    // only the second character counts
      {{"restorix", "/V", "/b"}, Action::kVersion, 'A'},
      {{"restorix", "/verbose"}, Action::kVersion, 'A'},
      {{"restorix", "/x"}, Action::kUsage, 'A'},
      {{"restorix", "b"}, Action::kUsage, 'A'},
      {{"restorix", "/"}, Action::kUsage, 'A'},
      {{"restorix", ""}, Action::kUsage, 'A'},
      {{"restorix", "/b", "x", "/V"}, Action::kUsage, 'B'},
  };
  for (const Case& c : cases) {
    // Names the failing command line in the test output, since all cases share the same two
    // checks.
    std::string trace;
    for (const char* argument : c.argv) trace += std::string(argument) + " ";
    SCOPED_TRACE(trace);
    const Arguments arguments = parse_arguments(c.argv);
    EXPECT_EQ(arguments.action, c.action);
    EXPECT_EQ(arguments.export_drive, c.drive);
  }
}

TEST(ArgumentsTest, VersionAndUsageLines) {
  // The temporary vector ends with this statement; the result stays usable because it holds the
  // name as its own string. Directory and extension must be gone from that name.
  const Arguments arguments =
      parse_arguments(std::vector<const char*>{"C:\\DOS\\RESTORIX.EXE", "/?"});
  testing::internal::CaptureStdout();
  print_usage(arguments.program_name);
  print_version();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Usage: RESTORIX [/drive_letter] [/V]\nRestorix V2.4.2\n");
}

}  // namespace
}  // namespace restorix
