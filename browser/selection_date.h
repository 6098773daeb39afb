// The selection date: the optional lower bound on the change dates of the records that the views,
// lists and reports show, and the dialog that sets it.
#pragma once

#include <string_view>

namespace vantor {

enum class DateInput {
  kDate,     // a 10-character year-month-day text in range: becomes the selection date
  kNone,     // the empty text: no selection date
  kRefused,  // anything else: message 0x33 and the input again
};

// Judges a typed selection date: "CCYY-MM-DD", exactly 10 characters with "-" at positions 4 and
// 7, year >= 0, month 1 to 12, day 1 to 31 (not tested against the month's length). Each number
// is read as far as it has digits, after leading blanks and an optional sign; no digit reads 0.
DateInput judge_date_input(std::string_view text);

// The selection-date dialog: a window with the explanation and a one-line input of 10
// characters, pre-filled with the date set so far; the date is dropped when the dialog opens and
// set again only when a text is accepted. A refused text is answered with message 0x33 and
// asked again; Escape leaves the selection without a date. A window that cannot open ends the
// program (status 1).
void ask_selection_date();

}  // namespace vantor
