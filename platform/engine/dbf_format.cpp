// Encoding and checking of the .DBF header and field descriptors; the layout is in dbf_format.h.
#include "platform/engine/dbf_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/engine/detail/coding.h"

namespace engine::detail {

namespace {

constexpr std::string_view kFieldTypes = "CNFDLM";

bool known_type(char type) { return kFieldTypes.find(type) != std::string_view::npos; }

}  // namespace

void DbfHeader::encode_to(std::span<unsigned char, encoded_size> out) const {
  // The kept bytes go in first and the named members over them. In the other order, old values in
  // raw would replace changed members such as the record count.
  std::copy(raw.begin(), raw.end(), out.begin());
  out[0] = version;
  out[1] = year_since_1900;
  out[2] = month;
  out[3] = day;
  encode_u32(&out[4], record_count);
  encode_u16(&out[8], header_length);
  encode_u16(&out[10], record_length);
}

ResultCode DbfHeader::decode_from(std::span<const unsigned char, encoded_size> in) {
  // The members are filled before any check, so they hold the bytes read even when the result is
  // kCorruptTable.
  std::copy(in.begin(), in.end(), raw.begin());
  version = in[0];
  year_since_1900 = in[1];
  month = in[2];
  day = in[3];
  record_count = decode_u32(&in[4]);
  header_length = decode_u16(&in[8]);
  record_length = decode_u16(&in[10]);
  // The memo bits are masked off: 0x03, 0x83 and 0x8B all leave 3, while 0x30 leaves 0 and is
  // refused.
  if ((version & kVersionLevelMask) != 3) return ResultCode::kCorruptTable;
  // At least one descriptor and its terminator; at least one byte of field after the flag.
  if (header_length < encoded_size + FieldDescriptor::encoded_size + 1) {
    return ResultCode::kCorruptTable;
  }
  if (record_length < 2) return ResultCode::kCorruptTable;
  return ResultCode::kSuccess;
}

void FieldDescriptor::encode_to(std::span<unsigned char, encoded_size> out) const {
  std::copy(raw.begin(), raw.end(), out.begin());
  // All 11 name bytes are cleared first, or the tail of a longer name in raw would remain behind a
  // shorter one.
  std::fill(out.begin(), out.begin() + 11, 0);
  // At most 10 bytes are copied, so byte 10 stays NUL; a longer name is cut without an error.
  std::memcpy(out.data(), name.data(), std::min(name.size(), kMaxFieldName));
  out[11] = static_cast<unsigned char>(type);
  out[16] = length;
  out[17] = decimals;
}

ResultCode FieldDescriptor::decode_from(std::span<const unsigned char, encoded_size> in) {
  std::copy(in.begin(), in.end(), raw.begin());
  const auto* name_bytes = reinterpret_cast<const char*>(in.data());
  // The search stops after 11 bytes, as the name may lack its NUL. Such a name comes out 11 long
  // and fails the length check below.
  name.assign(name_bytes, strnlen(name_bytes, 11));
  type = static_cast<char>(in[11]);
  length = in[16];
  decimals = in[17];
  if (name.empty() || name.size() > kMaxFieldName) return ResultCode::kCorruptTable;
  // This is looser than valid_field_shape: a C field with decimals or a D field of length 10 is
  // still read.
  if (!known_type(type) || length == 0) return ResultCode::kCorruptTable;
  return ResultCode::kSuccess;
}

bool valid_field_shape(char type, int length, int decimals) {
  switch (type) {
    case 'C':
      return length >= 1 && length <= 254 && decimals == 0;
    case 'N':
    case 'F':
      // Decimals must be fewer than the length, which leaves a place for the point: length 10 with
      // 10 decimals is refused, length 20 with 18 is accepted.
      return length >= 1 && length <= 20 && decimals >= 0 && decimals <= 18 &&
             (decimals == 0 || decimals < length);
    case 'D':
      return length == 8 && decimals == 0;
    case 'L':
      return length == 1 && decimals == 0;
    case 'M':
      return length == 10 && decimals == 0;
    default:
      return false;
  }
}

}  // namespace engine::detail
