#include "browser/introduction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database.h"
#include "database/testing/table_fixture.h"

namespace vantor {
namespace {

std::string line66(std::string text) {
  text.resize(kIntroWidth, ' ');
  return text + "\n";
}

std::string introduction_of(const std::string& file) { return read_introduction(file); }

TEST(Introduction, LinesAreCutOrPaddedToSixtySixColumns) {
  EXPECT_EQ(introduction_of(""), "");
  EXPECT_EQ(introduction_of("Hello\n"), line66("Hello"));
  EXPECT_EQ(introduction_of("Hello"), line66("Hello"));
  EXPECT_EQ(introduction_of("dos line\r\nnext\r\n"), line66("dos line") + line66("next"));
  EXPECT_EQ(introduction_of("\n\nthird\n"), line66("") + line66("") + line66("third"));
}

TEST(Introduction, ALongLineComesInPieces) {
  std::string long_line;
  for (int i = 0; i < 100; ++i) long_line.push_back(static_cast<char>('a' + i % 26));
  const std::string shown = introduction_of(long_line + "\nafter\n");
  // The first read takes 69 characters, of which 66 show; the next piece starts at the 70th.
  EXPECT_EQ(shown, line66(long_line.substr(0, 66)) + line66(long_line.substr(69)) + line66("after"));
}

TEST(Introduction, ReadAsATextFile) {
  // CR LF is one line feed before the reads: a 68-character line and its line end fill one read,
  // with no blank line after it.
  const std::string line68(68, 'x');
  EXPECT_EQ(introduction_of(line68 + "\r\nnext\r\n"), line66(line68.substr(0, 66)) + line66("next"));
  // A lone CR is a character of the text.
  EXPECT_EQ(introduction_of("a\rb\n"), line66("a\rb"));
  // UTF-8 becomes CP437; a byte that is no UTF-8 stays as its CP437 character.
  EXPECT_EQ(introduction_of("Gr\xC3\xBC\xC3\x9F" "e \xE2\x96\x91 \x82t\xE9\n"),
            line66("Gr\x81\xE1" "e \xB0 \x82t\xE9"));
  // A 69-character read counts characters, not the bytes of their UTF-8 forms.
  std::string accented;
  for (int i = 0; i < 69; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(introduction_of(accented + "z\n"), line66(std::string(66, '\x82')) + line66("z"));
}

TEST(Introduction, AtMostSeventeenLines) {
  std::string file;
  for (int i = 1; i <= 30; ++i) file += "line " + std::to_string(i) + "\n";
  const std::string shown = introduction_of(file);
  std::string expected;
  for (int i = 1; i <= kIntroLines; ++i) expected += line66("line " + std::to_string(i));
  EXPECT_EQ(shown, expected);
}

TEST(Introduction, LastUpdateOfTheLanguage) {
  const engine::FieldInfo fields[] = {{"LASTUPD", 'D', 8}, {"LG_ID", 'C', 2}};
  const struct {
    const char* name;
    std::vector<fixture::Row> rows;
    const char* language;
    std::string text;
  } cases[] = {
      {"the language's record", {{"20240301", "DE"}, {"20241015", "EN"}}, "EN", "2024-10-15"},
      {"the first record of the language counts", {{"20230102", "EN"}, {"20241015", "EN"}}, "EN", "2023-01-02"},
      {"no record for the language", {{"20241015", "DE"}}, "EN", ""},
      {"a language compares exactly", {{"20241015", "en"}}, "EN", ""},
      {"a blank date", {{"", "EN"}}, "EN", "          "},
      {"an empty table", {}, "EN", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    fixture::write_table("LASTUPD", fields, c.rows);
    engine::EngineContext ctx;
    db::db_start(ctx);
    EXPECT_EQ(last_update_text(ctx, c.language), c.text);
  }
}

}  // namespace
}  // namespace vantor
