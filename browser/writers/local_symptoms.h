// The site's own symptoms and symptom changes in SYM<bg><lang>: a new local symptom (numbers 9000
// to 9999 within its category), a symptom's text corrected, and one symptom merged into another of
// the same category. Every cure linked to a changed symptom gets CHANGE_DAT today and, when its
// EXP_STATUS is blank, "S", and the identifiers of its links are stamped. Categories and symptom
// numbers are taken as stored (CAT_ID 3 characters, SYMPTOM_ID 4).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/writers/writer_context.h"

namespace vantor {

// Appends a local symptom with TEXT to CATEGORY under the next free number: 9000 when the category
// lacks it, else one more than the highest from 9000 on (older three-digit numbers do not count).
// Returns the new SYMPTOM_ID; nullopt when refused and nothing was appended: the category holds
// 9999 (the console line "\n\nToo many symptoms added!\n\n"), or another program holds the
// database.
std::optional<std::string> add_local_symptom(const WriterContext& w, std::string_view bg,
                                             std::string_view lang, std::string_view category,
                                             std::string_view text);

// Replaces the text of the symptom CATEGORY + SYMPTOM and marks every cure linked to it. A symptom
// that SYM lacks: "Seekval %s not found in SYM%s%s" and nothing changes.
void edit_symptom_text(const WriterContext& w, std::string_view bg, std::string_view lang,
                       std::string_view category, std::string_view symptom,
                       std::string_view text);

// Moves every link of symptom GOING to symptom TARGET of the same category, marks the moved
// cures, and deletes GOING from SYM (packing it). The caller never passes the same symptom twice.
// A merge cut off anywhere is finished by the next write or start (see pending_change).
void merge_symptoms(const WriterContext& w, std::string_view bg, std::string_view lang,
                    std::string_view category, std::string_view going,
                    std::string_view target);

}  // namespace vantor
