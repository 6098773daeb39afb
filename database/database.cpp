/*
 * Thin wrappers over the engine; the two open settings are assigned after engine_init, so they
 * override whatever it set.
 */
#include "database/database.h"

namespace db {

void db_start(engine::EngineContext& ctx) {
  engine::engine_init(ctx);
  ctx.auto_index_open = false;
  ctx.read_only_open = true;
}

int db_close_all(engine::EngineContext& ctx) { return engine::table_close_all(ctx); }

}  // namespace db
