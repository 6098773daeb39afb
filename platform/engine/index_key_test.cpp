/*
 * Binds key expressions to a small layout built in memory and checks both outcomes. Accepted
 * expressions are judged by their length and by the key cut from a sample record, refused ones by
 * the result code alone.
 */
#include "platform/engine/index_key.h"

#include <gtest/gtest.h>

namespace engine::detail {
namespace {

// The fields lie end to end from offset 1, and the last one ends at 50 + 90 = 140, exactly the
// record length, so it just passes the bounds test in bind.
RecordLayout scd_layout() {
  RecordLayout layout;
  layout.fields = {{"PRODUCT_ID", 'C', 1, 20}, {"CAT_ID", 'C', 21, 3},  {"SYMPTOM_ID", 'C', 24, 4},
                   {"CURE_ID", 'C', 28, 6},    {"CHANGE_DAT", 'D', 34, 8}, {"PRICE", 'N', 42, 8},
                   {"DESCR", 'C', 50, 90}};
  layout.record_length = 140;
  return layout;
}

TEST(KeyExpression, KeysAreTheFieldsAtFullWidthInOrder) {
  // Starting from blanks pads the short values: "TV-10" keeps 15 blanks after it and "A" two, and
  // the expected keys contain them.
  std::string record(140, ' ');
  record.replace(1, 5, "TV-10");
  record.replace(21, 1, "A");
  record.replace(24, 4, "0012");
  record.replace(28, 6, "900001");
  record.replace(34, 8, "20261226");
  struct Case {
    const char* expression;
    const char* key;
  };
  const Case cases[] = {
      {"PRODUCT_ID + CAT_ID + SYMPTOM_ID", "TV-10               A  0012"},
      {"CAT_ID+SYMPTOM_ID", "A  0012"},
      {"  cure_id  ", "900001"},
      {"CURE_ID + CHANGE_DAT", "90000120261226"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    KeyExpression key;
    ASSERT_EQ(KeyExpression::bind(c.expression, scd_layout(), key), ResultCode::kSuccess);
    EXPECT_EQ(key.length(), std::string(c.key).size());
    EXPECT_EQ(key.key_of(record), c.key);
  }
}

TEST(KeyExpression, RefusesWhatNoCharacterTagCanHold) {
  // "UPPER(CURE_ID)" fails because the whole text is looked up as one field name. "DESCR +
  // PRODUCT_ID" passes the test of each field and fails only on the total.
  const char* cases[] = {
      "MISSING",                   // no such field
      "CURE_ID + NOPE",            // one part missing
      "PRICE",                     // a numeric field
      "CURE_ID +",                 // an empty part
      "",                          // nothing
      "DESCR + PRODUCT_ID",        // 110 bytes: longer than a key can be
      "UPPER(CURE_ID)",            // a function
  };
  for (const char* expression : cases) {
    SCOPED_TRACE(expression);
    KeyExpression key;
    EXPECT_EQ(KeyExpression::bind(expression, scd_layout(), key), ResultCode::kKeyExpression);
  }
}

}  // namespace
}  // namespace engine::detail
