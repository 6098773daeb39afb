/*
 * Converts between CP437 bytes, Unicode characters and UTF-8 text. Two tables cover the bytes
 * below 0x20 and from 0x80 up; they are indexed by byte in one direction and searched in the
 * other, while printable ASCII needs no table. Both text readers share decode_utf8 and differ at a
 * fault: utf8_to_cp437 gives up and tells where, utf8_or_cp437_to_cp437 keeps the byte and goes
 * on.
 */
#include "platform/ui/cp437.h"

#include <array>

namespace ui {
namespace {

// Display forms of the bytes 0x00-0x1F (0x00 as a blank).
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char16_t kDelete = 0x2302;

// The bytes 0x80-0xFF: accented letters, box lines, shading, Greek and maths signs.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Decodes one UTF-8 character at `pos`; nothing for a malformed or overlong sequence.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& pos) {
  // The position must lie inside the text. It moves only when a character is decoded, so after a
  // failure it still points at the lead byte.
  const auto lead = static_cast<unsigned char>(s[pos]);
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    // A continuation byte without a lead, or a byte from 0xF8 up, cannot begin a character.
    return std::nullopt;
  }
  // The sequence would run past the end of the text.
  if (pos + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: for C3 A9 the lead gives 3, and 3 shifted by six with
    // 0x29 added is 0xE9.
    ch = (ch << 6) | (next & 0x3F);
  }
  // Indexed by the number of extra bytes, this is the smallest value that needs that length. C0 80
  // decodes to 0, below 0x80, and is refused as overlong; surrogates and values above 0x10FFFF are
  // refused too.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (ch < kSmallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  pos += static_cast<std::size_t>(extra) + 1;
  return ch;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return kDelete;
  if (byte >= 0x80) return kHigh[byte - 0x80];
  return byte;
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t ch) {
  // ASCII goes first so that control characters keep their own value. Two characters can therefore
  // give the same byte: U+0001 and U+263A both become 0x01.
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  if (ch == kDelete) return 0x7F;
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  // Starts at 1 because entry 0 is the blank, which was already handled as ASCII.
  for (std::size_t i = 1; i < kLow.size(); ++i) {
    if (kLow[i] == ch) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::size_t* bad_offset) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> ch = decode_utf8(utf8, pos);
    const std::optional<std::uint8_t> byte = ch ? unicode_to_cp437(*ch) : std::nullopt;
    if (!byte) {
      // The saved start is reported because the position has already moved on when the character
      // is valid but missing from CP437.
      if (bad_offset != nullptr) *bad_offset = start;
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string utf8_or_cp437_to_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> ch = decode_utf8(text, pos);
    if (!ch) {
      out.push_back(text[start]);
      // Only one byte is passed over, so decoding resumes right behind it: in 8E 42 43 the first
      // byte is kept and B and C are read as ASCII. Bytes that do form a valid sequence are always
      // taken as UTF-8, so C3 A9 becomes the single byte 0x82.
      pos = start + 1;
      continue;
    }
    out.push_back(static_cast<char>(unicode_to_cp437(*ch).value_or('?')));
  }
  return out;
}

// Picks the shortest form by range and does not check for surrogates or values above 0x10FFFF.
// U+2190 takes three bytes, E2 86 90.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  // Control bytes come out as their graphic forms, so a line feed becomes U+25D9 and not a line
  // break.
  for (const char c : cp437) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace ui
