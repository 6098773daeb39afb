// The symptom menu of the edit symptoms command, for the symptom chosen in the pick-list chain
// (selection.category_id, symptom_id and symptom_text): "Edit Symptom" replaces the symptom's
// text, "Merge Symptoms" moves every cure of the symptom to another symptom of its category and
// removes it.
#pragma once

namespace vantor {

// Runs the menu; 2 after a change (the caller rebuilds its symptom list), 1 when the user left
// with Escape or nothing was changed. The menu ends after the first completed action, a declined
// confirmation, a merge list left with Escape or without other symptoms, or the symptom itself
// chosen as the target; Escape in the text field and a declined merge question keep the user in
// place.
int run_symptom_menu();

}  // namespace vantor
