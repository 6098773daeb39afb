/*
 * Holds a tagged table open for the life of one object and looks up its fields and tags. Each
 * lookup runs the engine's exit check before following the pointer it got, so a failed one never
 * reaches the dereference. The name parts are kept as own strings because later tag lookups build
 * names from them.
 */
#include "browser/detail/open_table.h"

#include "database/layout.h"

namespace vantor::detail {

OpenTable::OpenTable(engine::EngineContext& ctx, std::string_view family, std::string_view tag,
                     std::string_view part1, std::string_view part2)
    : ctx_(ctx),
      part1_(part1),
      part2_(part2),
      opened_(db::open_table_tagged(ctx, family, tag, part1, part2)) {}

OpenTable::~OpenTable() {
  // A close that fails latches the engine's error, which the next exit check reports.
  static_cast<void>(engine::index_close(opened_.index));
  static_cast<void>(engine::table_close(opened_.table));
}

engine::Field& OpenTable::field(int number) {
  engine::Field* found = engine::field_by_number(*opened_.table, number);
  engine::error_exit_check(ctx_);
  return *found;
}

engine::Field& OpenTable::field(std::string_view name) {
  engine::Field* found = engine::field_by_name(*opened_.table, name);
  engine::error_exit_check(ctx_);
  return *found;
}

engine::Tag& OpenTable::find_tag(std::string_view tag) {
  engine::Tag* found = engine::tag_find(*opened_.table, db::table_name(tag, part1_, part2_));
  engine::error_exit_check(ctx_);
  return *found;
}

// A seek that ends in kAfter counts only while the table is not at its end, since no greater key
// may exist.
bool on_record(engine::ResultCode moved, const engine::Table& table) {
  return (moved == engine::ResultCode::kSuccess || moved == engine::ResultCode::kAfter) &&
         !engine::table_eof(table);
}

// Cuts a longer identifier and pads a shorter one: AB becomes AB and 18 blanks.
std::string identifier_key(std::string_view identifier) {
  std::string key(identifier.substr(0, db::kIdentifierWidth));
  key.resize(db::kIdentifierWidth, ' ');
  return key;
}

}  // namespace vantor::detail
