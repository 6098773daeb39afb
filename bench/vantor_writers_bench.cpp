// Vantor's writers on a large database, each beside one seek of the same key in the same run.
//
// The database that BENCH_DB names (make-sample-db --large) gets its missing index files first, as
// at the program's start; then the tables of its group with two identifier types (BG2) are copied
// into the benchmark's own directory, so the database itself is never changed. Every writer opens and closes its
// tables as in the program; the seeks beside them do the same (open the table with its index file
// and tag, seek, close), so each ratio shows what the writer costs beyond finding its record.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_context.h"
#include "bench/large_database.h"
#include "browser/selection.h"
#include "browser/writers/change_log.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/local_symptoms.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/restrictions.h"
#include "browser/writers/text_for_identifiers.h"
#include "database/database.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace {

namespace fs = std::filesystem;
using vantor::RecordKind;

// Times single calls of the writers, and plain seeks to compare them with, on copies of the tables
// in the current directory. Each benchmark starts with ready(), whose first call makes
// bench_database() index the source, copy the tables and sample keys from the copies; later calls
// share that result. The bodies draw keys with a fixed seed and call a writer through w(), and
// most end in check_quiet(), which turns any report into an error. The copies and the report count
// carry over from one benchmark to the next, so the order of registration matters.
constexpr std::string_view kGroup = "BG2";
constexpr std::string_view kLanguage = "EN";

// Counts what the writers would show; a benchmark whose writer reported anything is an error.
class CountingReporter final : public vantor::WriterReporter {
 public:
  // Each callback that would show something only adds to the count, and check_quiet() looks at it
  // after the loop. message_text() is not counted, as it only supplies a text.
  void missing_record(std::string_view) override { ++reports; }
  void library_message(int) override { ++reports; }
  std::string message_text(int) override { return {}; }
  void console_line(std::string_view) override { ++reports; }
  // Must not return, so it ends the process with the writer's status. The precision argument
  // prints the view by its length, since a view need not end in a null character.
  [[noreturn]] void end_program(std::string_view text, int status) override {
    std::fprintf(stderr, "%.*s", static_cast<int>(text.size()), text.data());
    std::exit(status);
  }
  // Never set back to zero, so a report in one benchmark also marks each later one that calls
  // check_quiet().
  int reports = 0;
};

// The keys sampled once from the copied tables. Entry i of primaries and entry i of secondaries
// come from the same record, so a benchmark that needs an existing pair must use one index for
// both.
struct BenchDatabase {
  vantor::Selection selection;
  CountingReporter reporter;
  std::vector<std::string> primaries;  // as stored, with their secondaries beside them
  std::vector<std::string> secondaries;
  std::vector<std::string> cures;      // central cures with links
  std::string category;
  std::string symptom;
  long links = 0;
  // Builds the context anew for each call, but with this object's reporter, so the reports of all
  // calls add up in one place.
  vantor::WriterContext w() { return {bench::engine_context("vantor-writers-bench"), selection, reporter}; }
};

// Opens the table with its tag and hands it to USE; closes it again.
template <typename Use>
void with_table(std::string_view family, std::string_view tag, std::string_view part1,
                std::string_view part2, Use use) {
  // Goes by the same context name as w() and bench_database(), so that the seeks and the writers
  // work in one engine context.
  engine::EngineContext& ctx = bench::engine_context("vantor-writers-bench");
  db::TaggedTable opened = db::open_table_tagged(ctx, family, tag, part1, part2);
  use(*opened.table);
  static_cast<void>(engine::index_close(opened.index));
  static_cast<void>(engine::table_close(opened.table));
}

