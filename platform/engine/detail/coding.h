// Little-endian integers in byte buffers: every integer of the .DBF, .DBT and .MDX formats.
#pragma once

#include <cstdint>
#include <cstring>

namespace engine::detail {

// Reads a little-endian 16-bit value from p[0..1].
inline uint16_t decode_u16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Reads a little-endian 32-bit value from p[0..3].
inline uint32_t decode_u32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Writes v little-endian into p[0..1].
inline void encode_u16(void* p, uint16_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}

// Writes v little-endian into p[0..3].
inline void encode_u32(void* p, uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace engine::detail
