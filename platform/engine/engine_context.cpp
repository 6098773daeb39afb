// The engine context: settings, the open tables, the latched error word and the exit check.
#include <cstdlib>

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/detail/table.h"
#include "platform/engine/error_display.h"

namespace engine {

// Defined here, where table.h is included, because destroying the list of owned tables needs the
// complete Table type.
EngineState::EngineState() = default;
EngineState::~EngineState() = default;

EngineContext::EngineContext() : state(std::make_unique<EngineState>()) {}

EngineContext::~EngineContext() { engine_free(*this); }

// Resets the settings and clears the latched error, but leaves the reporter and any open tables as
// they are.
void engine_init(EngineContext& ctx) {
  ctx.auto_index_open = true;
  ctx.read_only_open = false;
  ctx.create_fails_if_exists = true;
  if (!ctx.state) ctx.state = std::make_unique<EngineState>();
  ctx.state->error = ResultCode::kSuccess;
}

// Keeps the state, so the destructor's call after an explicit engine_free just finds an empty
// list.
void engine_free(EngineContext& ctx) {
  if (!ctx.state) return;
  static_cast<void>(table_close_all(ctx));  // nothing is left to report the result to
}

ResultCode error_code(const EngineContext& ctx) { return ctx.state->error; }

void error_exit_check(EngineContext& ctx) {
  const ResultCode code = ctx.state->error;
  if (is_error(code)) std::exit(exit_status(code));
}

namespace detail {

// The first error wins: a later one returns the earlier code and is not reported. Codes that are
// not errors pass through without being latched.
ResultCode latch_error(EngineContext& ctx, ResultCode code, std::string_view context) {
  if (!is_error(code)) return code;
  if (is_error(ctx.state->error)) return ctx.state->error;
  ctx.state->error = code;
  if (ctx.reporter) {
    ctx.reporter->report(code, error_message(code), context);
  } else {
    TerminalErrorReporter terminal;
    terminal.report(code, error_message(code), context);
  }
  return code;
}

}  // namespace detail
}  // namespace engine
