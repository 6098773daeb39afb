#include "platform/ui/cp437.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Cp437, EveryByteShowsAsACharacterThatMapsBack) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char32_t shown = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    // Tab and line feed are text characters, not their graphic forms, on the way in.
    if (byte == '\t' || byte == '\n') continue;
    EXPECT_EQ(unicode_to_cp437(shown), std::optional<std::uint8_t>(static_cast<std::uint8_t>(byte)));
  }
}

TEST(Cp437, KnownCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t shown;
  };
  const Case cases[] = {{0x00, U' '}, {0x1E, U'▲'}, {0x1F, U'▼'}, {0x18, U'↑'}, {0xB0, U'░'}, {0xC9, U'╔'},
                        {0xDA, U'┌'}, {0x82, U'é'}, {0x8E, U'Ä'}, {0xE1, U'ß'}, {0xFF, U'\u00A0'}, {'A', U'A'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(cp437_to_unicode(c.byte), c.shown);
  }
}

TEST(Cp437, Utf8Conversion) {
  struct Case {
    std::string_view utf8;
    std::optional<std::string> cp437;
    std::size_t bad_offset;
  };
  const Case cases[] = {
      {"plain 100%", "plain 100%", 0},
      {"Gr\xC3\xBC\xC3\x9F" "e\n\tok", "Gr\x81\xE1" "e\n\tok", 0},
      {"\xE2\x96\xB2 \xE2\x96\xBC", "\x1E \x1F", 0},
      {"price \xE2\x82\xAC", std::nullopt, 6},         // the euro sign is not in CP437
      {"bad \xC3", std::nullopt, 4},                   // cut sequence
      {"bad \xC0\xA0", std::nullopt, 4},               // overlong form of a blank
      {"bad \xED\xA0\x80", std::nullopt, 4},           // a surrogate
      {"\x80", std::nullopt, 0},                       // a lone continuation byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::size_t bad = 0;
    EXPECT_EQ(utf8_to_cp437(c.utf8, &bad), c.cp437);
    if (!c.cp437) {
      EXPECT_EQ(bad, c.bad_offset);
    }
  }
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB\x82"), "╔═╗é");
}

TEST(Cp437, TextThatMayBeUtf8OrCp437) {
  struct Case {
    std::string_view text;
    std::string cp437;
  };
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x96\x91", "Gr\x81\xE1" "e \xB0"},  // UTF-8
      {"Gr\x81\xE1" "e", "Gr\x81\xE1" "e"},                          // CP437 bytes stay
      {"caf\xC3\xA9 \x82t\xC3", "caf\x82 \x82t\xC3"},                 // both, and a cut sequence
      {"price \xE2\x82\xAC 5", "price ? 5"},                          // a character CP437 lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8_or_cp437_to_cp437(c.text), c.cp437);
  }
}

}  // namespace
}  // namespace ui
