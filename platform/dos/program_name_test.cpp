/*
 * Runs a table of program paths through program_name.
 */
#include "platform/dos/program_name.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(ProgramNameTest, CutsDirectoryAndExtension) {
  struct Case {
    const char* argv0;
    const char* name;
  };
  // Everything from the first dot goes, so "flagwright.v2.exe" loses both endings. The dot of
  // "./restorix" lies before the separator and does not count.
  const Case cases[] = {
      {"/usr/local/bin/tagsmith", "tagsmith"},
      {"C:\\TOOLS\\TAGSMITH.EXE", "TAGSMITH"},
      {"build/bin/flagwright.v2.exe", "flagwright"},
      {"./restorix", "restorix"},
      {"stashwick", "stashwick"},
      {"dir.d/prog", "prog"},
      {"mixed\\dir/name.x", "name"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv0);
    EXPECT_EQ(program_name(c.argv0), c.name);
  }
}

}  // namespace
}  // namespace dos
