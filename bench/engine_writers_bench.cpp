// What the writers of Vantor ask of the engine on a large link table, beside one seek of the same
// table in the same run: an append followed by index_rebuild, and a deletion followed by
// table_pack, with the four tags open; and, for the cost they avoid, a rebuild from scratch.
//
// The link table of group BG1 (SCDBG1EN, with its index file) of the database that BENCH_DB names
// is copied into the benchmark's own directory first, so the database itself is never changed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_context.h"
#include "bench/large_database.h"
#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTable = "SCDBG1EN";

// The copied link table, open with its index file, and identifiers taken from its records.
struct LinkTable {
  engine::Table* table = nullptr;
  engine::Index* index = nullptr;
  std::vector<std::string> identifiers;
};

LinkTable* link_table() {
  static LinkTable* opened = [] () -> LinkTable* {
    const auto directory = bench::large_database_directory();
    if (!directory) return nullptr;
    engine::EngineContext& ctx = bench::engine_context("engine-writers-bench");
    for (const char* extension : {".DBF", ".MDX"}) {
      fs::copy_file(fs::path(*directory) / (std::string(kTable) + extension),
                    std::string(kTable) + extension, fs::copy_options::overwrite_existing);
    }
    static LinkTable link;
    link.table = engine::table_open(ctx, kTable);
    link.index = link.table != nullptr ? engine::index_open(*link.table, "") : nullptr;
    if (link.index == nullptr) return nullptr;
    // Every 997th record's identifier.
    for (engine::ResultCode r = engine::table_top(*link.table); r == engine::ResultCode::kSuccess;
         r = engine::table_skip(*link.table, 997)) {
      link.identifiers.emplace_back(
          engine::field_get_string(*engine::field_by_name(*link.table, "PRODUCT_ID")));
    }
    static_cast<void>(engine::tag_select(*link.table, link.index->tags()[0].get()));
    return &link;
  }();
  return opened;
}

LinkTable* ready(benchmark::State& state) {
  LinkTable* link = link_table();
  if (link == nullptr) state.SkipWithError("BENCH_DB must name a database made by make-sample-db --large");
  return link;
}

// Baseline: one seek of an identifier on the identifier, category and symptom tag.
void BM_SeekLink(benchmark::State& state) {
  LinkTable* link = ready(state);
  if (link == nullptr) return;
  std::mt19937 random(1);
  for (auto _ : state) {
    const std::string& id = link->identifiers[random() % link->identifiers.size()];
    benchmark::DoNotOptimize(engine::table_seek(*link->table, id));
  }
}
BENCHMARK(BM_SeekLink)->Unit(benchmark::kMicrosecond);

// A new link for an identifier, then the index file made current as the writers ask.
void BM_AppendThenIndexRebuild(benchmark::State& state) {
  LinkTable* link = ready(state);
  if (link == nullptr) return;
  std::mt19937 random(2);
  engine::Table& table = *link->table;
  for (auto _ : state) {
    const std::string& id = link->identifiers[random() % link->identifiers.size()];
    engine::record_blank(table);
    engine::field_assign_string(*engine::field_by_name(table, "PRODUCT_ID"), id);
    engine::field_assign_string(*engine::field_by_name(table, "CAT_ID"), "1");
    engine::field_assign_string(*engine::field_by_name(table, "SYMPTOM_ID"), "0100");
    engine::field_assign_string(*engine::field_by_name(table, "CURE_ID"),
                                std::to_string(900000 + random() % 99999));
    engine::record_append(table);
    if (engine::index_rebuild(*link->index) != engine::ResultCode::kSuccess) {
      state.SkipWithError("index_rebuild failed");
    }
  }
}
BENCHMARK(BM_AppendThenIndexRebuild)->Unit(benchmark::kMillisecond);

// One identifier's first link deleted, then the table packed as the writers do after a delete.
void BM_DeleteThenPack(benchmark::State& state) {
  LinkTable* link = ready(state);
  if (link == nullptr) return;
  std::mt19937 random(3);
  engine::Table& table = *link->table;
  for (auto _ : state) {
    const std::string& id = link->identifiers[random() % link->identifiers.size()];
    static_cast<void>(engine::tag_select(table, link->index->tags()[0].get()));
    if (engine::table_seek(table, id) != engine::ResultCode::kSuccess) continue;
    engine::record_delete(table);
    if (engine::table_pack(table) != engine::ResultCode::kSuccess) {
      state.SkipWithError("table_pack failed");
    }
  }
  state.counters["records"] = static_cast<double>(engine::record_count(table));
}
BENCHMARK(BM_DeleteThenPack)->Unit(benchmark::kMillisecond);

// A writer's whole call as Vantor makes it: the table and its index file opened, one identifier's
// first link deleted, the table packed, everything closed.
void BM_OpenDeletePackClose(benchmark::State& state) {
  LinkTable* link = ready(state);
  if (link == nullptr) return;
  engine::EngineContext& ctx = bench::engine_context("engine-writers-bench");
  engine::table_close(link->table);
  std::mt19937 random(4);
  for (auto _ : state) {
    const std::string& id = link->identifiers[random() % link->identifiers.size()];
    engine::Table* table = engine::table_open(ctx, kTable);
    engine::Index* index = engine::index_open(*table, "");
    static_cast<void>(engine::tag_select(*table, index->tags()[0].get()));
    if (engine::table_seek(*table, id) == engine::ResultCode::kSuccess) {
      engine::record_delete(*table);
      if (engine::table_pack(*table) != engine::ResultCode::kSuccess) {
        state.SkipWithError("table_pack failed");
      }
    }
    engine::table_close(table);
  }
  link->table = engine::table_open(ctx, kTable);
  link->index = engine::index_open(*link->table, "");
}
BENCHMARK(BM_OpenDeletePackClose)->Unit(benchmark::kMillisecond);

// What each of the two cost when every one rebuilt the four tags from the records.
void BM_RebuildFromScratch(benchmark::State& state) {
  LinkTable* link = ready(state);
  if (link == nullptr) return;
  for (auto _ : state) {
    if (link->index->rebuild() != engine::ResultCode::kSuccess) {
      state.SkipWithError("rebuild failed");
    }
  }
}
BENCHMARK(BM_RebuildFromScratch)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
