// stashwick: saves the local cures and informations of every product group of the database in the
// current directory into the local tables, before a central update replaces the main tables.
//
// Command line: no argument runs the save; "/V" (any argument whose second character is v or V)
// prints the version line; any other argument prints the usage line. Both end with status 0.
// Exit status of a run: 1 after a message of the program, the engine's code after an engine error,
// else 0, or 255 when a table could not be written back and closed at the end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/database.h"
#include "database/language_code.h"
#include "database/writer_lock.h"
#include "platform/dos/local_flag.h"
#include "platform/dos/program_name.h"
#include "platform/engine/engine.h"
#include "utilities/stashwick/save_passes.h"

namespace stashwick {
namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 4;
constexpr int kVersionPatch = 2;

[[noreturn]] void print_version() {
  std::printf("Stashwick V%d.%d.%d\n", kVersionMajor, kVersionMinor, kVersionPatch);
  std::exit(0);
}

[[noreturn]] void print_usage(const std::string& program_name) {
  std::printf("Usage: %s [/V]\n", program_name.c_str());
  std::exit(0);
}

// Only the second character of the first argument counts: /V, /v and /Verbose give the version
// line, everything else the usage line. The program does no work when given any argument.
void parse_arguments(int argc, char** argv) {
  const std::string program_name = dos::program_name(argc > 0 ? argv[0] : "");
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.size() >= 2 && argument[0] == '/' && (argument[1] == 'v' || argument[1] == 'V')) {
      print_version();
    }
    print_usage(program_name);
  }
}

}  // namespace
}  // namespace stashwick

int main(int argc, char** argv) {
  stashwick::parse_arguments(argc, argv);
  const db::WriterLock lock = db::take_writer_lock_or_exit();
  const int local_flag_state = dos::local_flag_state();
  static engine::EngineContext ctx;  // lives until the exit check or the end of the run
  db::db_start(ctx);
  const stashwick::SaveRun run{ctx, db::find_language_code(), local_flag_state};
  stashwick::save_local_data(run);
  return db::db_close_all(ctx) & 0xFF;
}
