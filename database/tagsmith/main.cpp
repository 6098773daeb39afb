// Tagsmith: creates the missing index files of the database in the current directory from the tag
// table. When the category index file of the language exists, nothing is created. Index files a
// killed writer left being written are made current first.
#include <cstdio>
#include <string>

#include "database/console_progress.h"
#include "database/database.h"
#include "database/language_code.h"
#include "database/missing_indexes.h"
#include "database/writer_lock.h"
#include "platform/dos/version_or_usage.h"
#include "platform/engine/engine.h"

namespace tagsmith {
namespace {

constexpr char kMakingIndexes[] = "Making indexes ...";

// The run's exit status: 0, or after an engine error (which the engine has shown) the low byte of
// its code, or 1 when a file could not be made for another reason (after its message), so that a
// run that left index files missing does not look like success.
int make_indexes(int argc, char** argv) {
  dos::exit_on_any_argument(argc, argv, "Tagsmith V1.0.1");
  const db::WriterLock lock = db::take_writer_lock_or_exit();
  db::ConsoleProgress progress;
  progress.write(kMakingIndexes);

  static engine::EngineContext ctx;
  db::db_start(ctx);
  const std::string lang = db::find_language_code();
  const bool complete = db::make_marked_indexes_current(ctx) && db::rebuild_missing_indexes(ctx, lang);
  static_cast<void>(db::db_close_all(ctx));  // a failed close is latched in the context

  progress.erase(static_cast<int>(sizeof kMakingIndexes - 1));
  std::fputs("Indexes made.\n", stdout);
  const int status = engine::exit_status(engine::error_code(ctx));
  return status == 0 && !complete ? 1 : status;
}

}  // namespace
}  // namespace tagsmith

int main(int argc, char** argv) { return tagsmith::make_indexes(argc, argv); }
