// The dBASE IV multiple-tag index file (.MDX): its on-disk layout.
//
// All integers are little-endian. Offsets are in bytes from the start of the structure.
//
// The file is a sequence of 512-byte pages. A block (one tag header or one B-tree node) is N
// consecutive pages; every pointer in the file is a page number (byte offset = page * 512).
// Pages 0-3 hold the file header and the tag table; tag headers and nodes follow in any order.
//
//   pages 0-3                               N pages      N pages      ...
//   +-------------------------------------+------------+------------+-----
//   | file header 0-543, tag table 544-   | tag header | B-tree node | ...
//   +-------------------------------------+------------+------------+-----
//
// File header (page 0 and the start of page 1):
//   offset  size  meaning
//        0     1  version: 2
//      1-3     3  creation (or rebuild) date: YY (year - 1900), MM, DD
//     4-19    16  table base name, upper case, NUL-padded
//    20-21     2  block size in pages (N); at least 2. We write 2.
//    22-23     2  block size in bytes = N * 512
//       24     1  production flag: 1 = opened with the table automatically. We write 0.
//       25     1  tag slots: 48
//    26-27     2  tag slot length: 32
//    28-29     2  tags in use (at most 47)
//       30     1  0 (some writers keep a counter here; ignored)
//       31     1  0 (some writers put 0x1B here; ignored)
//    32-35     4  file size in pages: the page where the next new block goes
//    36-39     4  first free page; 0 = none. Free blocks chain through their bytes 4-7.
//    40-43     4  0
//    44-46     3  date of the last change: YY, MM, DD
//    48-59    12  upkeep mark (our files; see UpkeepMark): "UPKP", a state byte, 3 zero bytes,
//                 the table's record count
//   60-511        unused (48-511 may hold leftover bytes in files of other writers)
//  512-543        zero, except byte 529 = 0x01
// 544-2047        tag table: 47 entries of 32 bytes; only the first "tags in use" are valid
//
// Tag table entry (32 bytes at 544 + 32 * i):
//   offset  size  meaning
//      0-3     4  page of the tag's header block
//     4-14    11  tag name, upper case, NUL-padded (10 characters at most)
//       15     1  0x10
//       16     1  left child in the tag-name tree (tags numbered from 1; 0 = none)
//       17     1  right child
//       18     1  parent
//       19     1  0x02
//       20     1  key type: 'C', 'N' or 'D'
//    21-31    11  0
// The tag-name tree is a binary search tree over the names (memcmp), built by inserting the tags
// in table order. Readers do not use it; writers keep it.
//
// Tag header (one block):
//   offset  size  meaning
//      0-3     4  root page
//      4-7     4  pages used by the tag's nodes (we write 0; ignored)
//        8     1  key format: 0x10, + 0x08 descending, + 0x40 unique (0x10, 0x18, 0x50, 0x58)
//        9     1  key type: 'C', 'N' or 'D'
//    10-11     2  0 (byte 11 is 0x1B in some writers; ignored)
//    12-13     2  key length: C the expression's width (at most 100), N 12, D 8
//    14-15     2  maximum keys per block = (block size - 12) / group length
//    16-17     2  1 for date keys, else 0
//    18-19     2  group length = key length + 4, rounded up to a multiple of 4
//       20     1  change counter (ignored)
//       21     1  0
//    22-23     2  unique: byte 23 nonzero (we write 0x40; other writers 0x01)
//   24-244   221  key expression text, NUL-padded ("P_PRD_ID+S_PRD_ID"; case-blind field names)
//      245     1  1 when the tag has a FOR filter
//  246-...        0 in our files (other writers keep leaf pages and dates here; ignored)
//
// B-tree node (one block):
//   offset  size  meaning
//      0-3     4  number of keys n
//      4-7     4  0 in a live node; in a block on the free list, the next free page.
//                 Other writers put bookkeeping here in live nodes: readers ignore these bytes.
//    8-...        entries of group-length bytes: a uint32 pointer, then the key bytes, zero-padded
//
//   leaf:      | n | 0 | rec 1 key 1 | ... | rec n key n | 0 (uint32) | 0 ... |
//   interior:  | n | 0 | ptr 0 key 0 | ... | ptr n-1 key n-1 | ptr n | 0 ... |
//              0   4   8                   8 + (n-1) * group   8 + n * group
//
// - A node is a leaf when the uint32 at 8 + n * group is 0; decided per node, never by depth.
// - Leaf pointers are record numbers (from 1). Interior pointers are child pages: there are n keys
//   and n + 1 children; key i is the highest key in child i's subtree, and pointer n leads to the
//   right-most child (its key is not stored in this node).
// - Entries are ordered by key bytes (memcmp, unsigned), equal keys by record number.
// - Character keys are the expression's result blank-padded to the key length. N keys are 12-byte
//   BCD and D keys 8-byte doubles; this engine walks such tags but neither computes nor seeks them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/result_code.h"

