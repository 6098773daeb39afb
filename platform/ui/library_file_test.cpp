/*
 * Exercises the library file reader on short texts written here and on the data files under
 * DATA_DIR. The first tests pin down the accepted syntax, the exact error messages and the result
 * for a missing file. The later ones parse the shipped files and check that the expected numbers
 * are present and that chosen texts fit a given number of columns. Those widths are byte counts,
 * which works because the reader has already converted the texts to CP437, with one byte for each
 * character.
 */
#include "platform/ui/library_file.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// One text mixes hexadecimal, decimal and negative numbers, both line endings, blanks around
// entries, every escape but \t, and a continuation line.
TEST(LibraryFile, ReadsMessagesPalettesAndHelp) {
  const LibraryFileResult read = parse_library_file(
      "# comment\n"
      "\n"
      "message 0x21 \"Cure view\"\r\n"
      "message 33000 \"Yes\"\n"
      "message -3 \"slot text is allowed in the file too\"\n"
      "  message 7   \"with \\\"quotes\\\", a \\\\ and 100%\"   \n"
      "palette 1 1F 70\n"
      "help 0 \"first line\\n\"\n"
      "  \"second line with \xC3\xA9\"\n",
      "test.cwa");
  // The assertion ends the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(read.file) << read.error;
  const LibraryFile& file = *read.file;
  EXPECT_EQ(file.messages.at(0x21), "Cure view");
  EXPECT_EQ(file.messages.at(33000), "Yes");
  EXPECT_EQ(file.messages.at(-3), "slot text is allowed in the file too");
  EXPECT_EQ(file.messages.at(7), "with \"quotes\", a \\ and 100%");
  // Only 1F and 70 are given, so the remaining six places repeat the first.
  EXPECT_EQ(file.palettes.at(1), (Palette{0x1F, 0x70, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}));
  // The two texts join without a separator; the line break comes from the \n escape, and the UTF-8
  // pair C3 A9 becomes the single CP437 byte 82.
  EXPECT_EQ(file.help.at(0), "first line\nsecond line with \x82");
}

TEST(LibraryFile, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"message \"no number\"\n", "f.cwa line 1: expected a number"},
      {"message 0x1g \"x\"\n", "f.cwa line 1: expected a number"},
      {"\nmessage 1 no quotes\n", "f.cwa line 2: expected a quoted text"},
      {"message 1 \"open\n", "f.cwa line 1: the text has no closing quote"},
      {"message 1 \"a\" extra\n", "f.cwa line 1: unexpected characters after the text"},
      {"message 1 \"bad \\q\"\n", "f.cwa line 1: unknown escape in the text"},
      {"message 1 \"a\"\nmessage 1 \"b\"\n", "f.cwa line 2: the number is given twice"},
      {"message 1 \"\xE2\x82\xAC\"\n", "f.cwa line 1: the text is not UTF-8 or has a character outside code page 437"},
      {"colour 1 \"x\"\n", "f.cwa line 1: unknown keyword"},
      {"\"continued\"\n", "f.cwa line 1: a continued text follows no text entry"},
      {"palette 0 1F\n\"text\"\n", "f.cwa line 2: a continued text follows no text entry"},
      {"palette 0\n", "f.cwa line 1: a palette needs at least one attribute"},
      {"palette 0 1FF\n", "f.cwa line 1: an attribute is not a byte"},
      {"palette 0 1 2 3 4 5 6 7 8 9\n", "f.cwa line 1: a palette has at most 8 attributes"},
      {"12 \"x\"\n", "f.cwa line 1: expected a keyword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LibraryFileResult read = parse_library_file(c.text, "f.cwa");
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error, c.error);
    EXPECT_NE(read.line, 0u);
  }
}

