#include "database/missing_indexes.h"

#include <cstdio>
#include <string>

#include "database/database.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "database/writer_lock.h"
#include "platform/dos/file_names.h"

namespace db {
namespace {

// Creates the index file of one table under the table's own name. A table that cannot be opened
// gets none; the engine has shown the error and keeps it latched, so later opens fail at once.
// The engine builds index files only for tables opened for writing, so the table is opened so
// for this one step; it is only read, and closing it unchanged writes nothing back.
void create_index_file(engine::EngineContext& ctx, const IndexedFamily& indexed, std::string_view bg,
                       std::string_view lang) {
  const std::string name = table_name(indexed.family, bg, lang);
  const std::vector<engine::TagDefinition> tags = tag_definitions(indexed, bg, lang);
  const bool read_only = ctx.read_only_open;
  ctx.read_only_open = false;
  engine::Table* table = engine::table_open(ctx, name);
  ctx.read_only_open = read_only;
  if (table == nullptr) return;
  if (engine::Index* index = engine::index_create(*table, name, tags)) {
    static_cast<void>(engine::index_close(index));  // a failure stays latched in the context
  }
  static_cast<void>(engine::table_close(table));
}

}  // namespace

bool index_file_exists(std::string_view name) {
  const auto file_name = dos::find_file(std::string(name) + ".mdx");
  if (!file_name) return false;
  std::FILE* file = std::fopen(file_name->c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

void rebuild_missing_indexes(engine::EngineContext& ctx, std::string_view lang) {
  if (index_file_exists(table_name(kCategoryIndex.family, {}, lang))) return;
  create_index_file(ctx, kCategoryIndex, {}, lang);

  engine::Table* groups = engine::table_open(ctx, table_name(kBgs, {}, {}));
  if (groups == nullptr) return;
  engine::Field* code_field = engine::field_by_number(*groups, kBgsCodeField);
  if (code_field != nullptr) {
    for (engine::ResultCode at = engine::table_top(*groups);
         at == engine::ResultCode::kSuccess && !engine::table_eof(*groups);
         at = engine::table_skip(*groups, 1)) {
      // The code outlives the field buffer: the table stays put while the group is processed,
      // but a copy keeps that independent of the engine.
      const std::string bg(trim_right(engine::field_get_string(*code_field)));
      for (const IndexedFamily& indexed : kGroupIndexes) {
        if (!index_file_exists(table_name(indexed.family, bg, lang))) create_index_file(ctx, indexed, bg, lang);
      }
    }
  }
  static_cast<void>(engine::table_close(groups));
}

bool db_start_making_indexes(engine::EngineContext& ctx, std::string_view lang) {
  db_start(ctx);
  // Browsing needs no lock: it is taken only when there are index files to make.
  const bool nothing_to_make = index_file_exists(table_name(kCategoryIndex.family, {}, lang));
  const WriterLock lock = nothing_to_make ? WriterLock() : WriterLock::take();
  if (lock.refused()) {
    std::printf("%s\n", lock.message().c_str());
    return false;
  }
  std::fputs("Verifying/Making indexes; please wait ...", stdout);
  if (!nothing_to_make) rebuild_missing_indexes(ctx, lang);
  return true;
}

}  // namespace db
