/*
 * Pins down the naming rule and the local-number test with tables of exact cases. Both codes are
 * passed for every family, so a code absent from the expected name shows the scope at work. The
 * overload on explicit parts is checked for plain joining.
 */
#include "database/layout.h"

#include <gtest/gtest.h>

#include <string>

namespace db {
namespace {

TEST(LayoutTest, TableNamesFollowTheFamilyScope) {
  struct Case {
    const TableFamily& family;
    std::string bg;
    std::string lang;
    std::string name;
  };
  const Case cases[] = {
      {kBgs, "TV", "EN", "BGS"},          {kCat, "TV", "EN", "CATEN"},
      {kIdtyp, "TV", "EN", "IDTYPTV"},    {kPrdid, "TV", "EN", "PRDIDTV"},
      {kSym, "TV", "EN", "SYMTVEN"},      {kSym, "ABC", "EN", "SYMABCEN"},
      {kPic, "ABC", "EN", "PICABCEN"},    {kPrdid, "ABC", "EN", "PRDIDABC"},
      {kIdtyp, "ABC", "EN", "IDTYPABC"},  {kLcur, "WM", "EN", "LCURWM"},
      {kLbgs, "WM", "EN", "LBGS"},        {kLastupd, "WM", "EN", "LASTUPD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table_name(c.family, c.bg, c.lang), c.name);
  }
}

TEST(LayoutTest, NamingRuleKeepsEveryByteOfTheParts) {
  struct Case {
    std::string prefix, part1, part2, name;
  };
  // The explicit lengths matter: built from a bare literal, the string would end at the NUL. Three
  // bytes of prefix, three of group and two of language make the 8 expected.
  const Case cases[] = {
      {"CAT", "", "EN", "CATEN"},
      {"SYM", "TV", "", "SYMTV"},
      {"BGS", "", "", "BGS"},
      {"SYM", "T/", "EN", "SYMT/EN"},  // left for the engine to refuse
      {"SYM", std::string("T\0V", 3), "EN", std::string("SYMT\0VEN", 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table_name(c.prefix, c.part1, c.part2), c.name);
  }
}

TEST(LayoutTest, LocalNumbers) {
  struct Case {
    const char* number;
    bool local;
  };
  // " 90000" has only five digits and stays below 900000, "9X0000" stops at the X with value 9,
  // and blank or empty text counts as 0.
  const Case cases[] = {
      {"899999", false}, {"900000", true}, {"900001", true}, {"000001", false},
      {" 90000", false}, {"      ", false}, {"", false},     {"999999", true},
      {"9X0000", false}, {" 900000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(is_local_number(c.number), c.local);
  }
}

}  // namespace
}  // namespace db
