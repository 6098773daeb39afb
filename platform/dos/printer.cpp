#include "platform/dos/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dos/text_file.h"

extern char** environ;

namespace dos {
namespace {

constexpr std::string_view kDefaultCommand = "lp";

bool is_executable_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// True when PROGRAM is an executable file in one of the PATH's directories (an empty entry is the
// current directory, as the shell takes it).
bool on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    const std::string candidate = (directory.empty() ? std::string(".") : std::string(directory)) + "/" +
                                  std::string(program);
    if (is_executable_file(candidate)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// A pipe whose ends are closed when the object goes, unless released.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

}  // namespace

struct Printer::Output {
  std::FILE* file = nullptr;
  pid_t command = -1;  // the spool command's process, -1 for a path
  bool failed = false;
  // While a command reads the output, a write after it has ended must fail, not stop the program.
  bool sigpipe_ignored = false;
  struct sigaction previous_sigpipe {};

  ~Output() { finish(); }

  // Closes the output and waits for the command; a second call only repeats the result.
  bool finish() {
    if (file != nullptr) {
      if (std::fclose(file) != 0) failed = true;
      file = nullptr;
    }
    if (command > 0) {
      int status = 0;
      pid_t waited = 0;
      do {
        waited = ::waitpid(command, &status, 0);
      } while (waited < 0 && errno == EINTR);
      if (waited != command || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
      command = -1;
    }
    if (sigpipe_ignored) {
      ::sigaction(SIGPIPE, &previous_sigpipe, nullptr);
      sigpipe_ignored = false;
    }
    return !failed;
  }
};

PrinterTarget printer_target() {
  const char* named = std::getenv("DOS_PRN");
  if (named != nullptr && *named != '\0') {
    const std::string_view text(named);
    if (text.front() != '|') return {PrinterTarget::Kind::kPath, std::string(text)};
    if (text.size() == 1) return {};
    return {PrinterTarget::Kind::kCommand, std::string(text.substr(1))};
  }
  if (on_path(kDefaultCommand)) return {PrinterTarget::Kind::kCommand, std::string(kDefaultCommand)};
  return {};
}

std::optional<Printer> Printer::open() {
  const PrinterTarget target = printer_target();
  std::unique_ptr<Output> output;
  switch (target.kind) {
    case PrinterTarget::Kind::kNone:
      return std::nullopt;
    case PrinterTarget::Kind::kPath:
      output = open_path(target.name);
      break;
    case PrinterTarget::Kind::kCommand:
      output = start_command(target.name);
      break;
  }
  if (!output) return std::nullopt;
  return Printer(std::move(output));
}

std::unique_ptr<Printer::Output> Printer::open_path(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  auto output = std::make_unique<Printer::Output>();
  output->file = file;
  return output;
}

// Runs "/bin/sh -c COMMAND" with the read end of a pipe as its standard input and /dev/null as
// its standard output and error. The command string is the user's own setting; no data reaches it.
std::unique_ptr<Printer::Output> Printer::start_command(const std::string& command) {
  Pipe pipe;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  pipe.read = ends[0];
  pipe.write = ends[1];

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return nullptr;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return nullptr;
  }
  posix_spawn_file_actions_adddup2(&actions, pipe.read, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The command starts with the usual signal dispositions, whatever this program ignores.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  std::string text = command;
  std::vector<char*> argv = {shell.data(), dash_c.data(), text.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, shell.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return nullptr;

  auto output = std::make_unique<Printer::Output>();
  output->command = child;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  output->sigpipe_ignored = ::sigaction(SIGPIPE, &ignore, &output->previous_sigpipe) == 0;
  output->file = ::fdopen(pipe.write, "wb");
  if (output->file == nullptr) {
    // The command sees the end of its input and ends; the output waits for it as it goes.
    ::close(pipe.write);
    pipe.write = -1;
    return nullptr;
  }
  pipe.write = -1;
  return output;
}

Printer::Printer(std::unique_ptr<Output> output) : output_(std::move(output)) {}
Printer::Printer(Printer&&) noexcept = default;
Printer& Printer::operator=(Printer&&) noexcept = default;
Printer::~Printer() = default;

void Printer::write(std::string_view text) {
  if (output_->failed || output_->file == nullptr) return;
  if (!write_text_mode(output_->file, text)) output_->failed = true;
}

bool Printer::close() { return output_->finish(); }

}  // namespace dos
