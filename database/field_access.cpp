/*
 * Turns the engine's nullable field lookups into references and field contents into strings the
 * caller owns; the text readers are built on the checked lookups.
 */
#include "database/field_access.h"

namespace db {

engine::Field& checked_field(engine::EngineContext& ctx, engine::Table& table, int number) {
  engine::Field* field = engine::field_by_number(table, number);
  // Must stand between lookup and dereference: a failed lookup ends the program here, so no null
  // pointer is dereferenced below.
  engine::error_exit_check(ctx);
  return *field;
}

engine::Field& checked_field(engine::EngineContext& ctx, engine::Table& table,
                             std::string_view name) {
  engine::Field* field = engine::field_by_name(table, name);
  engine::error_exit_check(ctx);
  return *field;
}

std::string field_text(engine::EngineContext& ctx, engine::Table& table, int number) {
  return std::string(engine::field_get_string(checked_field(ctx, table, number)));
}

std::string field_text(engine::EngineContext& ctx, engine::Table& table, std::string_view name) {
  return std::string(engine::field_get_string(checked_field(ctx, table, name)));
}

}  // namespace db
