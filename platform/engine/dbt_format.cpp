// Encoding and checking of the .DBT header, memo entry head and free run; layout in dbt_format.h.
#include "platform/engine/dbt_format.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/detail/coding.h"

namespace engine::detail {

void DbtHeader::encode_to(std::span<unsigned char, encoded_size> out) const {
  // Bytes 4-7, 16-17 and 22-23, and the tail of a short name, get their zeros only from this fill.
  std::fill(out.begin(), out.end(), 0);
  encode_u32(&out[0], next_block);
  std::memcpy(&out[8], name.data(), std::min(name.size(), kMemoNameSize));
  out[18] = 0x02;
  out[19] = 0x01;
  // The cast keeps the low 16 bits, so a block size of 65536 would be stored as 0, which
  // decode_from refuses.
  encode_u16(&out[20], static_cast<uint16_t>(block_size));
}

ResultCode DbtHeader::decode_from(std::span<const unsigned char, encoded_size> in) {
  next_block = decode_u32(&in[0]);
  const auto* name_bytes = reinterpret_cast<const char*>(&in[8]);
  // A name of eight bytes has no NUL after it, so the scan is bounded; blanks used as padding stay
  // in the name.
  name.assign(name_bytes, strnlen(name_bytes, kMemoNameSize));
  block_size = decode_u16(&in[20]);
  // The bound is this header's 24 bytes, and the fields are already overwritten when it fails.
  if (block_size < encoded_size) return ResultCode::kCorruptMemo;
  return ResultCode::kSuccess;
}

void MemoEntryHeader::encode_to(std::span<unsigned char, encoded_size> out) const {
  out[0] = 0xFF;
  out[1] = 0xFF;
  encode_u16(&out[2], static_cast<uint16_t>(encoded_size));
  encode_u32(&out[4], length);
}

ResultCode MemoEntryHeader::decode_from(std::span<const unsigned char, encoded_size> in) {
  if (in[0] != 0xFF || in[1] != 0xFF || decode_u16(&in[2]) != encoded_size) {
    return ResultCode::kCorruptMemo;
  }
  length = decode_u32(&in[4]);
  // A length of 8 is an empty memo; 7 would wrap when the head is subtracted.
  if (length < encoded_size) return ResultCode::kCorruptMemo;
  return ResultCode::kSuccess;
}

ResultCode FreeRun::decode_from(std::span<const unsigned char, encoded_size> in) {
  next_block = decode_u32(&in[0]);
  block_count = decode_u32(&in[4]);
  return ResultCode::kSuccess;
}

}  // namespace engine::detail
