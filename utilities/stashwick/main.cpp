// stashwick: saves the local cures and informations of every product group of the database in the
// current directory into the local tables, before a central update replaces the main tables.
//
// Command line: no argument runs the save; "/V" (any argument whose second character is v or V)
// prints the version line; any other argument prints the usage line. Both end with status 0.
// Exit status of a run: 1 after a message of the program, the engine's code after an engine error,
// else 0, or 255 when a table could not be written back and closed at the end.
#include "database/database.h"
#include "database/language_code.h"
#include "database/writer_lock.h"
#include "platform/dos/local_flag.h"
#include "platform/dos/version_or_usage.h"
#include "platform/engine/engine.h"
#include "utilities/stashwick/save_passes.h"

int main(int argc, char** argv) {
  dos::exit_on_any_argument(argc, argv, "Stashwick V2.4.2");
  const db::WriterLock lock = db::take_writer_lock_or_exit();
  const int local_flag_state = dos::local_flag_state();
  static engine::EngineContext ctx;  // lives until the exit check or the end of the run
  db::db_start(ctx);
  const stashwick::SaveRun run{ctx, db::find_language_code(), local_flag_state};
  stashwick::save_local_data(run);
  return db::db_close_all(ctx) & 0xFF;
}
