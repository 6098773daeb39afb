/*
 * Sets known modes on a file in a temporary directory and compares the mode bits before and after
 * the attribute is set, then checks that missing files are refused.
 */
#include "platform/dos/file_attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/testing/temp_dir.h"

namespace dos {
namespace {

// Only the permission and special bits, without the file type, so that the result compares
// directly with an octal mode.
mode_t mode_of(const char* path) {
  struct stat st {};
  EXPECT_EQ(stat(path, &st), 0);
  return st.st_mode & 07777;
}

TEST(FileAttributesTest, SetReadOnlyRemovesEveryWriteBitAndKeepsTheRest) {
  struct Case {
    mode_t before;
    mode_t after;
  };
  const Case cases[] = {{0644, 0444}, {0666, 0444}, {0755, 0555}, {0444, 0444}, {0600, 0400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    testing::ScopedTempDir dir;
    testing::write_file("local.txt", "x");
    // Sets the mode explicitly, so that the case does not depend on the mode the file was created
    // with.
    ASSERT_EQ(chmod("local.txt", c.before), 0);
    EXPECT_EQ(is_read_only("LOCAL.TXT"), (c.before & S_IWUSR) == 0);
    EXPECT_TRUE(set_read_only("LOCAL.TXT"));  // found whatever its case
    EXPECT_EQ(mode_of("local.txt"), c.after);
    EXPECT_TRUE(is_read_only("LOCAL.TXT"));
  }
}

TEST(FileAttributesTest, MissingFileFails) {
  testing::ScopedTempDir dir;
  // Cleared so that the ENOENT checked below must come from this call.
  errno = 0;
  EXPECT_FALSE(set_read_only("LOCAL.TXT"));
  EXPECT_EQ(errno, ENOENT);
  // Refused as not being a plain name, whether or not the parent directory has such a file.
  EXPECT_FALSE(set_read_only("../LOCAL.TXT"));
  EXPECT_FALSE(is_read_only("LOCAL.TXT"));
}

}  // namespace
}  // namespace dos
