/*
 * Pins the on-disk layout of the .MDX file header, the tag table entry and the tag header. Where
 * bytes are checked, a filled-in struct is encoded and compared with a golden array, then the same
 * bytes are decoded, so encoder and decoder cannot drift together unnoticed. The refusal tests
 * start from a valid encoding and spoil one field, expecting kCorruptIndex. The remaining tests
 * check the values a build derives: tag name links, group lengths and keys per block.
 */
#include "platform/engine/mdx_format.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine::detail {
namespace {

TEST(MdxFileHeader, EncodesTheDocumentedBytesAndDecodesThemBack) {
  MdxFileHeader header;
  header.created = {126, 12, 26};
  header.table_name = "SCDTVEN";
  header.tags_in_use = 4;
  // Four different byte values make the byte order visible: the golden row holds 4, 3, 2, 1, low
  // byte first.
  header.page_count = 0x01020304;
  header.free_page = 12;
  header.changed = {126, 12, 27};
  std::array<uint8_t, MdxFileHeader::encoded_size> bytes{};
  header.encode_to(bytes);

  const std::array<uint8_t, 48> golden = {
      2,    126, 12, 26, 'S', 'C', 'D', 'T', 'V', 'E', 'N', 0, 0, 0, 0, 0,
      0,    0,   0,  0,  2,   0,   0,   4,   0,   48,  32,  0, 4, 0, 0, 0,
      0x04, 3,   2,  1,  12,  0,   0,   0,   0,   0,   0,   0, 126, 12, 27, 0};
  EXPECT_EQ(bytes, golden);

  MdxFileHeader decoded;
  ASSERT_EQ(decoded.decode_from(bytes), ResultCode::kSuccess);
  EXPECT_EQ(decoded.table_name, "SCDTVEN");
  EXPECT_EQ(decoded.block_pages, 2);
  // Two pages of 512 bytes; the same 1024 is stored at offset 22 as the bytes 0, 4.
  EXPECT_EQ(decoded.block_size(), 1024u);
  EXPECT_EQ(decoded.tags_in_use, 4);
  EXPECT_EQ(decoded.page_count, 0x01020304u);
  EXPECT_EQ(decoded.free_page, 12u);
  EXPECT_EQ(decoded.changed.day, 27);
}

TEST(MdxFileHeader, RefusesHeadersNoReaderCanTake) {
  struct Case {
    const char* what;
    std::size_t offset;
    uint8_t value;
  };
  // The offsets are those of the golden header above. Putting 2 at offset 22 turns the bytes 0, 4
  // into 0x0402 = 1026, which no longer equals 2 * 512.
  const Case cases[] = {
      {"version 3", 0, 3},
      {"one page per block", 20, 1},
      {"bytes per block not pages * 512", 22, 0x02},
      {"48 tags", 28, 48},
  };
  MdxFileHeader header;
  header.tags_in_use = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<uint8_t, MdxFileHeader::encoded_size> bytes{};
    // Encoded afresh for each case, so that one case's damage cannot cause the next one's refusal.
    header.encode_to(bytes);
    bytes[c.offset] = c.value;
    MdxFileHeader decoded;
    EXPECT_EQ(decoded.decode_from(bytes), ResultCode::kCorruptIndex);
  }
}

TEST(TagTableEntry, EncodesTheDocumentedBytesAndDecodesThemBack) {
  TagTableEntry entry;
  entry.header_page = 6;
  entry.name = "SPSTVEN";
  entry.left = 2;
  entry.right = 3;
  entry.parent = 1;
  std::array<uint8_t, TagTableEntry::encoded_size> bytes{};
  entry.encode_to(bytes);
  // The 21 listed bytes leave 11 that are zero-initialised, so the comparison also requires the
  // encoder to leave the tail zero.
  const std::array<uint8_t, 32> golden = {6, 0, 0, 0, 'S', 'P', 'S', 'T', 'V', 'E', 'N',
                                          0, 0, 0, 0, 0x10, 2, 3, 1, 2, 'C'};
  EXPECT_EQ(bytes, golden);

  TagTableEntry decoded;
  ASSERT_EQ(decoded.decode_from(bytes), ResultCode::kSuccess);
  EXPECT_EQ(decoded.name, "SPSTVEN");
  EXPECT_EQ(decoded.header_page, 6u);

  bytes[4] = 0;
  EXPECT_EQ(decoded.decode_from(bytes), ResultCode::kCorruptIndex) << "empty name";
  // Fills bytes 4 to 14, the whole name field, which also removes the empty-name fault made above.
  // Byte 15 already belongs to the next field.
  std::fill(bytes.begin() + 4, bytes.begin() + 15, uint8_t{'X'});
  EXPECT_EQ(decoded.decode_from(bytes), ResultCode::kCorruptIndex) << "name without its NUL";
}

