/*
 * Pins the byte layout of the memo header and entry head. Headers are encoded and compared with
 * literal bytes, then decoded again, while hand-built raw bytes drive the refusals. Because the
 * expected bytes are written out, a matching mistake in both directions would still show.
 */
#include "platform/engine/dbt_format.h"

#include <gtest/gtest.h>

#include <array>

namespace engine::detail {
namespace {

TEST(DbtHeader, EncodesNextBlockNameMarkAndBlockSize) {
  DbtHeader header;
  header.next_block = 0x0A0B;
  header.name = "CURTVENXYZ";  // only 8 bytes fit
  std::array<unsigned char, DbtHeader::encoded_size> out{};
  header.encode_to(out);
  // 0x0A0B is stored low byte first as 0B 0A, and the default size 512 (0x0200) as 0, 2 at bytes
  // 20 and 21.
  const std::array<unsigned char, DbtHeader::encoded_size> expected = {
      0x0B, 0x0A, 0, 0, 0, 0, 0, 0, 'C', 'U', 'R', 'T', 'V', 'E', 'N', 'X',
      0,    0,    2, 1, 0, 2, 0, 0};
  EXPECT_EQ(out, expected);
  DbtHeader back;
  ASSERT_EQ(back.decode_from(out), ResultCode::kSuccess);
  EXPECT_EQ(back.next_block, 0x0A0Bu);
  EXPECT_EQ(back.block_size, 512u);
  EXPECT_EQ(back.name, "CURTVENX");
}

TEST(DbtHeader, TakesTheBlockSizeFromBytes20And21) {
  struct Case {
    uint16_t size;
    ResultCode expected;
  } const cases[] = {{512, ResultCode::kSuccess}, {1024, ResultCode::kSuccess},
                     {0, ResultCode::kCorruptMemo}, {16, ResultCode::kCorruptMemo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The other bytes stay zero, so the outcome depends on the block size alone: 1024 (0x0400)
    // becomes 0, 4, and 16 falls below the 24-byte minimum.
    std::array<unsigned char, DbtHeader::encoded_size> raw{};
    raw[20] = static_cast<unsigned char>(c.size);
    raw[21] = static_cast<unsigned char>(c.size >> 8);
    DbtHeader header;
    ASSERT_EQ(header.decode_from(raw), c.expected);
    if (c.expected == ResultCode::kSuccess) {
      EXPECT_EQ(header.block_size, c.size);
    }
  }
}

TEST(MemoEntryHeader, LengthCountsTheEightHeadBytes) {
  MemoEntryHeader head;
  // 8 head bytes plus 12 text bytes.
  head.length = 20;
  std::array<unsigned char, 8> out{};
  head.encode_to(out);
  EXPECT_EQ(out, (std::array<unsigned char, 8>{0xFF, 0xFF, 8, 0, 20, 0, 0, 0}));
}

TEST(MemoEntryHeader, RefusesWhatIsNoMemo) {
  // Lengths 9, 8 and 7 straddle the limit: one text byte, none, and one too few for the head. The
  // free run (next block 17, 5 blocks) already fails on its first byte.
  struct Case {
    const char* what;
    std::array<unsigned char, 8> raw;
    ResultCode expected;
  } const cases[] = {
      {"memo", {0xFF, 0xFF, 8, 0, 9, 0, 0, 0}, ResultCode::kSuccess},
      {"empty memo", {0xFF, 0xFF, 8, 0, 8, 0, 0, 0}, ResultCode::kSuccess},
      {"length below its head", {0xFF, 0xFF, 8, 0, 7, 0, 0, 0}, ResultCode::kCorruptMemo},
      {"free run", {17, 0, 0, 0, 5, 0, 0, 0}, ResultCode::kCorruptMemo},
      {"dBASE III text", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, ResultCode::kCorruptMemo},
      {"other text offset", {0xFF, 0xFF, 9, 0, 20, 0, 0, 0}, ResultCode::kCorruptMemo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoEntryHeader head;
    EXPECT_EQ(head.decode_from(c.raw), c.expected);
  }
}

}  // namespace
}  // namespace engine::detail
