// What the engine benchmarks share: the engine context of a benchmark program, working in a
// temporary directory of its own that is the current directory while the program runs and is
// removed at exit, and the fields of the link table.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace bench {

// The link table's fields as the reference layout has them.
inline const std::vector<engine::FieldInfo> kLinkFields = {
    {"PRODUCT_ID", 'C', 20, 0}, {"CAT_ID", 'C', 3, 0},   {"SYMPTOM_ID", 'C', 4, 0},
    {"CURE_ID", 'C', 6, 0},     {"SC_SPARE", 'C', 1, 0}, {"SC_REF", 'C', 20, 0},
};

// Made on first use: the directory (temp/PREFIX-PID) and a context with automatic index opening off.
inline engine::EngineContext& engine_context(const std::string& prefix) {
  namespace fs = std::filesystem;
  struct Directory {
    explicit Directory(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
      fs::create_directories(path);
      fs::current_path(path);
    }
    ~Directory() {
      std::error_code ignored;
      fs::current_path("/", ignored);
      fs::remove_all(path, ignored);
    }
    fs::path path;
  };
  static Directory directory(prefix);
  static engine::EngineContext ctx;
  static const bool ready = [] {
    engine::engine_init(ctx);
    ctx.auto_index_open = false;
    return true;
  }();
  static_cast<void>(ready);
  return ctx;
}

}  // namespace bench
