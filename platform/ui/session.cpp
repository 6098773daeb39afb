// Starting and ending the library, and the exit question.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/terminal/terminal.h"

namespace ui {
namespace {

// Numbers of the library's own error texts in SYS$ERR.DTA.
enum class LibraryError { kFileUnreadable = 1, kFileMalformed = 2, kTerminal = 3, kFatal = 4 };

constexpr const char* kErrorFileName = "SYS$ERR.DTA";

// Owns the one terminal session; null before ui_init() and after ui_shutdown(). It returns a
// reference so that both can replace the pointer.
std::unique_ptr<terminal::TerminalSession>& session() {
  static std::unique_ptr<terminal::TerminalSession> terminal;
  return terminal;
}

// The error texts, read from SYS$ERR.DTA in the current directory or else in a directory of the
// PATH; empty when none can be read.
const LibraryFile& error_texts() {
  // The search runs once, at the first error reported, and its result is kept until the program
  // ends.
  static const LibraryFile texts = [] {
    std::vector<std::string> places = {kErrorFileName};
    if (const char* path = std::getenv("PATH")) {
      std::string_view rest = path;
      while (!rest.empty()) {
        // Takes one PATH entry per round and skips empty ones: "/a::/b" adds the file in /a and in
        // /b. Without a further colon the rest is removed whole, which ends the loop.
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) places.push_back(std::string(dir) + "/" + kErrorFileName);
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
      }
    }
    for (const std::string& place : places) {
      LibraryFileResult read = read_library_file(place);
      if (read.file) return std::move(*read.file);
    }
    return LibraryFile{};
  }();
  return texts;
}

// Writes a library error with its detail to standard output (standard error may be closed).
void report(LibraryError error, std::string_view detail) {
  const auto& texts = error_texts().messages;
  // A missing text falls back to the number, so an unreadable error file still gives a message
  // such as "User-interface library error 3".
  const auto it = texts.find(static_cast<int>(error));
  const std::string lead = it != texts.end() ? it->second
                                             : "User-interface library error " + std::to_string(static_cast<int>(error));
  std::printf("\n%s: %.*s\n", lead.c_str(), static_cast<int>(detail.size()), detail.data());
  std::fflush(stdout);
}

}  // namespace

namespace detail {

void fatal_error(std::string_view reason) {
  const std::function<void()> handler = library().exit_handler;
  // Cleared before the call, so that a fatal error raised inside the handler does not start the
  // handler again.
  library().exit_handler = nullptr;
  if (handler) handler();
  // The terminal is given back before the report, which would otherwise be printed into the
  // full-screen display.
  ui_shutdown();
  report(LibraryError::kFatal, reason);
  std::exit(1);
}

}  // namespace detail

// Reads the library file before it touches the terminal, so a bad file is reported on the ordinary
// screen. Each failure here ends the program with status 1; the caller gets no error to handle.
void ui_init(std::string_view library_file) {
  LibraryFileResult read = read_library_file(std::string(library_file));
  if (!read.file) {
    report(read.line == 0 ? LibraryError::kFileUnreadable : LibraryError::kFileMalformed, read.error);
    std::exit(1);
  }
  std::string error;
  session() = terminal::TerminalSession::start(error);
  if (!session()) {
    report(LibraryError::kTerminal, error);
    std::exit(1);
  }
  detail::start_library(std::move(*read.file), session().get(), session().get());
  ui_window_refresh();
}

void ui_shutdown() {
  // The library was started with plain pointers to the session, so it is stopped before the
  // session is destroyed.
  detail::stop_library();
  session().reset();
}

void ui_set_exit_handler(std::function<void()> handler) { detail::library().exit_handler = std::move(handler); }

void ui_set_exit_message(int message) { detail::library().exit_message = message; }

int ui_confirm_exit() {
  detail::LibraryState& lib = detail::library();
  // The question is a system message with the program's own exit message on the line below; a
  // negative number, meaning none set, falls back to message 0.
  const std::string text =
      ui_message_get(kSystemMessage + 0x47) + "\n" + ui_message_get(lib.exit_message >= 0 ? lib.exit_message : 0);
  // The former value is put back rather than false, so a question asked inside another leaves the
  // outer one marked as open.
  const bool was_asking = lib.asking_exit;
  lib.asking_exit = true;
  const int answer = detail::ask_yes_no_text(text, kCentred, kCentred, 1, 3);
  lib.asking_exit = was_asking;
  return answer;
}

}  // namespace ui
