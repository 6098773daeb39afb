// The edit menu of the edit cures and edit informations commands, and the two routes to a local
// record that it opens: the list of the group's local numbers, and the lists of the local records
// of one identifier, at the end of the pick-list chain.
#pragma once

namespace vantor {

// The edit menu for the current command; each entry sets the edit mode and runs its route, and
// the menu stays until Escape (the edit mode is none again afterwards).
void run_edit_menu();

// The local cures of the current identifier under the current symptom, in number order: 2 when
// an action changed data (the caller shows the list again), 1 after Escape, 3 when there is none.
int pick_cure_to_edit();

// The local informations of the current identifier, in number order: 2 when an edit or action
// changed data, 1 after Escape, 3 when there is none.
int pick_info_to_edit();

}  // namespace vantor
