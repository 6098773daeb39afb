// Printing from the screens, on the printer that DOS_PRN names: the paged reports of the current
// selection and the single record of the record viewer. A printer that is not there or cannot be
// opened is answered by application message 5, a print that failed on its way out (a write, the
// close, a spool command ending with an error) by message 0x30, each in a box at row 5, column 40
// that waits for a key.
#pragma once

#include "browser/header_rows.h"
#include "browser/record_collectors.h"
#include "browser/selection.h"

namespace vantor {

// The cure or information report of selection.primary_id.
void print_identifier_cures();
void print_identifier_infos();
// The cure or information report of every identifier of the current UI list after its first
// entry (the print selection, whose entries carry the identifier as their data), then the contents.
void print_all_cures();
void print_all_infos();
// The list of the identifier pairs of selection.group_code.
void print_identifier_list();

// The single record that the record viewer shows, with the header of the current selection.
void print_viewer_record(RecordKind kind, const ViewRecord& record);

}  // namespace vantor
