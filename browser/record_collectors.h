// The record collectors: the cures that the current identifier has under one symptom, and the
// informations of the current identifier, as the record viewer pages through them and the action
// menus offer them. At most kMaxViewRecords records are collected; when the last place is filled,
// NOTICES tells the user (record_limit_reached) and the collection ends there. The records come
// in the order of the link tag, those of the primary identifier first, then those of the secondary
// (unless SECONDARY is empty); a record linked to both comes twice. A link counts only when its
// record is in the record table, is local for kEdit, and is not dated before the selection date.
//
// Every table is opened with its index file and tag and closed again before the collector returns;
// a missing table, index file or tag ends the program through the engine's exit check.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/list_notices.h"
#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

inline constexpr std::size_t kMaxViewRecords = 40;

// One collected record. The caller's vector owns the texts.
struct ViewRecord {
  std::string text;       // the memo text, all of it
  std::string number;     // CURE_ID or INFO_ID as the link stores it (6 characters)
  std::string reference;  // the link's reference text as stored (SCD field 6, IND field 4)
  std::optional<std::string> restriction;  // cures: DESCR of the cure's first RST row, as stored
};

// The cures linked to PRIMARY (as stored) and SECONDARY (trimmed; may be empty) under the symptom
// CATEGORY_ID + SYMPTOM_ID (both as stored), with their restrictions.
std::vector<ViewRecord> collect_symptom_cures(engine::EngineContext& ctx, ListKind kind,
                                              std::string_view bg, std::string_view primary,
                                              std::string_view secondary,
                                              std::string_view category_id,
                                              std::string_view symptom_id, std::string_view lang,
                                              ListNotices& notices);

// The informations linked to PRIMARY (as stored) and SECONDARY (trimmed; may be empty).
std::vector<ViewRecord> collect_identifier_infos(engine::EngineContext& ctx, ListKind kind,
                                                 std::string_view bg, std::string_view primary,
                                                 std::string_view secondary, std::string_view lang,
                                                 ListNotices& notices);

}  // namespace vantor
