// What the list builders and the record collectors tell the user, in the form Vantor's screen
// gives it: message boxes, lines over the screen, key waits.
#pragma once

#include "browser/list_notices.h"

namespace vantor {

// The notices of the builders and collectors.
ListNotices& screen_notices();

}  // namespace vantor
