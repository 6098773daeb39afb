// The engine's own error display on the terminal: error number, message, context line and
// "Press a key ...", on standard error, after everything written to standard output before it.
// It waits for a key only when standard input and standard error are both terminals, so a pipe,
// a redirected display or a test never blocks.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/engine/engine.h"

namespace engine {

class TerminalErrorReporter final : public ErrorReporter {
 public:
  void report(ResultCode code, std::string_view message, std::string_view context) override;
};

// Writes the display's text (without waiting) to out.
void write_error_display(std::FILE* out, ResultCode code, std::string_view message,
                         std::string_view context);

}  // namespace engine
