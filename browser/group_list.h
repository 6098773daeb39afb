// The product groups: the group list of the pick-list chain, read from BGS, and the lookup of a
// single /B group at start-up.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace vantor {

struct GroupListResult {
  std::size_t widest = 0;                   // length of the longest description appended
  std::optional<std::string> unknown_code;  // a group code that BGS does not hold
};

// Appends the product groups to the current UI list, sorted by description (letters without
// regard to case): text = the description, data = a std::string of the code, both without
// trailing blanks. Without group codes every BGS record gives an entry, in record order before the
// sort; with group codes, the first record per code whose stored code agrees with it in the first
// three characters (the end of a text counting as a character). The first code that no record
// matches stops the build and is returned.
GroupListResult list_product_groups(engine::EngineContext& ctx, std::span<const std::string> group_codes);

// The description of the group CODE (a /B code): among the groups that list_product_groups gives
// for that one code, the first whose code equals CODE without regard to case; nullopt when there
// is none (also when BGS holds no such group). The current UI list is left as it was.
std::optional<std::string> find_group_text(engine::EngineContext& ctx, const std::string& code);

}  // namespace vantor
