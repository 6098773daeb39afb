// The DOS date, read from the local clock.
#pragma once

namespace dos {

struct DosDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// Today's date on the local clock.
DosDate current_date();

}  // namespace dos
