// The engine context of a benchmark program, working in a temporary directory of its own that is
// the current directory while the program runs and is removed at exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/engine.h"

namespace bench {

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
