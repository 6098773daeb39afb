// Vantor's start on a database whose index files are all missing, beside Tagsmith on the same
// database: both create every missing index file, Vantor before it brings up its screen.
//
// The database lies in the directory that BENCH_DB names, made beforehand with
//   build/bin/make-sample-db --large CURES_PER_GROUP DIR
// Before each run the benchmark removes the index files there (outside the measured time). Vantor
// runs as "vantor /B -" so that it ends (status 1, "Unknown bg") right after the database start,
// without a terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/large_database.h"

extern char** environ;

namespace {

std::filesystem::path database;

void remove_index_files() {
  for (const auto& entry : std::filesystem::directory_iterator(database)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == ".MDX") std::filesystem::remove(entry.path());
  }
}

// Runs the program in the database directory with its output discarded; its exit status.
int run(std::vector<std::string> command) {
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void run_with_indexes_missing(benchmark::State& state, const std::vector<std::string>& command,
                              int expected_status) {
  for (auto _ : state) {
    state.PauseTiming();
    remove_index_files();
    state.ResumeTiming();
    if (run(command) != expected_status) {
      state.SkipWithError("the program did not end as expected");
      return;
    }
  }
}

void BM_VantorStart(benchmark::State& state) {
  run_with_indexes_missing(state, {VANTOR_PATH, "/B", "-"}, 1);
}

void BM_Tagsmith(benchmark::State& state) { run_with_indexes_missing(state, {TAGSMITH_PATH}, 0); }

BENCHMARK(BM_VantorStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tagsmith)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::string> directory = bench::large_database_directory();
  if (!directory) return 2;
  database = *directory;
  std::filesystem::current_path(database);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
