// The single record that the record viewer prints: a header of what is selected, the record's
// number, for cures its restriction, its whole text and a form feed. No paging.
#pragma once

#include <string>
#include <string_view>

#include "browser/header_rows.h"
#include "browser/record_collectors.h"
#include "browser/selection.h"
#include "platform/dos/printer.h"

namespace vantor {

// An empty line, then four lines of 76 characters: the mode and group (after the secondary
// identifier when there is one), the primary identifier, the category, the symptom; then an
// empty line. Absent texts leave their line blank.
std::string record_header_text(const HeaderTexts& texts);

// The whole print of RECORD, a cure (with its restriction, when present and not empty) or an
// information; carriage returns of its text print as blanks.
std::string single_record_text(const HeaderTexts& texts, RecordKind kind, const ViewRecord& record);

}  // namespace vantor
