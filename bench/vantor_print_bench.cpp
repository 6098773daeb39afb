// Vantor's cure reports on a large database, printed into a file, each beside the seek walk of the
// same identifiers' links measured in the same run.
//
// The database lies in the directory that BENCH_DB names, made beforehand with
//   build/bin/make-sample-db --large CURES_PER_GROUP DIR
// Its missing index files are created first, as at the program's start. The benchmarks use its
// group with two identifier types (BG2): one identifier with cure links, and 1,000 identifiers
// spread evenly over the group in identifier order. The printer is a file in a temporary
// directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/large_database.h"
#include "browser/detail/open_table.h"
#include "browser/print/report_pages.h"
#include "browser/print/reports.h"
#include "browser/selection.h"
#include "database/database.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/dos/printer.h"
#include "platform/engine/engine.h"

namespace {

constexpr std::string_view kGroup = "BG2";
constexpr std::string_view kLanguage = "EN";
constexpr std::size_t kReportIdentifiers = 1000;

struct BenchDatabase {
  engine::EngineContext ctx;
  std::string identifier;                // trimmed, with cure links
  std::vector<std::string> identifiers;  // trimmed, spread over the group
  long pairs = 0;
  long links = 0;
  std::filesystem::path printer;  // the file the reports go to
};

BenchDatabase* database = nullptr;

void choose_identifiers(BenchDatabase& bench) {
  {
    vantor::detail::OpenTable links(bench.ctx, db::kScd.code, db::kScdProductSymptomTag, kGroup, kLanguage);
    bench.links = engine::record_count(links.table());
    static_cast<void>(engine::table_top(links.table()));
    bench.identifier = db::trim_right(engine::field_get_string(links.field(1)));
  }
  vantor::detail::OpenTable pairs(bench.ctx, db::kPrdid.code, db::kPrdidPrimaryUniqueTag, kGroup, {});
  bench.pairs = engine::record_count(pairs.table());
  std::vector<std::string> primaries;
  vantor::detail::for_each_record(pairs.table(), [&] {
    primaries.emplace_back(db::trim_right(engine::field_get_string(pairs.field(1))));
  });
  const std::size_t step = std::max<std::size_t>(1, primaries.size() / kReportIdentifiers);
  for (std::size_t i = 0; i < primaries.size() && bench.identifiers.size() < kReportIdentifiers; i += step) {
    bench.identifiers.push_back(primaries[i]);
  }
}

// Prints one report into the printer file; the bytes printed.
template <typename Print>
std::size_t print_report(Print print) {
  std::optional<dos::Printer> printer = dos::Printer::open();
  if (!printer) return 0;
  {
    vantor::ReportPages pages(*printer, {"Group BG2", "Sat Dec 26 14:05 2026", "Footer"}, vantor::BodyKind::kReport);
    print(pages, vantor::ReportSource{database->ctx, kGroup, kLanguage});
  }
  static_cast<void>(printer->close());
  return static_cast<std::size_t>(std::filesystem::file_size(database->printer));
}

void BM_IdentifierCureReport(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = print_report([](vantor::ReportPages& pages, const vantor::ReportSource& source) {
      vantor::print_identifier_report(pages, source, vantor::RecordKind::kCure, database->identifier);
    });
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_AllIdentifiersCureReport(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = print_report([](vantor::ReportPages& pages, const vantor::ReportSource& source) {
      vantor::print_all_identifiers_report(pages, source, vantor::RecordKind::kCure, database->identifiers);
    });
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["per identifier"] =
      benchmark::Counter(static_cast<double>(database->identifiers.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the tables opened once, then for each identifier a seek to its own links and to
// those of each of its secondaries, walked while the PRODUCT_ID is theirs, reading the cure number.
long walk_links(const std::vector<std::string>& identifiers) {
  vantor::detail::OpenTable links(database->ctx, db::kScd.code, db::kScdProductSymptomTag, kGroup, kLanguage);
  vantor::detail::OpenTable pairs(database->ctx, db::kPrdid.code, db::kPrdidPrimaryTag, kGroup, {});
  engine::Field& product = links.field(1);
  engine::Field& cure = links.field(4);
  long visited = 0;
  const auto walk = [&](const std::string& key) {
    for (engine::ResultCode at = engine::table_seek(links.table(), key);
         vantor::detail::on_record(at, links.table()) && engine::field_get_string(product) == key;
         at = engine::table_skip(links.table(), 1)) {
      benchmark::DoNotOptimize(engine::field_get_string(cure));
      ++visited;
    }
  };
  for (const std::string& identifier : identifiers) {
    const std::string key = vantor::detail::identifier_key(identifier);
    walk(key);
    std::vector<std::string> secondaries;
    for (engine::ResultCode at = engine::table_seek(pairs.table(), key);
         vantor::detail::on_record(at, pairs.table()) && engine::field_get_string(pairs.field(1)) == key;
         at = engine::table_skip(pairs.table(), 1)) {
      secondaries.emplace_back(engine::field_get_string(pairs.field(2)));
    }
    for (const std::string& secondary : secondaries) walk(secondary);
  }
  return visited;
}

void BM_WalkIdentifierLinks(benchmark::State& state) {
  long visited = 0;
  for (auto _ : state) visited = walk_links({database->identifier});
  state.counters["links"] = static_cast<double>(visited);
}

void BM_WalkAllIdentifiersLinks(benchmark::State& state) {
  long visited = 0;
  for (auto _ : state) visited = walk_links(database->identifiers);
  state.counters["links"] = static_cast<double>(visited);
}

BENCHMARK(BM_IdentifierCureReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkIdentifierLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllIdentifiersCureReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAllIdentifiersLinks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::string> directory = bench::large_database_directory();
  if (!directory) return 2;
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("vantor-print-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(output);
  std::filesystem::current_path(*directory);
  BenchDatabase bench;
  database = &bench;
  bench.printer = output / "PRINTER.OUT";
  setenv("DOS_PRN", bench.printer.c_str(), 1);
  if (!db::db_start_making_indexes(bench.ctx, kLanguage)) return 2;
  choose_identifiers(bench);
  benchmark::AddCustomContext("identifier pairs of " + std::string(kGroup), std::to_string(bench.pairs));
  benchmark::AddCustomContext("links of " + std::string(kGroup), std::to_string(bench.links));
  benchmark::AddCustomContext("identifiers of the all-identifier report", std::to_string(bench.identifiers.size()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  static_cast<void>(db::db_close_all(bench.ctx));
  std::error_code ignored;
  std::filesystem::remove_all(output, ignored);
  return 0;
}
