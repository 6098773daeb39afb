// Fuzzes the .MDX reader: the input is the index file of a fixed table; every tag is walked both
// ways and sought.
#include <string>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace engine;
  fuzz::enter_work_directory({"foreign/XBPRD.DBF"});
  fuzz::write_file("XBPRD.MDX", data, size);
  fuzz::SilentReporter reporter;
  EngineContext ctx;
  fuzz::start_context(ctx, reporter);
  Table* table = table_open(ctx, "XBPRD");
  Index* index = table != nullptr ? index_open(*table, "") : nullptr;
  if (index != nullptr) {
    for (const auto& tag : index->tags()) {
      // Walks on the tag itself (no record reads), bounded in case a damaged tree repeats.
      detail::TagEntry entry;
      long steps = 0;
      for (ResultCode r = tag->first(entry); r == ResultCode::kSuccess && steps < 20000;
           r = tag->next(entry, entry)) {
        ++steps;
      }
      for (ResultCode r = tag->last(entry); r == ResultCode::kSuccess && steps > 0;
           r = tag->prev(entry, entry)) {
        --steps;
      }
      if (tag_select(*table, tag.get()) != ResultCode::kSuccess) break;
      for (const char* key : {"", "PRD", "PRD-00", "\x8e", "zzzz"}) {
        static_cast<void>(table_seek(*table, key));
        static_cast<void>(table_skip(*table, 1));
      }
    }
  }
  engine_free(ctx);
  return 0;
}