// The static initializer runs the preparation once, on the first call. A failure is kept too: the
// null pointer is returned to every later caller without another try.
BenchDatabase* bench_database() {
  static BenchDatabase* opened = []() -> BenchDatabase* {
    const auto directory = bench::large_database_directory();
    if (!directory) return nullptr;
    engine::EngineContext& ctx = bench::engine_context("vantor-writers-bench");
    const fs::path own = fs::current_path();
    // The indexes are made in the source directory, then the old directory is restored before the
    // result is checked. A failed start therefore leaves the process where it was, and the copies
    // below land in the benchmark's own directory.
    fs::current_path(*directory);
    const bool indexed = db::db_start_making_indexes(ctx, kLanguage);
    fs::current_path(own);
    if (!indexed) return nullptr;
    for (const auto& entry : fs::directory_iterator(*directory)) {
      const std::string name = entry.path().filename().string();
      // Takes every file with the group's name anywhere in its own, index files included, and
      // those that begin with BGS or CAT.
      if (name.find(std::string(kGroup)) != std::string::npos || name.starts_with("BGS") ||
          name.starts_with("CAT")) {
        // The target is a bare name and so lies in the current directory. Overwriting replaces
        // files left by an earlier run, along with the records its writers added.
        fs::copy_file(entry.path(), name, fs::copy_options::overwrite_existing);
      }
    }
    // Starts the database again, now on the copies. Everything after this point, the sampling
    // included, reads and writes them.
    db::db_start(ctx);
    // Static, because the pointer to it is handed out after this initializer has ended.
    static BenchDatabase bench;
    // A fixed day in place of the clock keeps the written records the same from run to run.
    bench.selection.today = "20261226";
    bench.selection.id_type_count = 2;
    with_table(db::kPrdid.code, db::kPrdidPrimaryTag, kGroup, {}, [&](engine::Table& pairs) {
      // Samples every 1009th entry in tag order: of 10,000 pairs it takes entries 0, 1009 and so
      // on up to 9081, which makes 10. The loop ends when the skip no longer gives kSuccess.
      for (auto r = engine::table_top(pairs); r == engine::ResultCode::kSuccess; r = engine::table_skip(pairs, 1009)) {
        bench.primaries.emplace_back(engine::field_get_string(*engine::field_by_number(pairs, 1)));
        // Only the secondary is trimmed; the primary keeps its stored width, which the seeks use
        // as their key.
        bench.secondaries.emplace_back(db::trim_right(engine::field_get_string(*engine::field_by_number(pairs, 2))));
      }
    });
    with_table(db::kScd.code, db::kScdCureTag, kGroup, kLanguage, [&](engine::Table& links) {
      bench.links = engine::record_count(links);
      static_cast<void>(engine::table_top(links));
      // Both fields come from the same first link, so the category and the symptom belong
      // together.
      bench.category = engine::field_get_string(*engine::field_by_number(links, 2));
      bench.symptom = engine::field_get_string(*engine::field_by_number(links, 3));
      // The wider step keeps this list short as well: 100,000 links give 13 samples, entries 0 to
      // 95,028. Several links can lead to one cure, so a number may occur more than once.
      for (auto r = engine::table_top(links); r == engine::ResultCode::kSuccess; r = engine::table_skip(links, 7919)) {
        const std::string number(engine::field_get_string(*engine::field_by_number(links, 4)));
        // Leaves out local cures, so the edits, hooks and restrictions below work on central ones.
        if (!db::is_local_number(number)) bench.cures.push_back(number);
      }
    });
    return &bench;
  }();
  return opened;
}

// On null the benchmark is already marked as failed, and the caller must return at once, because
// its later code dereferences the pointer.
BenchDatabase* ready(benchmark::State& state) {
  BenchDatabase* bench = bench_database();
  if (bench == nullptr) state.SkipWithError("BENCH_DB must name a database made by make-sample-db --large");
  return bench;
}

// Belongs after the loop, when all calls have been made. The links counter is the number of links
// at preparation time and does not grow with the writers.
void check_quiet(benchmark::State& state, BenchDatabase& bench) {
  if (bench.reporter.reports != 0) state.SkipWithError("a writer reported a missing record");
  state.counters["links"] = static_cast<double>(bench.links);
}

// --- Seeks of the keys the writers look up -------------------------------------------------------

