// The DOS date and the local time, read from the local clock.
#pragma once

#include <string>

namespace dos {

struct DosDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// Today's date on the local clock.
DosDate current_date();

// The local time now, laid out by the strftime FORMAT in the C locale (English day and month
// names, whatever the user's locale): "%a %b %d %H:%M %Y" gives "Sat Dec 26 14:05 2026".
std::string local_time_text(const char* format);

}  // namespace dos
