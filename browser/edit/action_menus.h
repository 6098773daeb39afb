// The action menus of a chosen local cure or information: what the current edit mode allows for
// it (view its text, copy it to the copy target, delete it, delete or edit a cure's restriction,
// edit a cure's text), the text view and the restriction input.
#pragma once

#include <optional>
#include <string>

#include "browser/selection.h"

namespace vantor {

// The cure menu of the current edit mode for the cure NUMBER with its TEXT and RESTRICTION (absent
// when it has none). A deletion takes the cure's symptom too once no link uses it. Returns 2 once
// an action changed data, 1 when the user left with Escape.
int run_cure_action_menu(const std::string& number, const std::string& text,
                         const std::optional<std::string>& restriction);

// The information menu of the current edit mode (view and copy, or view and delete); 1 or 2 as
// the cure menu.
int run_info_action_menu(const std::string& number, const std::string& text);

// Shows the record's text in the editor without letting it change.
void show_record_text(RecordKind kind, const std::string& number, const std::string& text);

// The restriction input of the cure NUMBER, starting with its current RESTRICTION: a first
// restriction is stored at once, a changed one after a confirmation. 2 when one was stored, else 1.
int enter_restriction(const std::string& number, const std::optional<std::string>& restriction);

}  // namespace vantor
