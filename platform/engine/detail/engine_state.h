// What an EngineContext holds besides its settings: the open tables and the error word.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {

struct EngineState {
  EngineState();
  ~EngineState();

  ResultCode error = ResultCode::kSuccess;   // the latched error; kSuccess while clear
  std::vector<std::unique_ptr<Table>> tables;  // every open table, in the order opened
};

namespace detail {

// Latches code (an engine error) unless an error is latched already, and shows it once through
// the context's reporter. Returns the latched code: the first error wins.
ResultCode latch_error(EngineContext& ctx, ResultCode code, std::string_view context);
// The latched error, or kSuccess: the guard at the top of every operation that moves or changes.
inline ResultCode latched(const EngineContext& ctx) { return ctx.state->error; }

}  // namespace detail
}  // namespace engine
