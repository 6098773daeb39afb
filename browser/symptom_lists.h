// The category and symptom lists of the pick-list chain, the new-symptom field and the symptom
// edits. Each builder appends to the current UI list (the caller starts it empty, keeping the order
// of insertion, and frees it). A category entry has the category's description without trailing
// white space as text and a std::string copy of CAT_ID as stored (3 characters) as data; a symptom
// entry the symptom's description and SYMPTOM_ID as stored (4 characters). Builders with a result
// return the length of the widest text they appended, 0 when none.
//
// The lists of an identifier walk its links (SCD<bg><lang>) once for the primary identifier (as
// stored) and then, unless SECONDARY is empty, once for the secondary (trimmed); entries of the
// second pass that the first did not give follow in the order met. A link counts only when its
// cure is in CUR<bg><lang>, is local for kEdit, and is not dated before the selection date; each
// category or symptom is listed once. A category that CAT<lang> lacks gets a blank description.
//
// Every table is opened with its index file and tag and closed again before the builder returns;
// a missing table, index file or tag ends the program through the engine's exit check.
#pragma once

#include <string_view>

#include "browser/list_notices.h"
#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

// Every category of the language, in CAT_ID order.
int list_categories(engine::EngineContext& ctx, std::string_view lang);

// The symptoms of one category (CATEGORY_ID as stored), in the order of their descriptions.
int list_category_symptoms(engine::EngineContext& ctx, std::string_view bg,
                           std::string_view category_id, std::string_view lang);

// The categories under which the identifier has cures to view (kView) or local cures (kEdit).
void list_identifier_categories(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                                std::string_view primary, std::string_view secondary,
                                std::string_view lang);

// The categories that hold local symptoms (numbers from 9000), in CAT_ID order.
void list_local_symptom_categories(engine::EngineContext& ctx, std::string_view bg,
                                   std::string_view lang);

// The symptoms of the category under which the identifier has cures to view (kView) or local
// cures (kEdit). A symptom that a counted link names and SYM<bg><lang> lacks is reported on the
// console through NOTICES (on the primary pass with a line that names it, then a key wait; on the
// secondary pass with a short line) and left out.
int list_identifier_symptoms(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                             std::string_view primary, std::string_view secondary,
                             std::string_view category_id, std::string_view lang,
                             ListNotices& notices);

// The local symptoms (numbers from 9000) of the category, in SYMPTOM_ID order.
int list_local_symptoms(engine::EngineContext& ctx, std::string_view bg, std::string_view lang,
                        std::string_view category_id);

}  // namespace vantor
