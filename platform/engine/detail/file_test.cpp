// Reads and writes through a file's shared mapping: what they store is what a plain read of the
// file finds at once, the mapping follows the file as write calls grow it, and a file that
// cannot be mapped is read by calls instead.
#include "platform/engine/detail/file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/engine_test_support.h"

namespace engine::detail {
namespace {

using testing::read_bytes;
using testing::ScopedTempDir;
using testing::write_bytes;

std::span<const uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(MappedFile, ChangesAreInTheFileAtOnceAndFollowItsGrowth) {
  ScopedTempDir dir;
  write_bytes("F.DAT", std::string(100, '.'));
  File file;
  ASSERT_EQ(File::open("F.DAT", File::Mode::kReadWrite, file), ResultCode::kSuccess);
  const std::string head = "HEAD";
  const std::string tail = "TAIL";
  const SharedMapping::Piece first[] = {{0, bytes_of(head)}, {96, bytes_of(tail)}};
  ASSERT_EQ(file.write_mapped(first, ResultCode::kCorruptIndex), ResultCode::kSuccess);
  EXPECT_EQ(read_bytes("F.DAT"), "HEAD" + std::string(92, '.') + "TAIL");

  // Grown by a write call far past what the first mapping covered.
  const std::size_t grown = std::size_t{3} << 20;
  ASSERT_EQ(file.write_at(grown - 4, bytes_of(std::string("LAST"))), ResultCode::kSuccess);
  const std::string mark = "MARK";
  const SharedMapping::Piece second[] = {{grown - 8, bytes_of(mark)}};
  ASSERT_EQ(file.write_mapped(second, ResultCode::kCorruptIndex), ResultCode::kSuccess);
  const std::string all = read_bytes("F.DAT");
  ASSERT_EQ(all.size(), grown);
  EXPECT_EQ(all.substr(grown - 8), "MARKLAST");
  std::vector<uint8_t> back(8);
  ASSERT_EQ(file.read_mapped(grown - 8, back), ResultCode::kSuccess);
  EXPECT_EQ(std::string(back.begin(), back.end()), "MARKLAST");

  // Nothing is stored past the file's end: a piece there is refused whole.
  const SharedMapping::Piece past[] = {{grown - 2, bytes_of(mark)}};
  EXPECT_EQ(file.write_mapped(past, ResultCode::kCorruptIndex), ResultCode::kWritingFile);
  EXPECT_EQ(read_bytes("F.DAT"), all);
  EXPECT_EQ(file.read_mapped(grown - 2, back), ResultCode::kReadingFile);
}

TEST(MappedFile, AFileThatCannotBeMappedForWritingIsReadByCalls) {
  ScopedTempDir dir;
  write_bytes("F.DAT", "0123456789");
  File file;
  // A descriptor open for reading only takes no writable shared mapping.
  ASSERT_EQ(File::open("F.DAT", File::Mode::kRead, file), ResultCode::kSuccess);
  std::vector<uint8_t> out(4);
  ASSERT_EQ(file.read_mapped(3, out), ResultCode::kSuccess);
  EXPECT_EQ(std::string(out.begin(), out.end()), "3456");
  ASSERT_EQ(file.read_mapped(6, out), ResultCode::kSuccess);
  EXPECT_EQ(std::string(out.begin(), out.end()), "6789");
}

}  // namespace
}  // namespace engine::detail
