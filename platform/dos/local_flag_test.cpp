/*
 * Puts one kind of directory entry at a time into a fresh current directory and checks which of
 * them count as the flag.
 */
#include "platform/dos/local_flag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/dos/testing/temp_dir.h"

namespace dos {
namespace {

TEST(LocalFlagTest, OnlyAnExistingRegularFileCounts) {
  enum class Setup { kNone, kFile, kReadOnlyFile, kLowerCaseFile, kDirectory, kOtherName, kHidden };
  struct Case {
    Setup setup;
    int state;
  };
  const Case cases[] = {
      {Setup::kNone, kLocalFlagAbsent},      {Setup::kFile, kLocalFlagPresent},
      {Setup::kReadOnlyFile, kLocalFlagPresent}, {Setup::kLowerCaseFile, kLocalFlagPresent},
      {Setup::kDirectory, kLocalFlagAbsent}, {Setup::kOtherName, kLocalFlagAbsent},
      {Setup::kHidden, kLocalFlagAbsent},
  };
  for (const Case& c : cases) {
    // The trace shows the enumerator's number, so a failure under 4 is kDirectory.
    SCOPED_TRACE(static_cast<int>(c.setup));
    // Made anew in each round: a LOCAL.FLG left by an earlier case would turn the later absent
    // cases into present ones.
    testing::ScopedTempDir dir;
    switch (c.setup) {
      case Setup::kNone: break;
      // The empty content shows that size does not matter.
      case Setup::kFile: testing::write_file("LOCAL.FLG", ""); break;
      case Setup::kReadOnlyFile:
        testing::write_file("LOCAL.FLG", "x");
        chmod("LOCAL.FLG", 0444);
        break;
      case Setup::kLowerCaseFile: testing::write_file("local.flg", "x"); break;
      case Setup::kDirectory: std::filesystem::create_directory("LOCAL.FLG"); break;
      case Setup::kOtherName: testing::write_file("LOCAL.TXT", "x"); break;
      case Setup::kHidden: testing::write_file(".LOCAL.FLG", "x"); break;
    }
    EXPECT_EQ(local_flag_state(), c.state);
  }
}

}  // namespace
}  // namespace dos
