// Restorix: brings the local records saved before a central update back into the main tables,
// and writes the export file.
#include <span>

#include "database/writer_lock.h"
#include "platform/engine/engine.h"
#include "utilities/restorix/arguments.h"
#include "utilities/restorix/restorix_run.h"

int main(int argc, char** argv) {
  const restorix::Arguments arguments =
      restorix::parse_arguments(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
  switch (arguments.action) {
    case restorix::Action::kVersion:
      restorix::print_version();
      return 0;
    case restorix::Action::kUsage:
      restorix::print_usage(arguments.program_name);
      return 0;
    case restorix::Action::kRun:
      break;
  }
  const db::WriterLock lock = db::take_writer_lock_or_exit();
  static engine::EngineContext ctx;
  return restorix::run_restorix(ctx, arguments.export_drive);
}
