/*
 * Opens a table, then its index file, then selects one tag, checking for an engine error after
 * each of the first three calls so that no later call works on a failed result.
 */
#include "database/table_access.h"

#include "database/layout.h"

namespace db {

TaggedTable open_table_tagged(engine::EngineContext& ctx, std::string_view family_prefix,
                              std::string_view tag_prefix, std::string_view part1,
                              std::string_view part2) {
  TaggedTable opened;
  opened.table = engine::table_open(ctx, table_name(family_prefix, part1, part2));
  engine::error_exit_check(ctx);
  opened.index = engine::index_open(*opened.table, {});
  engine::error_exit_check(ctx);
  // The tag takes the table's parts but its own prefix: "SYS" with "TV" and "EN" looks for
  // SYSTVEN.
  engine::Tag* tag = engine::tag_find(*opened.table, table_name(tag_prefix, part1, part2));
  engine::error_exit_check(ctx);
  // Selecting a tag that was found cannot fail.
  static_cast<void>(engine::tag_select(*opened.table, tag));
  return opened;
}

}  // namespace db