namespace engine::detail {

inline constexpr std::size_t kPageSize = 512;
inline constexpr uint32_t kHeaderPages = 4;         // file header and tag table
inline constexpr uint16_t kBlockPagesWritten = 2;   // 1024-byte blocks in our files
inline constexpr uint8_t kMdxVersion = 2;
inline constexpr uint8_t kTagSlots = 48;
inline constexpr uint16_t kTagSlotLength = 32;
inline constexpr std::size_t kMaxTags = 47;
inline constexpr std::size_t kTagTableOffset = 544;
inline constexpr std::size_t kHeaderMarkOffset = 529;  // the byte that holds 0x01
inline constexpr std::size_t kMaxTagName = 10;
inline constexpr std::size_t kMaxKeyLength = 100;
inline constexpr std::size_t kMaxExpression = 220;     // 221 bytes with a NUL left over
inline constexpr std::size_t kNodeHeaderSize = 8;

inline constexpr uint8_t kKeyFormatBase = 0x10;
inline constexpr uint8_t kKeyFormatDescending = 0x08;
inline constexpr uint8_t kKeyFormatUnique = 0x40;
inline constexpr uint8_t kUniqueFlagWritten = 0x40;    // tag-header byte 23

// A date as the header stores it: year - 1900, month, day.
struct MdxDate {
  uint8_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
};

// Today's local date in header form.
MdxDate mdx_today();

// File header: bytes 0-47 of page 0. (Byte 529 is written with the rest of the header pages.)
struct MdxFileHeader {
  static constexpr std::size_t encoded_size = 48;

  MdxDate created;
  std::string table_name;         // at most 16 bytes
  uint16_t block_pages = kBlockPagesWritten;
  uint8_t production = 0;
  uint16_t tags_in_use = 0;
  uint32_t page_count = 0;
  uint32_t free_page = 0;
  MdxDate changed;

  std::size_t block_size() const { return block_pages * kPageSize; }
  void encode_to(std::span<uint8_t, encoded_size> out) const;
  // kCorruptIndex when the version, block size or tag count is not one a reader can take.
  ResultCode decode_from(std::span<const uint8_t, encoded_size> in);
};

// Whether the tags hold what the table holds, kept in bytes 48-59 of the file header, which other
// readers do not look at. A file that lacks the mark (another writer's) is of unknown state.
//   offset  size  meaning
//    48-51     4  "UPKP"
//       52     1  'C': current, the tags hold exactly the keys of the table's records, as a build
//                 from them would; 'W': changes are being written, the tags may lag behind the
//                 table or be torn; anything else: unknown
//    53-55     3  0
//    56-59     4  the table's record count when the state is 'C'
struct UpkeepMark {
  static constexpr std::size_t offset = 48;
  static constexpr std::size_t encoded_size = 12;
  enum class State { kUnknown, kCurrent, kWriting };

  State state = State::kUnknown;
  uint32_t record_count = 0;

  void encode_to(std::span<uint8_t, encoded_size> out) const;
  // Never fails: bytes that are no mark give the unknown state.
  void decode_from(std::span<const uint8_t, encoded_size> in);
};

// One entry of the tag table.
struct TagTableEntry {
  static constexpr std::size_t encoded_size = 32;

  uint32_t header_page = 0;
  std::string name;               // at most 10 characters
  uint8_t left = 0;               // the tag-name tree
  uint8_t right = 0;
  uint8_t parent = 0;
  char key_type = 'C';

  void encode_to(std::span<uint8_t, encoded_size> out) const;
  // kCorruptIndex for a name that is empty or not NUL-terminated within its field.
  ResultCode decode_from(std::span<const uint8_t, encoded_size> in);
};

// Fills the tag-name tree links of the entries (in table order).
void link_tag_name_tree(std::span<TagTableEntry> entries);

// The head of a tag header block (bytes 0-245; the rest of the block is zero in our files).
struct TagHeader {
  static constexpr std::size_t encoded_size = 246;

  uint32_t root_page = 0;
  uint8_t key_format = kKeyFormatBase;
  char key_type = 'C';
  uint16_t key_length = 0;
  uint16_t max_keys = 0;
  uint16_t group_length = 0;
  bool unique = false;
  std::string expression;
  bool has_filter = false;

  // Group length and maximum keys for a key length and block size.
  static uint16_t group_length_for(std::size_t key_length);
  static uint16_t max_keys_for(std::size_t block_size, std::size_t group_length);

  void encode_to(std::span<uint8_t, encoded_size> out) const;
  // kCorruptIndex when the key length, group length or key count does not fit a block of
  // block_size bytes, or the key type is unknown.
  ResultCode decode_from(std::span<const uint8_t, encoded_size> in, std::size_t block_size);
};

// Reading and writing the fields of one node block in place.
struct NodeLayout {
  std::size_t block_size = 0;
  std::size_t key_length = 0;
  std::size_t group_length = 0;

  // The largest key count whose trailing pointer still fits the block.
  std::size_t capacity() const { return (block_size - kNodeHeaderSize - 4) / group_length; }
  std::size_t entry_offset(std::size_t i) const { return kNodeHeaderSize + i * group_length; }
};

}  // namespace engine::detail
