// Encoding and decoding of the .MDX structures (layout in mdx_format.h).
#include "platform/engine/mdx_format.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/detail/coding.h"
#include "platform/engine/detail/header_date.h"

namespace engine::detail {
namespace {

void encode_date(uint8_t* out, const MdxDate& date) {
  out[0] = date.year;
  out[1] = date.month;
  out[2] = date.day;
}

MdxDate decode_date(const uint8_t* in) { return MdxDate{in[0], in[1], in[2]}; }

// The text of a NUL-padded field; false when the field has no NUL.
bool decode_padded(std::span<const uint8_t> field, std::string& out) {
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  if (end == field.end()) return false;
  out.assign(field.begin(), end);
  return true;
}

// The zero fill comes first so that a short text ends in NULs. A text as long as the field or
// longer is cut to fit and leaves no NUL, so a caller whose reader needs one passes a shorter
// text.
void encode_padded(std::span<uint8_t> field, std::string_view text) {
  std::fill(field.begin(), field.end(), uint8_t{0});
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

bool known_key_type(char type) { return type == 'C' || type == 'N' || type == 'D'; }

}  // namespace

MdxDate mdx_today() {
  const HeaderDate today = header_date_today();
  return MdxDate{today.year_since_1900, today.month, today.day};
}

// Bytes with no field here, such as 30-31 and 40-43, stay zero from the fill. The span ends before
// the upkeep mark, which has its own encoder.
void MdxFileHeader::encode_to(std::span<uint8_t, encoded_size> out) const {
  std::fill(out.begin(), out.end(), uint8_t{0});
  out[0] = kMdxVersion;
  encode_date(&out[1], created);
  encode_padded(out.subspan(4, 16), table_name);
  encode_u16(&out[20], block_pages);
  encode_u16(&out[22], static_cast<uint16_t>(block_pages * kPageSize));
  out[24] = production;
  out[25] = kTagSlots;
  encode_u16(&out[26], kTagSlotLength);
  encode_u16(&out[28], tags_in_use);
  encode_u32(&out[32], page_count);
  encode_u32(&out[36], free_page);
  encode_date(&out[44], changed);
}

// Fields are assigned as they are read, so after kCorruptIndex the object holds a mix of old and
// new values.
ResultCode MdxFileHeader::decode_from(std::span<const uint8_t, encoded_size> in) {
  if (in[0] != kMdxVersion) return ResultCode::kCorruptIndex;
  created = decode_date(&in[1]);
  const auto name = in.subspan(4, 16);
  // A name that fills all 16 bytes has no NUL and is taken whole, unlike a tag name.
  table_name.assign(name.begin(), std::find(name.begin(), name.end(), uint8_t{0}));
  block_pages = decode_u16(&in[20]);
  // Both forms of the block size must agree. The product is wider than the 16-bit field, so 128
  // pages (65536 bytes) can never match and 127 is the largest size accepted.
  if (block_pages < 2 || decode_u16(&in[22]) != block_pages * kPageSize) {
    return ResultCode::kCorruptIndex;
  }
  production = in[24];
  tags_in_use = decode_u16(&in[28]);
  // 47 entries of 32 bytes from offset 544 end at 2048, exactly the end of the four header pages.
  if (tags_in_use > kMaxTags) return ResultCode::kCorruptIndex;
  page_count = decode_u32(&in[32]);
  free_page = decode_u32(&in[36]);
  changed = decode_date(&in[44]);
  return ResultCode::kSuccess;
}

namespace {

constexpr std::string_view kUpkeepSignature = "UPKP";
constexpr uint8_t kStateCurrent = 'C';
constexpr uint8_t kStateWriting = 'W';

}  // namespace

void UpkeepMark::encode_to(std::span<uint8_t, encoded_size> out) const {
  std::fill(out.begin(), out.end(), uint8_t{0});
  // The unknown state is written as twelve zero bytes, which wipes an earlier mark and reads back
  // as unknown.
  if (state == State::kUnknown) return;
  std::copy(kUpkeepSignature.begin(), kUpkeepSignature.end(), out.begin());
  out[4] = state == State::kCurrent ? kStateCurrent : kStateWriting;
  if (state == State::kCurrent) encode_u32(&out[8], record_count);
}

void UpkeepMark::decode_from(std::span<const uint8_t, encoded_size> in) {
  // Reset first, so that a reused object keeps no state or count from an earlier read when the
  // bytes are no mark.
  state = State::kUnknown;
  record_count = 0;
  if (!std::equal(kUpkeepSignature.begin(), kUpkeepSignature.end(), in.begin())) return;
  if (in[4] == kStateCurrent) {
    state = State::kCurrent;
    record_count = decode_u32(&in[8]);
  } else if (in[4] == kStateWriting) {
    state = State::kWriting;
  }
}

void TagTableEntry::encode_to(std::span<uint8_t, encoded_size> out) const {
  std::fill(out.begin(), out.end(), uint8_t{0});
  encode_u32(&out[0], header_page);
  // Cutting to 10 characters leaves a NUL in the 11-byte field, which decode_from requires.
  encode_padded(out.subspan(4, 11), name.substr(0, kMaxTagName));
  out[15] = 0x10;
  out[16] = left;
  out[17] = right;
  out[18] = parent;
  out[19] = 0x02;
  out[20] = static_cast<uint8_t>(key_type);
}

ResultCode TagTableEntry::decode_from(std::span<const uint8_t, encoded_size> in) {
  header_page = decode_u32(&in[0]);
  if (!decode_padded(in.subspan(4, 11), name) || name.empty()) return ResultCode::kCorruptIndex;
  left = in[16];
  right = in[17];
  parent = in[18];
  key_type = static_cast<char>(in[20]);
  return ResultCode::kSuccess;
}

// Links are entry numbers from 1. For PRPU, PRS, PRPS in table order, PRPU is the root, PRS
// becomes its right child (2) and PRPS its left child (3), both with parent 1. An equal name goes
// right.
void link_tag_name_tree(std::span<TagTableEntry> entries) {
  // Zero means no child, so old links must go before the first descent or it would follow them.
  for (auto& entry : entries) entry.left = entry.right = entry.parent = 0;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    std::size_t node = 0;
    for (;;) {
      const bool go_left = entries[i].name < entries[node].name;  // byte order, as memcmp
      uint8_t& link = go_left ? entries[node].left : entries[node].right;
      if (link == 0) {
        link = static_cast<uint8_t>(i + 1);
        entries[i].parent = static_cast<uint8_t>(node + 1);
        break;
      }
      node = link - 1u;
    }
  }
}

// The 4 is the pointer before the key, the 3 rounds up: a key of 8 gives 12, a key of 10 gives 16.
uint16_t TagHeader::group_length_for(std::size_t key_length) {
  return static_cast<uint16_t>((key_length + 4 + 3) / 4 * 4);
}

// The 12 is the 8-byte node header plus the trailing pointer. A 1024-byte block with groups of 12
// holds 84 keys, ending at byte 1020.
uint16_t TagHeader::max_keys_for(std::size_t block_size, std::size_t group_length) {
  return static_cast<uint16_t>((block_size - 12) / group_length);
}

void TagHeader::encode_to(std::span<uint8_t, encoded_size> out) const {
  std::fill(out.begin(), out.end(), uint8_t{0});
  encode_u32(&out[0], root_page);
  out[8] = key_format;
  out[9] = static_cast<uint8_t>(key_type);
  encode_u16(&out[12], key_length);
  encode_u16(&out[14], max_keys);
  encode_u16(&out[16], key_type == 'D' ? 1 : 0);
  encode_u16(&out[18], group_length);
  out[23] = unique ? kUniqueFlagWritten : 0;
  encode_padded(out.subspan(24, kMaxExpression + 1), expression.substr(0, kMaxExpression));
  out[245] = has_filter ? 1 : 0;
}

ResultCode TagHeader::decode_from(std::span<const uint8_t, encoded_size> in,
                                  std::size_t block_size) {
  root_page = decode_u32(&in[0]);
  key_format = in[8];
  key_type = static_cast<char>(in[9]);
  key_length = decode_u16(&in[12]);
  max_keys = decode_u16(&in[14]);
  group_length = decode_u16(&in[18]);
  unique = in[23] != 0;
  has_filter = in[245] != 0;
  // A group must hold its pointer and key, and max_keys groups must fit between node header and
  // trailing pointer. A max_keys below what would fit is accepted. The product is taken in size_t
  // because two large 16-bit values would overflow int.
  if (!known_key_type(key_type) || key_length == 0 || group_length < key_length + 4u ||
      group_length + kNodeHeaderSize + 4 > block_size || max_keys == 0 ||
      kNodeHeaderSize + std::size_t{max_keys} * group_length + 4 > block_size) {
    return ResultCode::kCorruptIndex;
  }
  // A text that fills all 221 bytes has no NUL; take it whole.
  const auto text = in.subspan(24, kMaxExpression + 1);
  expression.assign(text.begin(), std::find(text.begin(), text.end(), uint8_t{0}));
  return ResultCode::kSuccess;
}

}  // namespace engine::detail
