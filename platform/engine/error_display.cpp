// The terminal error display; see error_display.h.
#include "platform/engine/error_display.h"

#include <termios.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads one key from a terminal on standard input, without echo or line buffering, and puts the
// terminal back as it was.
void wait_for_key() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  unsigned char key = 0;
  static_cast<void>(::read(STDIN_FILENO, &key, 1));  // any key, or none at end of input
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace

void write_error_display(std::FILE* out, ResultCode code, std::string_view message,
                         std::string_view context) {
  std::fprintf(out, "\nError %d: %.*s\n", static_cast<int>(code), static_cast<int>(message.size()),
               message.data());
  if (!context.empty()) {
    std::fprintf(out, "%.*s\n", static_cast<int>(context.size()), context.data());
  }
  std::fputs("Press a key ...\n", out);
  std::fflush(out);
}

void TerminalErrorReporter::report(ResultCode code, std::string_view message,
                                   std::string_view context) {
  std::fflush(stdout);  // the display follows whatever the program wrote before it
  write_error_display(stderr, code, message, context);
  if (::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO)) wait_for_key();
}

}  // namespace engine
