/*
 * Starts a child process with both output streams on pipes, collects them one after the other,
 * then waits for the exit status. When the fork fails, both reads end at once and the status stays
 * -1.
 */
#include "database/testing/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fixture {
namespace {

// Everything FD delivers up to its end; closes it.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args) {
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) return {};
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    // Leaves without flushing the stdio buffers copied from the parent, which would print its
    // pending output twice.
    _exit(127);
  }
  // While the parent held a write end open, read_all would never see the end of the stream.
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProgramRun result;
  result.out = read_all(out_pipe[0]);
  result.err = read_all(err_pipe[0]);
  int wait_status = 0;
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  }
  return result;
}

}  // namespace fixture
