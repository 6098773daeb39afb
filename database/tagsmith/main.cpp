// Tagsmith: creates the missing index files of the database in the current directory from the tag
// table. When the category index file of the language exists, nothing is created. Index files a
// killed writer left being written are made current first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/console_progress.h"
#include "database/database.h"
#include "database/language_code.h"
#include "database/missing_indexes.h"
#include "database/writer_lock.h"
#include "platform/dos/program_name.h"
#include "platform/engine/engine.h"

namespace tagsmith {
namespace {

constexpr char kMakingIndexes[] = "Making indexes ...";

std::string program_name;

[[noreturn]] void print_version() {
  std::printf("Tagsmith V%d.%d.%d\n", 1, 0, 1);
  std::exit(0);
}

[[noreturn]] void print_usage() {
  std::printf("Usage: %s [/V]\n", program_name.c_str());
  std::exit(0);
}

// Any argument ends the program: one starting with /v or /V through the version line, any other
// through the usage line.
void parse_arguments(int argc, char** argv) {
  program_name = dos::program_name(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '/') print_usage();
    if (argument[1] == 'v' || argument[1] == 'V') print_version();
    print_usage();
  }
}

// The run's exit status: 0, or after an engine error (which the engine has shown) the low byte of
// its code, or 1 when a file could not be made for another reason (after its message), so that a
// run that left index files missing does not look like success.
int make_indexes(int argc, char** argv) {
  parse_arguments(argc, argv);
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
