// Test helper: runs a program as a user would from the shell, in the current directory, and
// hands back what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program could not run or ended by a signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs PROGRAM (a path, or a name looked up in PATH) with ARGS, standard input from /dev/null.
// Standard error is read after standard output ends, so it must stay below a pipe buffer.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args = {});

}  // namespace fixture
