#include "database/writer_lock.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos/testing/temp_dir.h"

namespace db {
namespace {

using dos::testing::ScopedTempDir;
using dos::testing::write_file;

TEST(WriterLock, SecondWriterIsRefusedUntilTheFirstEnds) {
  ScopedTempDir dir;
  write_file("BGS.DBF", "x");
  {
    WriterLock first = WriterLock::take();
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(first.refused());

    // Another open of the same file, as another program makes it, conflicts with the lock.
    WriterLock second = WriterLock::take();
    EXPECT_TRUE(second.refused());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.message(), kWriterLockRefused);

    // A moved lock stays held by its new owner.
    WriterLock moved = std::move(first);
    EXPECT_TRUE(WriterLock::take().refused());
  }
  EXPECT_TRUE(WriterLock::take().held());
}

TEST(WriterLock, FindsTheTableWhateverItsCaseAndLocksAReadOnlyOne) {
  ScopedTempDir dir;
  write_file("bgs.dbf", "x");
  ASSERT_EQ(chmod("bgs.dbf", 0444), 0);
  WriterLock first = WriterLock::take();
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(WriterLock::take(dir.path().string()).refused());
}

TEST(WriterLock, DirectoryWithoutTheTableHoldsNothingAndRefusesNothing) {
  ScopedTempDir dir;
  write_file("BGSX.DBF", "x");
  WriterLock lock = WriterLock::take();
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.refused());
  EXPECT_FALSE(std::filesystem::exists("BGS.DBF"));  // taking no lock makes no file
}

}  // namespace
}  // namespace db
