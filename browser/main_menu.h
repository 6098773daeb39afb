// The main menu, through which the user sets the selection date, picks the cure view or the
// information view, or prints (unless /P switched printing off), and the loading of a group's identifier labels that every command starts with.
#pragma once

namespace vantor {

// Shows the main menu until the user leaves it with Escape. Each chosen entry runs to its end
// inside the menu: its command is current meanwhile and the menu comes back afterwards.
void run_main_menu();

// Loads the labels of the current group's identifier types into the selection (primary_label,
// secondary_label, id_type_count). A group without the primary type gets an empty primary label.
void load_identifier_labels();
// Drops the labels again.
void free_identifier_labels();

}  // namespace vantor
