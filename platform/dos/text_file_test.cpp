/*
 * Checks the DOS text file functions by what ends up on disk, so line ends, name matching and
 * refusals are all seen in real files. Each test starts with a ScopedTempDir, and the plain names
 * after it are looked up in that directory. Files are closed or flushed, or written at once,
 * before their bytes are read back, because text from write() may still sit in the stdio buffer.
 * FileSizeLimit makes writes run out of room without a real diskette.
 */
#include "platform/dos/text_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Each case gets its own directory, so no OUT.TXT from the case before can affect the result.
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
  // A single directory entry shows that EXP_EN.000 opened the lower-case file; a second file
  // beside it would make the count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(TextFileTest, DriveLetterWritesIntoTheMappedDirectory) {
  ScopedTempDir dir;
  std::filesystem::create_directory("diskette");
  const std::string mapped = (dir.path() / "diskette").string();
  setenv("DOS_DRIVE_B", mapped.c_str(), 1);
  // With its variable removed, A: is an unmapped drive whatever the environment of the test run
  // holds.
  unsetenv("DOS_DRIVE_A");
  auto file = TextFile::create("B:EXP_EN.000");
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(file->write("x\n"));
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read_file("diskette/EXP_EN.000"), "x\r\n");

  // Successful calls need not reset errno, so it is cleared first; the ENOENT below must then come
  // from this create.
  errno = 0;
  EXPECT_FALSE(TextFile::create("A:EXP_EN.000").has_value());  // no diskette in A:
  EXPECT_EQ(errno, ENOENT);
  unsetenv("DOS_DRIVE_B");
}

TEST(TextFileTest, CreationFailuresKeepErrno) {
  ScopedTempDir dir;
  // A directory holding the name cannot be opened for writing, which gives an errno other than
  // ENOENT.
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
  // /dev/full can be opened but answers every write with ENOSPC. The test also relies on create()
  // following a link, which create_new() refuses to do.
  std::filesystem::create_symlink("/dev/full", "FULL.TXT");
  auto file = TextFile::create("FULL.TXT");
  ASSERT_TRUE(file.has_value());
  // The text is short enough to stay in the stdio buffer, so the write succeeds and the error
  // appears only at the flush.
  EXPECT_TRUE(file->write("buffered\n"));
  errno = 0;
  EXPECT_FALSE(file->flush());
  EXPECT_EQ(errno, ENOSPC);
}

TEST(TextFileTest, CreateNewRefusesAnyExistingNameAndLinks) {
  ScopedTempDir dir;
  std::filesystem::create_directory("elsewhere");
  // The link points to a target that does not exist. An open that followed it would create
  // elsewhere/target, which is checked after the loop.
  std::filesystem::create_symlink("elsewhere/target", "LINK.TXT");
  testing::write_file("local.flg", "there");
  for (const char* name : {"LOCAL.FLG", "LINK.TXT"}) {
    SCOPED_TRACE(name);
    errno = 0;
    EXPECT_FALSE(TextFile::create_new(name));
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_FALSE(std::filesystem::exists("elsewhere/target"));
  auto made = TextFile::create_new("NEW.TXT");
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->write_at_once("one\ntwo\n"));
  EXPECT_TRUE(made->close());
  EXPECT_EQ(read_file("NEW.TXT"), "one\r\ntwo\r\n");
  // Reading back under another case covers the name search and the return from CR LF to line feeds
  // in one step.
  EXPECT_EQ(read_text_file("new.txt"), std::optional<std::string>("one\ntwo\n"));
}

// The file size limit stands for a diskette that fills up: a write that crosses it is cut short.
class FileSizeLimit {
 public:
  // Both settings belong to the whole process, so the object should live only around the write
  // that is meant to fail.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Crossing the limit raises SIGXFSZ, whose default action ends the process; when it is
    // ignored, the write returns an error instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved_signal_);
    // Only the soft limit is lowered. The hard limit stays, since an ordinary process could not
    // raise it again in the destructor.
    const struct rlimit limit {bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::sigaction(SIGXFSZ, &saved_signal_, nullptr);
  }
  // A copy would put the saved limit and signal action back a second time, at the end of its own
  // life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit saved_ {};
  struct sigaction saved_signal_ {};
};

TEST(TextFileTest, AWriteAtOnceThatFailsPartWayLeavesNoPartOfItInTheFile) {
  ScopedTempDir dir;
  auto file = TextFile::create("EXP.000");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->write_at_once("first entry\n"));
  {
    FileSizeLimit limit(20);  // room for 7 more bytes
    // The first entry takes 13 bytes with its CR LF and this one needs 14, so only 7 of them fit
    // under the limit of 20. Those 7 must be taken out again for the file to read as before.
    EXPECT_FALSE(file->write_at_once("second entry\n"));
    EXPECT_EQ(read_file("EXP.000"), "first entry\r\n");
  }
  // Once there is room again, the next write goes on where the file ends.
  EXPECT_TRUE(file->write_at_once("third\n"));
  EXPECT_TRUE(file->close());
  EXPECT_EQ(read_file("EXP.000"), "first entry\r\nthird\r\n");
}

TEST(TextFileTest, CreateWholeFileAppearsWholeOrNotAtAll) {
  ScopedTempDir dir;
  // A work file already there must not block the new one, nor may its old text show up in the
  // result.
  testing::write_file("~LOCAL.FLG", "left by a killed run");
  EXPECT_TRUE(create_whole_file("LOCAL.FLG", "Local symptoms moved at 2024-03-09\n"));
  EXPECT_EQ(read_file("LOCAL.FLG"), "Local symptoms moved at 2024-03-09\r\n");
  EXPECT_FALSE(std::filesystem::exists("~LOCAL.FLG"));

  errno = 0;
  EXPECT_FALSE(create_whole_file("local.flg", "again"));  // the name is taken, in any case
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read_file("LOCAL.FLG"), "Local symptoms moved at 2024-03-09\r\n");

  // The link leads nowhere, yet the name still counts as taken, and nothing may be created at its
  // target.
  std::filesystem::create_symlink("elsewhere", "LINKED.FLG");
  EXPECT_FALSE(create_whole_file("LINKED.FLG", "x"));
  EXPECT_FALSE(std::filesystem::exists("elsewhere"));
}

TEST(TextFileTest, KeepUnderNextExtension) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    // An empty string means that nothing had to be kept; nullopt would mean that the move failed.
    std::optional<std::string> kept;
    std::vector<std::string> left;  // sorted
  };
  const Case cases[] = {
      {"nothing there", {}, "", {}},
      {"empty file removed", {{"EXP_EN.000", ""}}, "", {}},
      {"first free extension", {{"exp_en.000", "x"}}, "EXP_EN.001", {"EXP_EN.001"}},
      {"taken extensions skipped whatever their case",
       {{"EXP_EN.000", "x"}, {"EXP_EN.001", "a"}, {"exp_en.002", "b"}},
       "EXP_EN.003",
       {"EXP_EN.001", "EXP_EN.003", "exp_en.002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    for (const auto& [name, content] : c.files) testing::write_file(name, content);
    EXPECT_EQ(keep_under_next_extension("EXP_EN.000"), c.kept);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      left.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted. Capitals sort before small letters,
    // which puts EXP_EN.003 ahead of exp_en.002.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
}

}  // namespace
}  // namespace dos
