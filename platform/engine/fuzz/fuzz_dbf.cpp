// Fuzzes the .DBF reader: the input is a table file, opened read-only and read record by record.
#include "platform/engine/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace engine;
  fuzz::enter_work_directory({});
  fuzz::write_file("FUZZ.DBF", data, size);
  fuzz::SilentReporter reporter;
  EngineContext ctx;
  fuzz::start_context(ctx, reporter);
  if (Table* table = table_open(ctx, "FUZZ")) {
    fuzz::read_every_record(*table);
    static_cast<void>(table_skip(*table, -3));
    static_cast<void>(table_bottom(*table));
  }
  engine_free(ctx);
  return 0;
}
