// The record viewer: the cures of one symptom or the informations of one identifier, one record
// at a time in a framed window (screen rows 7 to 23, columns 2 to 77). PgDn and PgUp page between
// the records, Down and Up scroll the record's text by lines, Tab switches once to the other view,
// Shift F7 prints the record shown (unless printing is switched off), Escape leaves.
#pragma once

#include <string>
#include <vector>

#include "browser/record_collectors.h"

namespace vantor {

enum class RecordFamily { kCures, kInfos };

// Runs the viewer on at least one record until Escape; the window is closed on return. For cures,
// header row 3 shows the shown cure's restriction while the viewer runs. A window that cannot
// open ends the program (status 1).
void view_records(std::vector<ViewRecord> records, RecordFamily family, const std::string& title);

}  // namespace vantor
