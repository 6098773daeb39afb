// New local cures, informations and symptoms, and the two text editors, which also edit the
// texts of existing local records. A new cure starts from the new-symptom field of a category: a
// text the category holds gives its symptom, a new one becomes a local symptom after a
// confirmation; then the cure editor, and a restriction when the user wants one.
#pragma once

#include <optional>
#include <string>

namespace vantor {

// The new-symptom field of the current category; each accepted text leads to one new cure, and
// the field stays until Escape. Returns the field's ending flag.
unsigned enter_new_symptom();

// The cure editor. NUMBER absent: a new cure of the current identifier, category and symptom,
// whose number NUMBER receives; otherwise the existing cure NUMBER, starting from TEXT. The typed
// text is hard-wrapped before it is stored. 2 when a text was stored, else 1.
int edit_cure_text(std::optional<std::string>& number, const std::string& text);

// The information editor: a new information of the current identifier (NUMBER absent, stored
// after a confirmation) or the existing information NUMBER. 2 when a text was stored, else 1.
int edit_info_text(const std::optional<std::string>& number, const std::string& text);

}  // namespace vantor
