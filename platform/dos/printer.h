// The printer device PRN. The environment variable DOS_PRN names the printer:
//   - a file or device path, opened for writing; a file keeps what earlier prints left in it and
//     gets each print appended, as paper piles up in a printer;
//   - "|command", a spool command that /bin/sh runs with the printer output on its standard input.
//     Its own output and errors are discarded, so that it leaves the screen alone; an exit status
//     other than 0 counts as a failed print.
// Unset or empty, the printer is "|lp" while an executable lp lies on the PATH; otherwise there is
// no printer.
//
// The output goes out as DOS text mode writes it: every line feed as CR LF, every other byte as it
// is (the texts are code page 437).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

struct PrinterTarget {
  enum class Kind { kNone, kPath, kCommand };
  Kind kind = Kind::kNone;
  std::string name;  // the path, or the command without its "|"
};

// The printer that the environment names now.
PrinterTarget printer_target();

class Printer {
 public:
  // Opens the printer of printer_target(); nullopt when there is none, the path cannot be opened
  // for writing or the command cannot be started: the printer is not ready.
  static std::optional<Printer> open();

  Printer(Printer&&) noexcept;
  Printer& operator=(Printer&&) noexcept;
  // Closes the printer as close() does when that has not been done.
  ~Printer();

  // Writes the text ("\n" as "\r\n"). After a failed write the rest of the output is dropped and
  // close() reports the failure.
  void write(std::string_view text);
  // Ends the output: flushes and closes the path, or closes the command's input and waits for the
  // command to end. True when every write, the close and the command succeeded.
  bool close();

 private:
  struct Output;
  explicit Printer(std::unique_ptr<Output> output);
  static std::unique_ptr<Output> open_path(const std::string& path);
  static std::unique_ptr<Output> start_command(const std::string& command);
  std::unique_ptr<Output> output_;
};

}  // namespace dos