void seek(benchmark::State& state, std::string_view family, std::string_view tag, bool group_only,
          auto key_of) {
  // Shared body of the seek benchmarks. It opens, seeks and closes in each iteration, and choosing
  // the key falls within the measured time as well.
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  // The fixed seed yields the same series of numbers in every run, so two runs look up the same
  // keys. The other benchmarks that draw keys have seeds of their own.
  std::mt19937 random(1);
  for (auto _ : state) {
    const std::string key = key_of(*bench, random);
    // Tables kept per group and not per language are opened with an empty second part.
    with_table(family, tag, kGroup, group_only ? std::string_view() : kLanguage,
               [&](engine::Table& table) { benchmark::DoNotOptimize(engine::table_seek(table, key)); });
  }
}
// The vector must not be empty, since its size is the divisor. The result refers into the vector,
// which does not change after the preparation.
template <typename T>
const T& any(const std::vector<T>& from, std::mt19937& random) { return from[random() % from.size()]; }

void BM_Seek_Cure(benchmark::State& state) {
  seek(state, db::kCur.code, db::kCurNumberTag, false, [](BenchDatabase& b, std::mt19937& r) { return any(b.cures, r); });
}
void BM_Seek_LinkOfCure(benchmark::State& state) {
  seek(state, db::kScd.code, db::kScdCureTag, false, [](BenchDatabase& b, std::mt19937& r) { return any(b.cures, r); });
}
// The key is a primary identifier as stored, looked up in the PIC table.
void BM_Seek_ChangeLog(benchmark::State& state) {
  seek(state, db::kPic.code, db::kPicPrimaryTag, false, [](BenchDatabase& b, std::mt19937& r) { return any(b.primaries, r); });
}
// The pair table has no language part, hence the true.
void BM_Seek_Pair(benchmark::State& state) {
  seek(state, db::kPrdid.code, db::kPrdidPrimaryUniqueTag, true, [](BenchDatabase& b, std::mt19937& r) { return any(b.primaries, r); });
}
// The key is the category followed directly by the symptom, both untrimmed, so the category keeps
// the width it has in the tag. There is a single such key, so the random source goes unused.
void BM_Seek_Symptom(benchmark::State& state) {
  seek(state, db::kSym.code, db::kSymSymptomTag, false, [](BenchDatabase& b, std::mt19937&) { return b.category + b.symptom; });
}
// The seeks are registered first and so run by default before any writer has changed the copies.
// Without a fixed count, the library chooses how many iterations they need.
BENCHMARK(BM_Seek_Cure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek_LinkOfCure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek_ChangeLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek_Pair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek_Symptom)->Unit(benchmark::kMillisecond);

// --- Lookups ---------------------------------------------------------------------------------------

void BM_product_exists(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(2);
  for (auto _ : state) {
    // One index for both lists, so the call asks for a pair that exists.
    const std::size_t i = random() % bench->primaries.size();
    benchmark::DoNotOptimize(vantor::product_exists(bench->w(), kGroup, bench->primaries[i], bench->secondaries[i]));
  }
}
void BM_identifier_kind(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(3);
  for (auto _ : state) {
    // Takes the engine context alone, so there is no reporter to check after the loop.
    benchmark::DoNotOptimize(vantor::identifier_kind(bench->w().ctx, kGroup, any(bench->secondaries, random)));
  }
}
void BM_load_cure_info_detail(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(4);
  for (auto _ : state) {
    // Only central cures that had a link when sampled are loaded, so a report of a missing record
    // would be unexpected and fails the benchmark.
    benchmark::DoNotOptimize(vantor::load_cure_info_detail(bench->w(), RecordKind::kCure, kGroup, kLanguage, any(bench->cures, random)));
  }
  check_quiet(state, *bench);
}
BENCHMARK(BM_product_exists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_identifier_kind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_cure_info_detail)->Unit(benchmark::kMillisecond);

// --- Writers ---------------------------------------------------------------------------------------

constexpr int kWrites = 10;  // each writer's calls; the copy grows by what they add

