/*
 * Varies a three-field list one property at a time, in type, width, name and count, and covers
 * decimals with a separate numeric list. The expected texts are exact, so a change to the message
 * wording fails here as well.
 */
#include "database/field_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace db {
namespace {

using engine::FieldInfo;

TEST(FieldListDifference, FirstDifferenceFieldByField) {
  const std::vector<FieldInfo> cures = {
      {"CURE_ID", 'C', 6, 0}, {"DESCR", 'M', 10, 0}, {"CHANGE_DAT", 'D', 8, 0}};
  struct Case {
    const char* name;
    std::vector<FieldInfo> other;
    std::optional<std::string> difference;
  };
  // The two count rows agree in all shared fields; otherwise the field loop would return before
  // the sizes are compared.
  const Case cases[] = {
      {"the same", cures, std::nullopt},
      {"memo become text", {{"CURE_ID", 'C', 6, 0}, {"DESCR", 'C', 10, 0}, {"CHANGE_DAT", 'D', 8, 0}},
       "field 2: DESCR M 10 against DESCR C 10"},
      {"narrower", {{"CURE_ID", 'C', 5, 0}, {"DESCR", 'M', 10, 0}, {"CHANGE_DAT", 'D', 8, 0}},
       "field 1: CURE_ID C 6 against CURE_ID C 5"},
      {"renamed", {{"CURE_ID", 'C', 6, 0}, {"TEXT", 'M', 10, 0}, {"CHANGE_DAT", 'D', 8, 0}},
       "field 2: DESCR M 10 against TEXT M 10"},
      {"a field more", {cures[0], cures[1], cures[2], {"EXTRA", 'N', 5, 2}}, "3 fields against 4"},
      {"a field less", {cures[0], cures[1]}, "3 fields against 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(field_list_difference(cures, c.other), c.difference);
  }
  // Only the decimals differ, 2 against 0, so the right-hand text has no decimal part at all.
  const std::vector<FieldInfo> numbers = {{"AMOUNT", 'N', 8, 2}};
  EXPECT_EQ(field_list_difference(numbers, std::vector<FieldInfo>{{"AMOUNT", 'N', 8, 0}}),
            "field 1: AMOUNT N 8.2 against AMOUNT N 8");
}

}  // namespace
}  // namespace db
