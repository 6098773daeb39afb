// Fields of an open table by number or name, for the passes that read and write records by
// field position; a table that lacks the field ends the program through the engine's exit check.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace db {

// The n-th field of the table (from 1).
engine::Field& checked_field(engine::EngineContext& ctx, engine::Table& table, int number);
// The field of that name.
engine::Field& checked_field(engine::EngineContext& ctx, engine::Table& table,
                             std::string_view name);

// A copy of the current record's stored text of the field, at its full width.
std::string field_text(engine::EngineContext& ctx, engine::Table& table, int number);
std::string field_text(engine::EngineContext& ctx, engine::Table& table, std::string_view name);

}  // namespace db