// Each iteration leaves one more cure behind, so the tables grow a little from call to call; the
// fixed number of iterations bounds this.
void BM_add_local_cure(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantor::add_local_cure(bench->w(), kGroup, kLanguage, any(bench->primaries, random),
                                                    std::string(""), bench->category, bench->symptom,
                                                    "A new cure\r\nof two lines"));
  }
  check_quiet(state, *bench);
}
void BM_add_local_info(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(6);
  for (auto _ : state) {
    // Primary and secondary are taken at one index, so the new information goes to an existing
    // pair.
    const std::size_t i = random() % bench->primaries.size();
    benchmark::DoNotOptimize(vantor::add_local_info(bench->w(), kGroup, kLanguage, bench->primaries[i],
                                                    bench->secondaries[i], "A new information"));
  }
  check_quiet(state, *bench);
}
void BM_hook_cure(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(7);
  for (auto _ : state) {
    // Both keys are drawn within the arguments of one call, whose order of evaluation the language
    // leaves open, so which list gets the first number depends on the compiler.
    vantor::hook_cure(bench->w(), kGroup, kLanguage, any(bench->primaries, random), std::string(""),
                      bench->category, bench->symptom, any(bench->cures, random));
  }
  check_quiet(state, *bench);
}
// A link made outside the measured time, then taken away again.
void BM_unhook_record(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(8);
  for (auto _ : state) {
    state.PauseTiming();
    // Both keys are kept in variables, because the hook and the unhook must name the same link.
    const std::string primary = any(bench->primaries, random);
    const std::string cure = any(bench->cures, random);
    vantor::hook_cure(bench->w(), kGroup, kLanguage, primary, std::string(""), bench->category, bench->symptom, cure);
    state.ResumeTiming();
    vantor::unhook_record(bench->w(), RecordKind::kCure, kGroup, kLanguage, primary, std::nullopt, cure);
  }
  check_quiet(state, *bench);
}
void BM_edit_cure_info_text(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(9);
  for (auto _ : state) {
    // The same text is stored each time, so a cure drawn twice is rewritten with the text it
    // already has.
    vantor::edit_cure_info_text(bench->w(), RecordKind::kCure, kGroup, kLanguage, any(bench->cures, random),
                                "An edited text");
  }
  check_quiet(state, *bench);
}
// A new text for one of the two identifiers of a local cure: a new cure takes that identifier
// over, the change written down before its first link and removed after its last.
void BM_store_text_for_identifiers(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(13);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string first = any(bench->primaries, random);
    // The result is dereferenced without a test, so the addition has to succeed. The number it
    // gives is needed for the second link and for the measured call.
    const std::string cure = *vantor::add_local_cure(bench->w(), kGroup, kLanguage, first, std::string(""),
                                                     bench->category, bench->symptom, "cure of two identifiers");
    // Gives the cure a second link, so that changing the text for one identifier leaves another
    // that still uses the old text. The identifier is drawn separately and may turn out to be the
    // same one.
    vantor::hook_cure(bench->w(), kGroup, kLanguage, any(bench->primaries, random), std::string(""),
                      bench->category, bench->symptom, cure);
    state.ResumeTiming();
    // Names only the first identifier, which is what makes the writer split the cure instead of
    // editing it in place.
    vantor::store_text_for_identifiers(bench->w(), RecordKind::kCure, kGroup, kLanguage, cure, "A new text",
                                       bench->category, bench->symptom, {{first, std::nullopt}});
  }
  check_quiet(state, *bench);
}
// A restriction added, changed and deleted: three writers, reported per call.
void BM_restriction_add_edit_delete(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(10);
  for (auto _ : state) {
    state.PauseTiming();
    std::string cure;
    // Draws until a cure without a restriction turns up, so at least one sampled cure must have
    // none. The deletion at the end of each iteration frees the cure again, so the supply does not
    // run out.
    do {
      cure = any(bench->cures, random);
    } while (!vantor::restriction_missing(bench->w(), kGroup, kLanguage, cure));
    state.ResumeTiming();
    // The order is fixed: the edit and the deletion need the restriction made here, and the
    // deletion leaves the cure as it was found.
    vantor::add_restriction(bench->w(), kGroup, kLanguage, cure, "Only model X");
    vantor::edit_restriction(bench->w(), kGroup, kLanguage, cure, "Only model Y");
    vantor::delete_restriction(bench->w(), kGroup, kLanguage, cure);
  }
  // A rate divides the count by the measured time, and kInvert turns that into time per call. With
  // 10 iterations there are 30 calls, so 0.6 seconds give 0.02 seconds each.
  state.counters["per_call"] = benchmark::Counter(3 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  check_quiet(state, *bench);
}
// A local cure made outside the measured time, deleted with its link in one write as the deletion
// does.
void BM_delete_cure_or_info(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(11);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string primary = any(bench->primaries, random);
    // A fresh cure for each iteration, so the deletion always has its own record to remove and the
    // sampled central cures stay for the other benchmarks.
    const std::string cure = *vantor::add_local_cure(bench->w(), kGroup, kLanguage, primary, std::string(""),
                                                     bench->category, bench->symptom, "to go");
    state.ResumeTiming();
    vantor::delete_cure_or_info(bench->w(), RecordKind::kCure, kGroup, kLanguage, cure);
  }
  check_quiet(state, *bench);
}
void BM_add_product_identifier(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  int n = 0;
  for (auto _ : state) {
    // The counter makes each primary new: ten iterations add NEW-0 to NEW-9, all with the same
    // secondary.
    vantor::add_product_identifier(bench->w(), kGroup, "NEW-" + std::to_string(n++), std::string("NEW-S"));
  }
  check_quiet(state, *bench);
}
// Symptom writers: a new local symptom, its text edited, a second one merged into it (its cure
// made outside the measured time), and an unused one deleted.
void BM_add_local_symptom(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantor::add_local_symptom(bench->w(), kGroup, kLanguage, bench->category, "A new symptom"));
  }
  check_quiet(state, *bench);
}
void BM_edit_symptom_text(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  for (auto _ : state) {
    // Edits the symptom of the first sampled link, which other benchmarks also use for their
    // cures. Its text changes, but its number stays valid for them.
    vantor::edit_symptom_text(bench->w(), kGroup, kLanguage, bench->category, bench->symptom, "An edited symptom");
  }
  check_quiet(state, *bench);
}
void BM_merge_symptoms(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  std::mt19937 random(12);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string going = *vantor::add_local_symptom(bench->w(), kGroup, kLanguage, bench->category, "to merge");
    // Gives the symptom that is to go a cure, so the merge has a link to move and not just a
    // record to drop.
    vantor::add_local_cure(bench->w(), kGroup, kLanguage, any(bench->primaries, random), std::string(""),
                           bench->category, going, "cure of the merged symptom");
    state.ResumeTiming();
    // The new symptom goes and the sampled one stays. The other way round, the benchmarks that use
    // the sampled symptom would lose it.
    vantor::merge_symptoms(bench->w(), kGroup, kLanguage, bench->category, going, bench->symptom);
  }
  check_quiet(state, *bench);
}
void BM_delete_unused_symptom(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    // Nothing is linked to this symptom between its creation and the deletion, which keeps it
    // unused as the writer requires.
    const std::string unused = *vantor::add_local_symptom(bench->w(), kGroup, kLanguage, bench->category, "unused");
    state.ResumeTiming();
    vantor::delete_unused_symptom(bench->w(), kGroup, kLanguage, bench->category, unused);
  }
  check_quiet(state, *bench);
}
// The start's look for removals a killed run left, with none left: it reads the group's local
// records and links without the writer lock.
void BM_finish_cut_off_writes(benchmark::State& state) {
  BenchDatabase* bench = ready(state);
  if (bench == nullptr) return;
  // Registered last, so by default it reads the tables with everything the writers before it have
  // added.
  for (auto _ : state) vantor::finish_cut_off_writes(bench->w(), kLanguage);
  check_quiet(state, *bench);
}
// The count is fixed because each call changes the copies: left to itself, the library would
// repeat a fast writer many times and the tables would grow by a different amount in each run.
BENCHMARK(BM_add_local_cure)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_add_local_info)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_hook_cure)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_unhook_record)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_edit_cure_info_text)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_store_text_for_identifiers)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_restriction_add_edit_delete)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_delete_cure_or_info)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_add_product_identifier)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_add_local_symptom)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_edit_symptom_text)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_merge_symptoms)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_delete_unused_symptom)->Unit(benchmark::kMillisecond)->Iterations(kWrites);
BENCHMARK(BM_finish_cut_off_writes)->Unit(benchmark::kMillisecond)->Iterations(kWrites);

}  // namespace
