// The field lists of two tables that records are copied between must agree field by field:
// names, types and widths (decimals with them). A copy between tables that differ would cut or
// misplace data, so a program compares them before any data moves.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/engine/engine.h"

namespace db {

// The first difference between the field lists FROM and TO, as a text for a message ("field 2:
// DESCR M 10 against DESCR C 10", "5 fields against 4"); nullopt when they agree.
std::optional<std::string> field_list_difference(std::span<const engine::FieldInfo> from,
                                                 std::span<const engine::FieldInfo> to);

}  // namespace db
