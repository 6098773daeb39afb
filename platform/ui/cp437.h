// Code page 437: the character set of every text the library shows. The screen keeps CP437
// bytes; only the terminal layer turns them into the terminal's characters, and only the library
// file reader turns UTF-8 text into CP437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The Unicode character a CP437 byte shows as (0x00 shows as a blank, 0x01-0x1F and 0x7F as
// their graphic forms: 0x1E an up triangle, 0x1F a down triangle).
char32_t cp437_to_unicode(std::uint8_t byte);

// The CP437 byte of a Unicode character, or nothing when CP437 lacks it. ASCII, tab and line
// feed map to themselves; the graphic forms of 0x01-0x1F and 0x7F map back to those bytes.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Converts UTF-8 text to CP437 bytes. Nothing when the text is not valid UTF-8 or holds a
// character that CP437 lacks; `bad_offset` then tells the byte offset of the first fault.
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::size_t* bad_offset = nullptr);

// Converts UTF-8 text to CP437 bytes as far as it goes, for text files that may hold either: a
// character CP437 has becomes its byte, one it lacks becomes "?", and a byte that begins no valid
// UTF-8 character stays as it is (it shows as its CP437 character).
std::string utf8_or_cp437_to_cp437(std::string_view text);

// Converts CP437 bytes to UTF-8 as they show on the screen.
std::string cp437_to_utf8(std::string_view cp437);

// Appends the UTF-8 form of one character.
void append_utf8(std::string& out, char32_t ch);

}  // namespace ui
