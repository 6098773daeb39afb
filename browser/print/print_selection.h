// The start of the printing commands for the current group: the print selection, the list of the
// identifiers to print the cures or informations of (with an entry for all of them first when
// there are several), and the identifier list, which prints at once.
#pragma once

#include "browser/selection.h"

namespace vantor {

// True for the three printing commands (print cures, print informations, print the identifier
// list).
bool is_print_command(CommandCode command);

// Runs selection.command, a printing command, for the current group. WITH_NOTICE: application
// message 7 stays on the screen while the identifier list prints.
void run_print_command(bool with_notice);

// The print selection of selection.command (print cures or print informations): a chosen
// identifier prints its report, the first entry of several the report of all of them.
void pick_print_selection();

}  // namespace vantor
