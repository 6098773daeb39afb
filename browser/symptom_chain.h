// The last links of the pick-list chain: the categories and symptoms of the current identifier,
// and the two views that end the chain, the cures of the chosen symptom and the informations of
// the identifier, both in the record viewer. From the symptom list of the cure view and from
// either viewer, Tab switches once to the other view (selection.other_view_open marks it).
#pragma once

namespace vantor {

// The category list of the current identifier; a chosen category leads to its symptom list.
void pick_category();

// The informations of the current identifier in the record viewer, or message 0x0e when it has
// none.
void show_info_texts();

}  // namespace vantor
