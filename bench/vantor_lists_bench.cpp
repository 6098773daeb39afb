// Vantor's list builders and record collectors on a large database, each beside one ordered walk
// of the tag it reads, measured in the same run.
//
// The database lies in the directory that BENCH_DB names, made beforehand with
//   build/bin/make-sample-db --large CURES_PER_GROUP DIR
// Its missing index files are created first, as at the program's start. The benchmarks use its group with two identifier types (BG2) and the first primary identifier
// that has cure links, with its secondary.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "bench/large_database.h"
#include "browser/identifier_lists.h"
#include "browser/list_notices.h"
#include "browser/record_collectors.h"
#include "browser/selection.h"
#include "browser/symptom_lists.h"
#include "database/database.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/engine/engine.h"
#include "platform/ui/list/ui_list.h"

namespace {

using vantor::ListKind;
// Registers and runs timed benchmarks that share one BenchDatabase, reached through a global
// pointer. main opens the database, choose_identifier then picks sample keys from the first
// records of its tables, and register_benchmarks binds those keys to named benchmarks, so the
// three must run in that order. List builds go through run_list, baselines through walk_whole_tag
// or walk_identifier_links, and the two collectors have loops of their own. Each reports an
// "entries" counter, which lets a build be set against the walk beside it.
constexpr std::string_view kGroup = "BG2";
constexpr std::string_view kLanguage = "EN";

// Takes the notices with empty bodies: wait_any returns at once, so a build that reports its
// record limit neither stops for a key nor spends measured time on output.
class QuietNotices : public vantor::ListNotices {
 public:
  void record_limit_reached() override {}
  void console_write(std::string_view) override {}
  void wait_any() override {}
};

// The engine context and the choices every benchmark works on.
struct BenchDatabase {
  engine::EngineContext ctx;
  QuietNotices notices;
  std::string primary;    // as stored
  std::string secondary;  // trimmed
  std::string category;
  std::string symptom;
  std::string info_identifier;  // as stored
  // Record counts taken once by choose_identifier; main shows them as context above the results.
  long identifiers = 0;
  long links = 0;
};

// Set by main before choose_identifier, since with_table dereferences it. It points to a local of
// main, which outlives every benchmark run.
BenchDatabase* database = nullptr;

// Opens the table with its tag and hands it to USE; closes it again.
template <typename Use>
void with_table(std::string_view family, std::string_view tag, std::string_view part1,
                std::string_view part2, Use use) {
  // The table reference handed to USE holds only during the call, because index and table are
  // closed right after it. Callers copy out the strings they keep.
  db::TaggedTable opened = db::open_table_tagged(database->ctx, family, tag, part1, part2);
  use(*opened.table);
  static_cast<void>(engine::index_close(opened.index));
  static_cast<void>(engine::table_close(opened.table));
}

// The links are read before the pairs are searched, because the last step looks up the secondary
// of the primary found in the first link.
void choose_identifier(BenchDatabase& bench) {
  with_table(db::kPrdid.code, db::kPrdidPrimaryTag, kGroup, {}, [&](engine::Table& prdid) {
    bench.identifiers = engine::record_count(prdid);
  });
  with_table(db::kScd.code, db::kScdProductSymptomTag, kGroup, kLanguage, [&](engine::Table& scd) {
    bench.links = engine::record_count(scd);
    // The first entry in tag order supplies all three fields, so identifier, category and symptom
    // belong to one existing link.
    static_cast<void>(engine::table_top(scd));
    bench.primary = engine::field_get_string(*engine::field_by_number(scd, 1));
    bench.category = engine::field_get_string(*engine::field_by_number(scd, 2));
    bench.symptom = engine::field_get_string(*engine::field_by_number(scd, 3));
  });
  // The information benchmarks get an identifier of their own from the first IND record, as the
  // one chosen from SCD need not occur there.
  with_table(db::kInd.code, db::kIndProductTag, kGroup, kLanguage, [&](engine::Table& ind) {
    static_cast<void>(engine::table_top(ind));
    bench.info_identifier = engine::field_get_string(*engine::field_by_number(ind, 1));
  });
  with_table(db::kPrdid.code, db::kPrdidPrimaryTag, kGroup, {}, [&](engine::Table& prdid) {
    // The key is the stored, untrimmed field. If the seek fails, the secondary stays empty, and
    // register_benchmarks then pads it to 20 blanks.
    if (engine::table_seek(prdid, bench.primary) == engine::ResultCode::kSuccess) {
      bench.secondary = db::trim_right(engine::field_get_string(*engine::field_by_number(prdid, 2)));
    }
  });
}

// Runs one list build per iteration into a fresh current list.
template <typename Build>
void run_list(benchmark::State& state, Build build) {
  // Overwritten in each iteration, so the counter shows the size of one list and not the sum over
  // all iterations.
  std::size_t entries = 0;
  for (auto _ : state) {
    ui::ui_list_new();
    build();
    entries = ui::ui_list_count();
  }
  // Lets go of the list that the last iteration left current; the loop itself only starts new
  // ones.
  ui::ui_list_free();
  state.counters["entries"] = static_cast<double>(entries);
}

// The baseline: the tag read from its first entry to its end, one field read per entry.
void walk_whole_tag(benchmark::State& state, std::string_view family, std::string_view tag,
                    std::string_view part1, std::string_view part2) {
  // Opening and closing the table lie inside the timed loop, so they are part of the baseline. The
  // count restarts in each iteration and ends as the length of one walk.
  long visited = 0;
  for (auto _ : state) {
    with_table(family, tag, part1, part2, [&](engine::Table& table) {
      engine::Field& first = *engine::field_by_number(table, 1);
      visited = 0;
      // Any result but kSuccess ends the walk, as does the end of the table, so an empty tag gives
      // 0 entries.
      for (engine::ResultCode at = engine::table_top(table);
           at == engine::ResultCode::kSuccess && !engine::table_eof(table);
           at = engine::table_skip(table, 1)) {
        // Keeps the compiler from dropping the field read, whose result nothing else uses.
        benchmark::DoNotOptimize(engine::field_get_string(first));
        ++visited;
      }
    });
  }
  state.counters["entries"] = static_cast<double>(visited);
}

// The baseline of the lists and collectors of one identifier: its links in SPS from a seek.
void walk_identifier_links(benchmark::State& state, std::string_view link_table,
                           std::string_view tag, std::string key) {
  long visited = 0;
  for (auto _ : state) {
    with_table(link_table, tag, kGroup, kLanguage, [&](engine::Table& table) {
      engine::Field& product = *engine::field_by_number(table, 1);
      visited = 0;
      // The walk relies on the tag keeping the entries of one identifier together: it starts at
      // the seek and stops at the first record whose field 1 no longer begins with the key. A seek
      // that fails gives 0 entries.
      for (engine::ResultCode at = engine::table_seek(table, key);
           at == engine::ResultCode::kSuccess && !engine::table_eof(table) &&
           engine::field_get_string(product).substr(0, key.size()) == key;
           at = engine::table_skip(table, 1)) {
        ++visited;
      }
    });
  }
  state.counters["entries"] = static_cast<double>(visited);
}

// Needs the keys from choose_identifier, as it copies some of them at once. The library runs
// benchmarks in the order of registration by default, which keeps a list and its walk next to each
// other in the report.
void register_benchmarks() {
  BenchDatabase& b = *database;
  // The build is captured by copy because the benchmark runs long after this helper has returned.
  const auto list = [](const char* name, auto build) {
    benchmark::RegisterBenchmark(name, [build](benchmark::State& state) { run_list(state, build); })
        ->Unit(benchmark::kMillisecond);
  };
  const auto whole_tag = [](const char* name, std::string_view family, std::string_view tag,
                            std::string_view part1, std::string_view part2) {
    // Copies the views but not their text, so callers must pass constants that live until the run.
    benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
      walk_whole_tag(state, family, tag, part1, part2);
    })->Unit(benchmark::kMillisecond);
  };
  // The walk compares with the stored field, so the trimmed secondary gets its blanks back: one of
  // 5 characters gets 15. It must not exceed 20 characters, since the subtraction is unsigned.
  const std::string padded_secondary = b.secondary + std::string(20 - b.secondary.size(), ' ');

  // The command is a global setting. Set here at registration, it is still in force when the
  // benchmarks run later.
  vantor::selection.command = vantor::CommandCode::kCureView;
  list("list_primary_identifiers/view", [&b] {
    vantor::list_primary_identifiers(b.ctx, ListKind::kView, kGroup, kLanguage);
  });
  whole_tag("walk/PIC ICU", db::kPic.code, db::kPicPrimaryUniqueTag, kGroup, kLanguage);
  list("list_secondary_identifiers/view", [&b] {
    vantor::list_secondary_identifiers(b.ctx, ListKind::kView, kGroup, kLanguage);
  });
  whole_tag("walk/PIC ICS", db::kPic.code, db::kPicSecondaryTag, kGroup, kLanguage);
  list("list_all_primary_identifiers", [&b] { vantor::list_all_primary_identifiers(b.ctx, kGroup); });
  whole_tag("walk/PRDID PRPU", db::kPrdid.code, db::kPrdidPrimaryUniqueTag, kGroup, {});
  list("list_all_secondary_identifiers",
       [&b] { vantor::list_all_secondary_identifiers(b.ctx, kGroup); });
  whole_tag("walk/PRDID PRS", db::kPrdid.code, db::kPrdidSecondaryTag, kGroup, {});
  list("list_class_identifiers", [&b] {
    // This list is built under another command, set within the build itself and put back
    // afterwards, so that the benchmarks after it again run under kCureView.
    vantor::selection.command = vantor::CommandCode::kPrintCures;
    vantor::list_class_identifiers(b.ctx, kGroup, kLanguage, "A");
    vantor::selection.command = vantor::CommandCode::kCureView;
  });
  whole_tag("walk/PIC ICP", db::kPic.code, db::kPicPrimaryTag, kGroup, kLanguage);

  list("list_categories", [&b] { vantor::list_categories(b.ctx, kLanguage); });
  // Opened with an empty first part, unlike the walks beside it: the category table is named by
  // language and not by group.
  whole_tag("walk/CAT CAI", db::kCat.code, db::kCategoryTag, {}, kLanguage);
  list("list_category_symptoms", [&b] {
    vantor::list_category_symptoms(b.ctx, kGroup, b.category, kLanguage);
  });
  list("list_local_symptom_categories",
       [&b] { vantor::list_local_symptom_categories(b.ctx, kGroup, kLanguage); });
  list("list_local_symptoms",
       [&b] { vantor::list_local_symptoms(b.ctx, kGroup, kLanguage, b.category); });
  whole_tag("walk/SYM SYS", db::kSym.code, db::kSymSymptomTag, kGroup, kLanguage);

  list("list_identifier_categories/view", [&b] {
    vantor::list_identifier_categories(b.ctx, ListKind::kView, kGroup, b.primary, b.secondary,
                                       kLanguage);
  });
  list("list_identifier_symptoms/view", [&b] {
    vantor::list_identifier_symptoms(b.ctx, ListKind::kView, kGroup, b.primary, b.secondary,
                                     b.category, kLanguage, b.notices);
  });
  // Collectors return their records instead of filling the current list, so run_list does not fit.
  // The size is that of the last collection.
  benchmark::RegisterBenchmark("collect_symptom_cures/view", [&b](benchmark::State& state) {
    std::size_t collected = 0;
    for (auto _ : state) {
      collected = vantor::collect_symptom_cures(b.ctx, ListKind::kView, kGroup, b.primary,
                                                b.secondary, b.category, b.symptom, kLanguage,
                                                b.notices)
                      .size();
    }
    state.counters["entries"] = static_cast<double>(collected);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("collect_identifier_infos/view", [&b](benchmark::State& state) {
    std::size_t collected = 0;
    for (auto _ : state) {
      collected = vantor::collect_identifier_infos(b.ctx, ListKind::kView, kGroup,
                                                   b.info_identifier, "", kLanguage, b.notices)
                      .size();
    }
    state.counters["entries"] = static_cast<double>(collected);
  })->Unit(benchmark::kMillisecond);
  // Both keys have to be in stored width; the primary already is, as it was never trimmed.
  const std::pair<std::string, std::string> identifiers[] = {{"primary", b.primary},
                                                              {"secondary", padded_secondary}};
  for (const auto& [kind, key] : identifiers) {
    // The key is copied into the closure, because the array it comes from is gone when this
    // function returns, before any benchmark runs.
    benchmark::RegisterBenchmark(("walk/SCD SPS of the " + kind).c_str(),
                                 [key = key](benchmark::State& state) {
                                   walk_identifier_links(state, db::kScd.code,
                                                         db::kScdProductSymptomTag, key);
                                 })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("walk/IND IPN of the information identifier",
                               [key = b.info_identifier](benchmark::State& state) {
                                 walk_identifier_links(state, db::kInd.code, db::kIndProductTag,
                                                       key);
                               })
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

// Returns 2 when the directory is not named or the database start fails, before any benchmark is
// registered.
int main(int argc, char** argv) {
  const std::optional<std::string> directory = bench::large_database_directory();
  if (!directory) return 2;
  // Must come before the database start, which looks for the tables and creates their indexes in
  // the current directory.
  std::filesystem::current_path(*directory);
  BenchDatabase bench;
  database = &bench;
  if (!db::db_start_making_indexes(bench.ctx, kLanguage)) return 2;
  choose_identifier(bench);
  // Context has to be added before the run, as the library prints it at the head of the report.
  benchmark::AddCustomContext("identifier pairs of " + std::string(kGroup), std::to_string(bench.identifiers));
  benchmark::AddCustomContext("links of " + std::string(kGroup), std::to_string(bench.links));
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Closed only after the last benchmark, since they all work through this context.
  static_cast<void>(db::db_close_all(bench.ctx));
  return 0;
}
