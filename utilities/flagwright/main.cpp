// Flagwright: creates LOCAL.FLG, the marker of a database whose local symptom numbers already have
// four digits, in the current directory when it is not there yet. Uses no table.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/writer_lock.h"
#include "platform/dos/clock.h"
#include "platform/dos/file_attributes.h"
#include "platform/dos/local_flag.h"
#include "platform/dos/version_or_usage.h"
#include "platform/dos/text_file.h"

namespace flagwright {
namespace {

int create_local_flag(int argc, char** argv) {
  dos::exit_on_any_argument(argc, argv, "Flagwright V2.4.1");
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
