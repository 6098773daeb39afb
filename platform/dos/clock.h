// The DOS date and time, read from the local clock.
#pragma once

namespace dos {

struct DosDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

struct DosTime {
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
};

// Today's date on the local clock.
DosDate current_date();
// The local time of day.
DosTime current_time();

}  // namespace dos
