// The editing commands of the main menu and the product-group list: edit cures, edit
// informations, edit symptoms, add a product identifier.
#pragma once

#include "browser/selection.h"

namespace vantor {

// True for the four editing commands.
bool is_edit_command(CommandCode command);

// Runs an editing command for the current group: the edit menu for cures and informations, the
// categories with local symptoms for the symptom edits, the identifier entry.
void run_edit_command(CommandCode command);

}  // namespace vantor
