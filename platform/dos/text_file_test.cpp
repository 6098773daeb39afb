#include "platform/dos/text_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos/testing/temp_dir.h"

namespace dos {
namespace {

using testing::read_file;
using testing::ScopedTempDir;

TEST(TextFileTest, LineFeedsBecomeCrLf) {
  struct Case {
    std::string text;
    std::string on_disk;
  };
  const Case cases[] = {
      {"LOCAL.FLG file created 2026-12-26\n", "LOCAL.FLG file created 2026-12-26\r\n"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"\n", "\r\n"},
      {"", ""},
      {"no line end", "no line end"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    auto file = TextFile::create("OUT.TXT");
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->write(c.text));
    EXPECT_TRUE(file->close());
    EXPECT_EQ(read_file("OUT.TXT"), c.on_disk);
  }
}

TEST(TextFileTest, ExistingFileIsEmptiedWhateverItsCase) {
  ScopedTempDir dir;
  testing::write_file("exp_en.000", "old contents that are longer");
  auto file = TextFile::create("EXP_EN.000");
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(file->write("new\n"));
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read_file("exp_en.000"), "new\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(TextFileTest, DriveLetterWritesIntoTheMappedDirectory) {
  ScopedTempDir dir;
  std::filesystem::create_directory("diskette");
  const std::string mapped = (dir.path() / "diskette").string();
  setenv("DOS_DRIVE_B", mapped.c_str(), 1);
  unsetenv("DOS_DRIVE_A");
  auto file = TextFile::create("B:EXP_EN.000");
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(file->write("x\n"));
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read_file("diskette/EXP_EN.000"), "x\r\n");

  errno = 0;
  EXPECT_FALSE(TextFile::create("A:EXP_EN.000").has_value());  // no diskette in A:
  EXPECT_EQ(errno, ENOENT);
  unsetenv("DOS_DRIVE_B");
}

TEST(TextFileTest, CreationFailuresKeepErrno) {
  ScopedTempDir dir;
  std::filesystem::create_directory("LOCAL.FLG");
  errno = 0;
  EXPECT_FALSE(TextFile::create("LOCAL.FLG").has_value());
  EXPECT_EQ(errno, EISDIR);
  errno = 0;
  EXPECT_FALSE(TextFile::create("../x").has_value());
  EXPECT_EQ(errno, ENOENT);
}

TEST(TextFileTest, FlushReportsAWriteTheDeviceRefuses) {
  ScopedTempDir dir;
  std::filesystem::create_symlink("/dev/full", "FULL.TXT");
  auto file = TextFile::create("FULL.TXT");
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->write("buffered\n"));
  errno = 0;
  EXPECT_FALSE(file->flush());
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
}  // namespace dos
