// Flagwright: creates LOCAL.FLG, the marker of a database whose local symptom numbers already have
// four digits, in the current directory when it is not there yet. Uses no table.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/writer_lock.h"
#include "platform/dos/clock.h"
#include "platform/dos/file_attributes.h"
#include "platform/dos/local_flag.h"
#include "platform/dos/program_name.h"
#include "platform/dos/text_file.h"

namespace flagwright {
namespace {

std::string program_name;

[[noreturn]] void print_version() {
  std::printf("Flagwright V%d.%d.%d\n", 2, 4, 1);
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

int create_local_flag(int argc, char** argv) {
  parse_arguments(argc, argv);
  // LOCAL.FLG is part of the database beside it, so it is made only while no other program
  // writes that database. A directory without BGS.DBF has no lock to take.
  const db::WriterLock lock = db::take_writer_lock_or_exit();
  if (dos::local_flag_state() == dos::kLocalFlagPresent) return 0;

  // A new file, never made through a link.
  auto flag = dos::TextFile::create_new(dos::kLocalFlagFile);
  if (!flag) {
    std::printf("Can not open LOCAL.FLG file (%s)\n", std::strerror(errno));
    return 1;
  }
  const dos::DosDate today = dos::current_date();
  char line[64];
  std::snprintf(line, sizeof line, "LOCAL.FLG file created %4.4d-%2.2d-%2.2d\n", today.year,
                today.month, today.day);
  // Only the file's existence counts, so a line that could not be written changes nothing.
  static_cast<void>(flag->write(line));
  static_cast<void>(flag->close());

  if (!dos::set_read_only(dos::kLocalFlagFile)) std::perror("LOCAL.FLG file not found\n");
  return 0;
}

}  // namespace
}  // namespace flagwright

int main(int argc, char** argv) { return flagwright::create_local_flag(argc, argv); }