TEST(LibraryFile, MissingFileIsNamed) {
  const LibraryFileResult read = read_library_file("/nonexistent/sym_XX.cwa");
  EXPECT_FALSE(read.file);
  EXPECT_EQ(read.line, 0u);
  EXPECT_EQ(read.error, "/nonexistent/sym_XX.cwa: the file cannot be opened");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The shipped library file: a text for every message the programs show, within the room the
// screens give it.
class ShippedLibraryFile : public ::testing::Test {
 protected:
  // Runs before each test of the fixture; a failed assertion here keeps the test body from running
  // on an empty file.
  void SetUp() override {
    const LibraryFileResult read = read_library_file(std::string(DATA_DIR) + "/sym_EN.cwa");
    ASSERT_TRUE(read.file) << read.error;
    file = *read.file;
  }
  // A missing number makes at() throw, which fails the test instead of counting as width 0.
  std::size_t width(int number) const { return file.messages.at(number).size(); }
  LibraryFile file;
};

TEST_F(ShippedLibraryFile, HasEveryMessagePaletteAndTheGeneralHelp) {
  std::vector<int> numbers = {0,    1,    2,    3,    5,    6,    7,    0x0b, 0x0c, 0x0d, 0x0e, 0x10, 0x11,
                              0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2f,
                              0x30, 0x57, 0x68, 0x6a, 0x8009, 0x800e, 0x8010, 0x8047, 0x8051};
  // The two loops add the unbroken ranges, 35 and 16 numbers, to those listed above.
  for (int n = 0x32; n <= 0x54; ++n) numbers.push_back(n);
  for (int n = 0x58; n <= 0x67; ++n) numbers.push_back(n);
  for (const int n : numbers) {
    SCOPED_TRACE(n);
    // Must stop the test when it fails, because at() on the next line would throw.
    ASSERT_TRUE(file.messages.contains(n));
    EXPECT_FALSE(file.messages.at(n).empty());
  }
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(file.palettes.contains(p)) << p;
  EXPECT_TRUE(file.help.contains(0));
  EXPECT_EQ(file.messages.at(0x28), "All");  // the print selection finds its entry by this text
}

// In the first sum 10 counts the blanks and slashes around the five labels and 11 the counter,
// which leaves 53 columns for the labels themselves.
TEST_F(ShippedLibraryFile, TextsFitTheirRoom) {
  // The viewer's status row: " A / B C D / E " and the counter " ( 40/40 ) " in 74 columns.
  EXPECT_LE(width(0x61) + width(0x62) + width(0x63) + width(0x64) + width(0x65) + 10 + 11, 74u);
  struct Case {
    int number;
    std::size_t room;
  };
  const Case cases[] = {
      {2, 80},    {3, 80},    {0x10, 80}, {0x11, 80}, {0x4f, 80}, {0x50, 80},    // bottom-row hints
      {0x21, 30}, {0x22, 30}, {0x23, 30}, {0x24, 30}, {0x25, 30}, {0x32, 30},    // mode titles
      {0x38, 30}, {0x39, 30}, {0x4b, 30}, {0x4c, 30},
      {0x0c, 12}, {0x0d, 31}, {0x01, 31}, {0x45, 11}, {0x47, 11}, {0x66, 11},    // list captions
      {0x67, 11}, {0x68, 12}, {0x6a, 22},                                         // editor labels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // An expectation, not an assertion, so one run reports every text that is too long.
    EXPECT_LE(width(c.number), c.room);
  }
  // Row 21 of the introduction: the update line from column 7, the text beside it ending at 72.
  EXPECT_LE(7 + width(0x20) + 14, 73 - (width(0x27) + 2));
}

// The error file goes through the same reader; only the presence of messages 1 to 4 is checked,
// not their wording.
TEST(ShippedErrorFile, HasTheLibraryErrors) {
  const LibraryFileResult read = read_library_file(std::string(DATA_DIR) + "/SYS$ERR.DTA");
  ASSERT_TRUE(read.file) << read.error;
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(read.file->messages.contains(n)) << n;
}

}  // namespace
}  // namespace ui
