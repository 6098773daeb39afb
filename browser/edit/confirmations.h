// The questions the edit flows ask before they store or delete anything, and the Shift F5 key of
// the multi-select identifier lists. Every question answers 1 for yes and 0 otherwise: no, a
// question left with Escape, and one that cannot be shown all count as no.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// After a new cure is stored: add a restriction to it? (a small form, "No" first)
int ask_add_restriction();
// Before a text, restriction, symptom or product identifier is stored (a small form, "Yes" first).
int confirm_action();

// Yes/no boxes centred on the screen, naming the record; the copy questions name the copy
// target (selection.target_id as stored).
int confirm_info_delete(std::string_view number);
int confirm_info_copy(std::string_view number);
int confirm_cure_delete(std::string_view number, const std::optional<std::string>& restriction);
int confirm_cure_copy(std::string_view number, const std::optional<std::string>& restriction);
int confirm_restriction_delete(std::string_view number);

// The hot-key procedure of Shift F5 in the multi-select lists: queues F5 and then Down, so the
// entry under the cursor changes its mark and the cursor moves on to the next one.
void mark_and_advance();

}  // namespace vantor
