#include "browser/selection.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantor {
namespace {

TEST(SelectionTest, SelectionDateFilter) {
  struct Case {
    int32_t date_day;   // the selection's day number
    int32_t record_day; // the record's date as a day number
    bool shown;
  };
  constexpr int32_t kDay = 2460000;
  const Case cases[] = {
      {0, 0, true},                 // no selection date: a blank date is shown
      {0, -1, true},                // ... and so is an invalid one
      {-1, 0, true},                // a typed date that names no day does not filter
      {-1, kDay, true},
      {kDay, kDay, true},           // the selection day itself is shown
      {kDay, kDay + 1, true},
      {kDay, kDay - 1, false},      // older records are left out
      {kDay, 0, false},             // a blank date is older than every real date
      {kDay, -1, false},            // an invalid date likewise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date_day << " " << c.record_day);
    Selection current;
    current.date_day = c.date_day;
    EXPECT_EQ(passes_selection_date(current, c.record_day), c.shown);
  }
}

}  // namespace
}  // namespace vantor
