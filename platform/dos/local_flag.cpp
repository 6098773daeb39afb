/*
 * Reduces a case-blind lookup of the flag file to one of two state numbers.
 */
#include "platform/dos/local_flag.h"

#include "platform/dos/file_names.h"

namespace dos {

int local_flag_state() { return find_file(kLocalFlagFile) ? kLocalFlagPresent : kLocalFlagAbsent; }

}  // namespace dos
