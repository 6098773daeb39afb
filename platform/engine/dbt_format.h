// The .DBT memo file: a sequence of blocks; block n starts at n × block size. Block 0 is the
// header; memos start at block 1. A table's M field holds the number of its memo's first block.
//
// All integers are little-endian. Offsets are in bytes; ranges are inclusive.
//
//   +----------------+---------------------+---------------------+-----+
//   | block 0 header | memo 1 (1..k blocks) | free run or memo 2  | ... |
//   +----------------+---------------------+---------------------+-----+
//   0                block size
//
// dBASE IV header (block 0)
//   off   size  meaning
//   0-3   4     next available block, which is also the head of the free chain (below)
//   4-7   4     0
//   8-15  8     table base name, NUL-padded (other writers pad with blanks); ignored on read
//   16-17 2     0
//   18-19 2     02 01 (other writers: 0); ignored on read
//   20-21 2     block size in bytes: 512 (our files and dBASE's default), other writers 1024
//   22-   ...   0 to the end of block 0
//
// dBASE IV memo entry, at its first block, over ceil(length / block size) consecutive blocks
//   off   size  meaning
//   0-1   2     FF FF
//   2-3   2     08 00: offset of the text
//   4-7   4     length of the entry, these 8 bytes included (12 text bytes: 20)
//   8-    ...   the text as stored; no terminator. Bytes after the length are junk or zeros.
//
// dBASE IV free chain: header 0-3 points at the first free run, kept in block order. The first
// block of a run holds at 0-3 the next run and at 4-7 the run's length in blocks. The last run's
// "next" (or header 0-3 when there is no run) is the block count of the file. A writer that only
// appends at the block count keeps the chain valid by setting that last "next" to the new count.
//
// dBASE III memo file (table version 0x83): 512-byte blocks; header 0-3 is the next block to
// append; a text has no length and ends with 1A 1A (some writers: one 1A); no free chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/result_code.h"

namespace engine::detail {

inline constexpr uint32_t kDefaultMemoBlockSize = 512;
inline constexpr uint32_t kDbase3MemoBlockSize = 512;
inline constexpr unsigned char kDbase3MemoEnd = 0x1A;
inline constexpr std::size_t kMemoNameSize = 8;

// The first bytes of a dBASE IV memo header block (the rest of the block is zero).
struct DbtHeader {
  static constexpr std::size_t encoded_size = 24;

  uint32_t next_block = 1;
  std::string name;  // base name, at most 8 bytes kept
  uint32_t block_size = kDefaultMemoBlockSize;

  void encode_to(std::span<unsigned char, encoded_size> out) const;
  // kCorruptMemo when the block size is too small to hold an entry header.
  ResultCode decode_from(std::span<const unsigned char, encoded_size> in);
};

// The 8-byte head of a dBASE IV memo entry.
struct MemoEntryHeader {
  static constexpr std::size_t encoded_size = 8;

  uint32_t length = encoded_size;  // the entry's length, these 8 bytes included

  void encode_to(std::span<unsigned char, encoded_size> out) const;
  // kCorruptMemo unless the block starts with FF FF 08 00 and the length covers the head.
  ResultCode decode_from(std::span<const unsigned char, encoded_size> in);
};

// The first 8 bytes of a free run's first block.
struct FreeRun {
  static constexpr std::size_t encoded_size = 8;

  uint32_t next_block = 0;
  uint32_t block_count = 0;

  ResultCode decode_from(std::span<const unsigned char, encoded_size> in);
};

}  // namespace engine::detail