TEST(TagTableEntry, NameTreeIsABinarySearchTreeInTableOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::array<uint8_t, 3>> links;  // left, right, parent per tag
  };
  // Links are 1-based table positions and 0 means none. In the last case SCS goes left of SPS; SPC
  // is below SPS but above SCS, so it becomes the right child of tag 2, and SCI the left one.
  const Case cases[] = {
      {{"TEST1", "TEST2"}, {{{0, 2, 0}}, {{0, 0, 1}}}},
      {{"CURID", "CLSID"}, {{{2, 0, 0}}, {{0, 0, 1}}}},
      {{"SPS", "SCS", "SPC", "SCI"}, {{{2, 0, 0}}, {{4, 3, 1}}, {{0, 0, 2}}, {{0, 0, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front());
    std::vector<TagTableEntry> entries(c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) entries[i].name = c.names[i];
    link_tag_name_tree(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].left, c.links[i][0]) << c.names[i];
      EXPECT_EQ(entries[i].right, c.links[i][1]) << c.names[i];
      EXPECT_EQ(entries[i].parent, c.links[i][2]) << c.names[i];
    }
  }
}

TEST(TagHeader, EncodesAUniqueCharacterTagAsReadersExpect) {
  TagHeader header;
  header.root_page = 10;
  header.key_length = 50;
  // 50 key bytes and 4 more make 54, rounded up to a multiple of four: 56.
  header.group_length = TagHeader::group_length_for(50);
  header.max_keys = TagHeader::max_keys_for(1024, header.group_length);
  header.unique = true;
  header.key_format = kKeyFormatBase | kKeyFormatUnique;
  header.expression = "P_PRD_ID + S_PRD_ID";
  EXPECT_EQ(header.group_length, 56);
  EXPECT_EQ(header.max_keys, 18);

  std::array<uint8_t, TagHeader::encoded_size> bytes{};
  header.encode_to(bytes);
  const std::array<uint8_t, 24> golden = {10, 0, 0, 0, 0, 0, 0, 0, 0x50, 'C', 0, 0,
                                          50, 0, 18, 0, 0, 0, 56, 0, 0, 0, 0, 0x40};
  // Only the first 24 bytes are compared here; the expression text starts right after them.
  EXPECT_TRUE(std::equal(golden.begin(), golden.end(), bytes.begin()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[24])), "P_PRD_ID + S_PRD_ID");

  TagHeader decoded;
  ASSERT_EQ(decoded.decode_from(bytes, 1024), ResultCode::kSuccess);
  EXPECT_TRUE(decoded.unique);
  EXPECT_EQ(decoded.key_length, 50);
  EXPECT_EQ(decoded.expression, "P_PRD_ID + S_PRD_ID");
}

TEST(TagHeader, GroupLengthsOfTheKnownTags) {
  // A length already on a multiple of four stays: 12 + 4 = 16. For the first row 1024 / 12 would
  // give 85, but 84 is expected, because part of the block is not available to groups.
  const std::array<std::array<std::size_t, 3>, 5> cases = {{
      // key length, group length, keys per 1024-byte block
      {{6, 12, 84}},
      {{12, 16, 63}},
      {{20, 24, 42}},
      {{27, 32, 31}},
      {{40, 44, 23}},
  }};
  for (const auto& [key, group, keys] : cases) {
    EXPECT_EQ(TagHeader::group_length_for(key), group) << key;
    EXPECT_EQ(TagHeader::max_keys_for(1024, group), keys) << key;
  }
}

TEST(TagHeader, RefusesGeometryThatDoesNotFitTheBlock) {
  struct Case {
    const char* what;
    std::size_t offset;
    uint16_t value;
  };
  // Each value breaks one rule against the valid tag below: a key of 20 needs a group of at least
  // 24, and 64 groups of 24 bytes take 1536, more than the 1024-byte block.
  const Case cases[] = {
      {"key type X", 9, 'X'},
      {"key length 0", 12, 0},
      {"group shorter than key + 4", 18, 20},
      {"no keys per block", 14, 0},
      {"more keys than the block holds", 14, 64},
      {"group longer than the block", 18, 2000},
  };
  TagHeader header;
  header.key_length = 20;
  header.group_length = 24;
  header.max_keys = 42;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<uint8_t, TagHeader::encoded_size> bytes{};
    header.encode_to(bytes);
    // Stored low byte first, as the format does: 2000 becomes 0xD0, 0x07.
    bytes[c.offset] = static_cast<uint8_t>(c.value);
    bytes[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
    if (c.offset == 9) bytes[10] = 0;
    TagHeader decoded;
    EXPECT_EQ(decoded.decode_from(bytes, 1024), ResultCode::kCorruptIndex);
  }
}

}  // namespace
}  // namespace engine::detail
