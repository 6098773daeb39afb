// Fuzzes the .DBT reader: the input is the memo file of a fixed table with memo fields.
#include "platform/engine/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace engine;
  fuzz::enter_work_directory({"foreign/XBCUR.DBF"});
  fuzz::write_file("XBCUR.DBT", data, size);
  fuzz::SilentReporter reporter;
  EngineContext ctx;
  fuzz::start_context(ctx, reporter);
  if (Table* table = table_open(ctx, "XBCUR")) fuzz::read_every_record(*table);
  engine_free(ctx);
  return 0;
}
