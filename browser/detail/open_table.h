// A table opened with its own index file and one selected tag for the time of one list build,
// collection or write: the index file and then the table are closed when the object goes (a
// changed record is written back then). Every open and tag lookup that fails ends the program
// through the engine's exit check (after the engine's error display), so a constructed object
// always holds an open table.
#pragma once

#include <string>
#include <string_view>

#include "database/table_access.h"
#include "platform/engine/engine.h"

namespace vantor::detail {

class OpenTable {
 public:
  // Opens FAMILY + PART1 + PART2 and selects the tag TAG + PART1 + PART2 (an empty part left out).
  OpenTable(engine::EngineContext& ctx, std::string_view family, std::string_view tag,
            std::string_view part1, std::string_view part2);
  ~OpenTable();
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;

  engine::Table& table() { return *opened_.table; }
  engine::Index& index() { return *opened_.index; }
  // The n-th field (from 1); a table with fewer fields ends the program through the exit check.
  engine::Field& field(int number);
  // The field named NAME; a table without it ends the program through the exit check.
  engine::Field& field(std::string_view name);
  // Finds the tag TAG + the table's parts; a missing tag ends the program through the exit check.
  engine::Tag& find_tag(std::string_view tag);

 private:
  engine::EngineContext& ctx_;
  std::string part1_;
  std::string part2_;
  db::TaggedTable opened_;
};

// True while a walk stands on a record: the last move (a top, a skip, or a seek that found its key
// or stopped on the next greater one) did not run past the end or fail.
bool on_record(engine::ResultCode moved, const engine::Table& table);

// Calls VISIT for every record in the order of the selected tag, from the first to the last.
template <typename Visit>
void for_each_record(engine::Table& table, Visit visit) {
  for (engine::ResultCode at = engine::table_top(table); on_record(at, table);
       at = engine::table_skip(table, 1)) {
    visit();
  }
}

// An identifier at the 20 characters of the identifier fields, as the keys on them hold it.
std::string identifier_key(std::string_view identifier);

}  // namespace vantor::detail
