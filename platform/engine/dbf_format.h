// The .DBF table file of dBASE IV: file header, field descriptors, records.
//
// All integers are little-endian. Offsets are in bytes from the start of the structure; ranges are
// inclusive.
//
//   +---------------+-------------------------+----+----------+----------+-----+----------+----+
//   | header (32)   | descriptor 1 .. n (32·n) | 0D | record 1 | record 2 | ... | record N | 1A |
//   +---------------+-------------------------+----+----------+----------+-----+----------+----+
//   0               32                        32+32n          header length
//
// File header (32 bytes at offset 0)
//   off  size  meaning
//   0    1     version: 0x03 no memo (dBASE III and IV), 0x83 dBASE III memo file, 0x8B dBASE IV
//              memo file. Bits 0-2 are 3; bit 3 says the .DBT is dBASE IV style; bit 7 that a
//              .DBT exists.
//   1-3  3     date of the last change: year - 1900, month, day (2000 is 0x64)
//   4-7  4     number of records, deleted ones included
//   8-9  2     header length = offset of record 1 = 32 + 32·n + 1 in dBASE IV
//   10-11 2    record length, deletion flag included = 1 + the sum of the field lengths
//   12-27 16   reserved (transaction, encryption, multi-user bytes); kept as found, 0 on create
//   28   1     production .MDX flag: 1 when NAME.MDX opens with the table; kept, 0 on create
//   29   1     language driver (0x1B: code page 437); kept as found, 0 on create
//   30-31 2    reserved; kept as found, 0 on create
//
// Field descriptor (32 bytes each, from offset 32; the list ends with one 0x0D byte)
//   off  size  meaning
//   0-10 11    field name, ASCII upper case, NUL-padded (10 characters at most)
//   11   1     type: C text, N number, F float, D date "CCYYMMDD", L logical, M memo block number
//   12-15 4    reserved (dBASE leaves a memory address here); ignored, 0 on create
//   16   1     field length in bytes: C 1-254, N and F 1-20, D 8, L 1, M 10
//   17   1     decimal count (N and F; at most 18)
//   18-30 13   reserved (20: work-area id); ignored, 0 on create
//   31   1     1 when a tag of the production .MDX is on this one field; kept, 0 on create
//
// Record (record length bytes at header length + (n - 1) × record length)
//   off  size  meaning
//   0    1     ' ' live, '*' deleted
//   1-   ...   the fields in descriptor order, no separators. C left-aligned, blank-padded;
//              N and F right-aligned ASCII, blank = all spaces; D "CCYYMMDD" or 8 blanks;
//              L one of TtYyFfNn?' '; M the memo's first block as right-aligned ASCII digits,
//              all blanks for no memo.
//
// The last record is followed by one 0x1A; readers go by the record count, not by the 0x1A.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/result_code.h"

namespace engine::detail {

inline constexpr unsigned char kVersionNoMemo = 0x03;
inline constexpr unsigned char kVersionDbase3Memo = 0x83;
inline constexpr unsigned char kVersionDbase4Memo = 0x8B;
inline constexpr unsigned char kVersionLevelMask = 0x07;  // bits 0-2: 3 for every dBASE III-IV table
inline constexpr unsigned char kVersionDbase4MemoBit = 0x08;
inline constexpr unsigned char kDescriptorEnd = 0x0D;
inline constexpr unsigned char kFileEnd = 0x1A;
inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';
inline constexpr std::size_t kMaxFields = 255;
inline constexpr std::size_t kMaxRecordLength = 4000;
inline constexpr std::size_t kMaxFieldName = 10;
inline constexpr std::size_t kProductionIndexByte = 28;  // header byte: nonzero opens NAME.MDX too

// The 32-byte file header. The bytes it does not name are kept in `raw` as found.
struct DbfHeader {
  static constexpr std::size_t encoded_size = 32;

  unsigned char version = kVersionNoMemo;
  uint8_t year_since_1900 = 0;  // date of the last change
  uint8_t month = 1;
  uint8_t day = 1;
  uint32_t record_count = 0;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  std::array<unsigned char, encoded_size> raw{};  // the header as read: reserved bytes kept

  void encode_to(std::span<unsigned char, encoded_size> out) const;
  // Checks the version byte and the lengths against each other (not against the file size).
  ResultCode decode_from(std::span<const unsigned char, encoded_size> in);
};

// One 32-byte field descriptor. Reserved bytes are kept in `raw` as found.
struct FieldDescriptor {
  static constexpr std::size_t encoded_size = 32;

  std::string name;  // as stored: upper case, without the NUL padding
  char type = 'C';
  uint8_t length = 0;
  uint8_t decimals = 0;
  std::array<unsigned char, encoded_size> raw{};

  void encode_to(std::span<unsigned char, encoded_size> out) const;
  // Checks the name, a known type and a nonzero length: kCorruptTable when one is wrong.
  ResultCode decode_from(std::span<const unsigned char, encoded_size> in);
};

// True when a new field of this type, length and decimal count fits a dBASE IV table.
bool valid_field_shape(char type, int length, int decimals);

}  // namespace engine::detail
