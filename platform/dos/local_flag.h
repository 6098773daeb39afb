// LOCAL.FLG, the marker of a database whose local symptom numbers already have four digits. Only
// its existence counts; its content is never read.
#pragma once

namespace dos {

inline constexpr char kLocalFlagFile[] = "LOCAL.FLG";

// LocalFlagState values.
inline constexpr int kLocalFlagPresent = 1;
inline constexpr int kLocalFlagAbsent = 2;

// kLocalFlagPresent when LOCAL.FLG (any case, read-only or not) is a regular file in the current
// directory, else kLocalFlagAbsent.
int local_flag_state();

}  // namespace dos
