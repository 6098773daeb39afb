// Table scans, appends and memo reads of the engine, each beside a baseline in the same run.
//
// The scan reads two fields of every record of a 1,000,000-record table in record order; the
// baseline reads the same file with plain sequential reads of 64 KiB. The appends and memo reads
// work on their own tables. All files live in one temporary directory made at the start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_context.h"
#include "platform/engine/engine.h"

namespace {

namespace fs = std::filesystem;

// Times whole passes over engine tables, and appends to new ones, against raw reads of the files
// beneath. The scan and memo tables are built by the first benchmark that asks for them, closed,
// and then opened by name in each pass, while the append benchmark makes a new table per
// iteration. File names are relative, so a table must be asked for before its file is opened: the
// first use of the context is what moves the process into the benchmark directory.
constexpr long kScanRecords = 1'000'000;
constexpr long kMemoRecords = 10'000;

using bench::kLinkFields;
const std::vector<engine::FieldInfo> kCureFields = {
    {"CURE_ID", 'C', 6, 0}, {"DESCR", 'M', 10, 0}, {"CHANGE_DAT", 'D', 8, 0}};

// The prefix counts only on the first call, which makes the directory and enters it; later calls
// get the same static context.
engine::EngineContext& context() {
  return bench::engine_context("engine-bench");
}

// Fills only PRODUCT_ID and CURE_ID; the other fields stay as record_blank leaves them. The table
// stays open for the caller to close.
void append_links(engine::Table& table, long count) {
  static_cast<void>(engine::record_append_start(table, 0));
  engine::Field* product = engine::field_by_number(table, 1);
  engine::Field* cure = engine::field_by_number(table, 4);
  for (long i = 0; i < count; ++i) {
    static_cast<void>(engine::record_blank(table));
    static_cast<void>(engine::field_assign_string(*product, "PRD-" + std::to_string(i % 5000)));
    // The modulus keeps the number within 100000 to 999999, exactly the six characters of CURE_ID;
    // row 900,000 starts again at 100000.
    static_cast<void>(engine::field_assign_string(*cure, std::to_string(100000 + i % 900000)));
    static_cast<void>(engine::record_append(table));
  }
}

// The scan table, written once.
const char* scan_table() {
  // Shared by the scan and its baseline, so whichever runs first builds the table, ahead of its
  // timed loop.
  static bool written = false;
  if (!written) {
    engine::Table* table = engine::table_create(context(), "SCAN", kLinkFields);
    append_links(*table, kScanRecords);
    static_cast<void>(engine::table_close(table));
    written = true;
  }
  return "SCAN";
}

void BM_PlainSequentialRead(benchmark::State& state) {
  const std::string path = std::string(scan_table()) + ".DBF";
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    long sum = 0;
    // One byte per block keeps the reads in use; n - 1 stays inside a short last block, and the
    // loop ends on 0 (end of file) or -1 (error).
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) sum += buffer[static_cast<std::size_t>(n - 1)];
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond);

void BM_ScanTwoFields(benchmark::State& state) {
  const char* name = scan_table();
  for (auto _ : state) {
    // Open and close are timed here, as they are in the baseline. The field pointers belong to
    // this opening of the table, so each pass fetches them again.
    engine::Table* table = engine::table_open(context(), name);
    engine::Field* product = engine::field_by_number(*table, 1);
    engine::Field* cure = engine::field_by_number(*table, 4);
    long sum = 0;
    for (auto rc = engine::table_top(*table); rc == engine::ResultCode::kSuccess;
         rc = engine::table_skip(*table, 1)) {
      // Index 4 is the first digit after "PRD-" and index 5 the last digit of the cure. Row 5003
      // holds PRD-3 and 105003, so it adds '3' + '3' = 102.
      sum += engine::field_get_string(*product)[4] + engine::field_get_string(*cure)[5];
    }
    static_cast<void>(engine::table_close(table));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_ScanTwoFields)->Unit(benchmark::kMillisecond);

void BM_Append(benchmark::State& state) {
  long made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Gives each iteration its own file: APP0, APP1 and so on. The count restarts when the library
    // calls the function again, after the earlier files were removed.
    const std::string name = "APP" + std::to_string(made++);
    engine::Table* table = engine::table_create(context(), name, kLinkFields);
    state.ResumeTiming();
    append_links(*table, state.range(0));
    // Closing is inside the measured time, so work the engine leaves until then counts towards the
    // appends.
    static_cast<void>(engine::table_close(table));
    state.PauseTiming();
    fs::remove(name + ".DBF");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Append)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The memo table: 10,000 cures of about 1.5 KiB each (four 512-byte blocks).
const char* memo_table() {
  static bool written = false;
  if (!written) {
    engine::Table* table = engine::table_create(context(), "MEMO", kCureFields);
    static_cast<void>(engine::record_append_start(*table, 0));
    std::string text;
    // 40 lines of 43 bytes make 1,720 bytes, more than three blocks (1,536), hence the fourth.
    for (int line = 0; line < 40; ++line) text += "A line of a cure text, as long as a line.\r\n";
    for (long i = 0; i < kMemoRecords; ++i) {
      static_cast<void>(engine::record_blank(*table));
      static_cast<void>(engine::field_assign_string(*engine::field_by_number(*table, 1), std::to_string(i)));
      static_cast<void>(engine::field_assign_memo(*engine::field_by_number(*table, 2), text));
      static_cast<void>(engine::record_append(*table));
    }
    static_cast<void>(engine::table_close(table));
    written = true;
  }
  return "MEMO";
}

void BM_PlainReadMemoFile(benchmark::State& state) {
  // The baseline reads the memo file alone, from end to end, without the records that refer to it.
  const std::string path = std::string(memo_table()) + ".DBT";
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    long sum = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) sum += buffer[0];
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMemoRecords);
}
BENCHMARK(BM_PlainReadMemoFile)->Unit(benchmark::kMillisecond);

void BM_MemoReads(benchmark::State& state) {
  const char* name = memo_table();
  for (auto _ : state) {
    engine::Table* table = engine::table_open(context(), name);
    engine::Field* descr = engine::field_by_number(*table, 2);
    std::size_t bytes = 0;
    for (auto rc = engine::table_top(*table); rc == engine::ResultCode::kSuccess;
         rc = engine::table_skip(*table, 1)) {
      bytes += engine::field_get_memo(*descr).size();
    }
    static_cast<void>(engine::table_close(table));
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kMemoRecords);
}
BENCHMARK(BM_MemoReads)->Unit(benchmark::kMillisecond);

}  // namespace
