// The large database the Vantor benchmarks read: the directory that BENCH_DB names, made
// beforehand with make-sample-db --large.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace bench {

// The directory BENCH_DB names; nullopt, after a line on stderr saying what is needed, when unset.
inline std::optional<std::string> large_database_directory() {
  const char* directory = std::getenv("BENCH_DB");
  if (directory == nullptr) {
    std::fprintf(stderr, "BENCH_DB must name a large database made by make-sample-db --large\n");
    return std::nullopt;
  }
  return directory;
}

}  // namespace bench
