/*
 * Checks the table header and field descriptor coding against byte arrays written out by hand, so
 * that an error made alike in encoding and decoding still shows. What was encoded is then decoded
 * again and compared. Refusals are tried with raw bytes that each break one rule, and the shape
 * check for new fields is tried on both sides of its limits.
 */
#include "platform/engine/dbf_format.h"

#include <gtest/gtest.h>

#include <array>

namespace engine::detail {
namespace {

using Bytes32 = std::array<unsigned char, 32>;

TEST(DbfHeader, EncodesEveryFieldAtItsOffset) {
  DbfHeader header;
  header.version = kVersionDbase4Memo;
  header.year_since_1900 = 124;
  header.month = 8;
  header.day = 4;
  // Four different byte values make a wrong byte order visible; little-endian storage gives 04 03
  // 02 01.
  header.record_count = 0x01020304;
  // 225 is the header length for six fields: 32 + 6 * 32 + 1.
  header.header_length = 225;
  header.record_length = 0x0160;
  // Bytes 28 and 29 have no member of their own, so they can reach the output only through raw.
  header.raw[28] = 1;
  header.raw[29] = 0x1B;
  Bytes32 out{};
  header.encode_to(out);
  const Bytes32 expected = {0x8B, 124, 8, 4, 0x04, 0x03, 0x02, 0x01, 225, 0, 0x60, 0x01,
                            0,    0,   0, 0, 0,    0,    0,    0,    0,   0, 0,    0,
                            0,    0,   0, 0, 1,    0x1B, 0,    0};
  EXPECT_EQ(out, expected);

  DbfHeader back;
  ASSERT_EQ(back.decode_from(out), ResultCode::kSuccess);
  EXPECT_EQ(back.version, header.version);
  EXPECT_EQ(back.record_count, header.record_count);
  EXPECT_EQ(back.header_length, header.header_length);
  EXPECT_EQ(back.record_length, header.record_length);
  EXPECT_EQ(back.month, 8);
  // Encoding the decoded header once more shows that decode_from filled raw as well as the named
  // members.
  Bytes32 again{};
  back.encode_to(again);
  EXPECT_EQ(again, out) << "reserved bytes are kept";
}

TEST(DbfHeader, RefusesUnknownVersionsAndImpossibleLengths) {
  // The smallest header length that passes is 65: 32 for the header, 32 for one descriptor and 1
  // for the terminator. With 64 the terminator has no room.
  struct Case {
    const char* what;
    unsigned char version;
    uint16_t header_length;
    uint16_t record_length;
    ResultCode expected;
  } const cases[] = {
      {"dBASE IV without memo", 0x03, 65, 2, ResultCode::kSuccess},
      {"dBASE III with memo", 0x83, 65, 2, ResultCode::kSuccess},
      {"dBASE IV with memo", 0x8B, 97, 61, ResultCode::kSuccess},
      {"Visual FoxPro", 0x30, 97, 61, ResultCode::kCorruptTable},
      {"not a table", 0x00, 97, 61, ResultCode::kCorruptTable},
      {"no room for a descriptor", 0x03, 64, 2, ResultCode::kCorruptTable},
      {"record of the flag only", 0x03, 65, 1, ResultCode::kCorruptTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes32 raw{};
    raw[0] = c.version;
    // The lengths are stored by hand, low byte first, so that this test of decode_from does not
    // depend on encode_to.
    raw[8] = static_cast<unsigned char>(c.header_length);
    raw[9] = static_cast<unsigned char>(c.header_length >> 8);
    raw[10] = static_cast<unsigned char>(c.record_length);
    raw[11] = static_cast<unsigned char>(c.record_length >> 8);
    DbfHeader header;
    EXPECT_EQ(header.decode_from(raw), c.expected);
  }
}

TEST(FieldDescriptor, EncodesNameTypeLengthAndDecimals) {
  FieldDescriptor field;
  // Ten characters are the longest name allowed, which leaves byte 10 as the only NUL of the name.
  field.name = "CHANGE_DAT";
  field.type = 'N';
  field.length = 20;
  field.decimals = 2;
  Bytes32 out{};
  field.encode_to(out);
  const Bytes32 expected = {'C', 'H', 'A', 'N', 'G', 'E', '_', 'D', 'A', 'T', 0, 'N', 0, 0, 0, 0,
                            20,  2,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0,   0, 0, 0, 0};
  EXPECT_EQ(out, expected);
  FieldDescriptor back;
  ASSERT_EQ(back.decode_from(out), ResultCode::kSuccess);
  EXPECT_EQ(back.name, "CHANGE_DAT");
  EXPECT_EQ(back.type, 'N');
  EXPECT_EQ(back.length, 20);
  EXPECT_EQ(back.decimals, 2);
}

TEST(FieldDescriptor, RefusesBadNamesTypesAndLengths) {
  struct Case {
    const char* what;
    // Elements not listed are zero, so {'A'} is a NUL-padded name, while the case with 11 letters
    // fills the array and has no NUL.
    std::array<unsigned char, 11> name;
    unsigned char type;
    unsigned char length;
  } const cases[] = {
      {"empty name", {0}, 'C', 10},
      {"name without its NUL", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}, 'C', 10},
      {"unknown type", {'A'}, 'X', 10},
      {"zero length", {'A'}, 'C', 0},
  };
  // Apart from the one thing its label names, each case is acceptable, so the refusal can be
  // traced to that rule.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes32 raw{};
    std::copy(c.name.begin(), c.name.end(), raw.begin());
    raw[11] = c.type;
    raw[16] = c.length;
    FieldDescriptor field;
    EXPECT_EQ(field.decode_from(raw), ResultCode::kCorruptTable);
  }
}

// The limits are tried from both sides: 254 and 255 for C, length 20 and 21 for N, and 18 and 19
// decimals for F. N with length 10 and 10 decimals breaks only the rule that decimals stay below
// the length.
TEST(ValidFieldShape, AcceptsWhatDbaseIvHolds) {
  struct Case {
    char type;
    int length;
    int decimals;
    bool valid;
  } const cases[] = {
      {'C', 1, 0, true},   {'C', 254, 0, true},  {'C', 255, 0, false}, {'C', 0, 0, false},
      {'C', 10, 1, false}, {'N', 20, 2, true},   {'N', 21, 0, false},  {'N', 10, 10, false},
      {'F', 20, 18, true}, {'F', 20, 19, false}, {'D', 8, 0, true},    {'D', 10, 0, false},
      {'L', 1, 0, true},   {'L', 2, 0, false},   {'M', 10, 0, true},   {'M', 8, 0, false},
      {'X', 1, 0, false},
  };
  for (const Case& c : cases) {
    // The label reads like "N20.2", so a failure names the shape that caused it.
    SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.length) + "." + std::to_string(c.decimals));
    EXPECT_EQ(valid_field_shape(c.type, c.length, c.decimals), c.valid);
  }
}

}  // namespace
}  // namespace engine::detail
