/*
 * Drives the printer from outside: a test sets DOS_PRN, opens the printer, writes, closes, and
 * then checks the result of the close and what arrived. Spool commands really run through /bin/sh,
 * in the temporary directory that is current at the time. ScopedEnv changes the environment of the
 * whole process, so these tests cannot share a process with threads that read it.
 */
#include "platform/dos/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos/testing/temp_dir.h"

namespace dos {
namespace {

using testing::read_file;
using testing::ScopedTempDir;

// Sets or unsets an environment variable for the time of one test.
class ScopedEnv {
 public:
  // The old value is copied before set() runs, because setenv may invalidate the pointer that
  // getenv returned.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    set(value);
  }
  // A variable that was not set before is unset again, not left empty.
  ~ScopedEnv() { set(previous_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // No value and an empty value differ here: the first removes the variable, the second sets it to
  // "".
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Borrowed, not copied: the name has to outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> previous_;
};

// Prints TEXT on the printer that DOS_PRN names; the result of close(), or nullopt when the
// printer did not open.
std::optional<bool> print(const std::string& dos_prn, std::string_view text) {
  ScopedEnv printer("DOS_PRN", dos_prn);
  std::optional<Printer> opened = Printer::open();
  if (!opened) return std::nullopt;
  opened->write(text);
  return opened->close();
}

TEST(PrinterTest, TheEnvironmentNamesThePrinter) {
  ScopedTempDir dir;
  std::filesystem::create_directory("bin");
  // This lp is only looked for, never run: printer_target() searches the PATH without starting
  // anything. It needs the permissions below because write_file does not make a file executable.
  testing::write_file("bin/lp", "#!/bin/sh\ncat >/dev/null\n");
  std::filesystem::permissions("bin/lp", std::filesystem::perms::owner_all);
  testing::write_file("bin/not-lp", "");
  const std::string with_lp = (dir.path() / "bin").string() + ":/nonexistent";
  const std::string without_lp = "/nonexistent";
  using Kind = PrinterTarget::Kind;
  struct Case {
    const char* name;
    std::optional<std::string> dos_prn;
    std::string path;
    Kind kind;
    std::string target;
  };
  // Only the first bar is cut off, so the iconv command keeps its own pipe to lp. A bar alone
  // gives no printer even with lp on the PATH, while an empty value falls back to lp.
  const Case cases[] = {
      {"unset, lp on the PATH", std::nullopt, with_lp, Kind::kCommand, "lp"},
      {"unset, no lp", std::nullopt, without_lp, Kind::kNone, ""},
      {"empty counts as unset", "", with_lp, Kind::kCommand, "lp"},
      {"a path", "/tmp/printer.txt", without_lp, Kind::kPath, "/tmp/printer.txt"},
      {"a relative path", "PRN.TXT", without_lp, Kind::kPath, "PRN.TXT"},
      {"a command", "|iconv -f CP437 -t UTF-8 | lp", without_lp, Kind::kCommand,
       "iconv -f CP437 -t UTF-8 | lp"},
      {"a bar alone names nothing", "|", with_lp, Kind::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv printer("DOS_PRN", c.dos_prn);
    ScopedEnv path("PATH", c.path);
    const PrinterTarget target = printer_target();
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.name, c.target);
  }
  {
    // An lp that cannot be run is no printer.
    std::filesystem::permissions("bin/lp", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // No execute bit is left for anyone, so the access check fails even when the tests run as
    // root.
    ScopedEnv printer("DOS_PRN", std::nullopt);
    ScopedEnv path("PATH", with_lp);
    EXPECT_EQ(printer_target().kind, Kind::kNone);
    EXPECT_FALSE(Printer::open().has_value());
  }
}

TEST(PrinterTest, APathTakesTheOutputInTextModeAfterEarlierPrints) {
  ScopedTempDir dir;
  // Only the two line feeds gain a CR; the bytes above 0x7F and the form feed pass unchanged. The
  // second print below has to land after the first, which holds because the path is opened for
  // appending.
  EXPECT_EQ(print("PRN.TXT", "line\n\xDA\xC4\xBF\n\x0C"), true);
  EXPECT_EQ(read_file("PRN.TXT"), "line\r\n\xDA\xC4\xBF\r\n\x0C");
  EXPECT_EQ(print("PRN.TXT", "next\n"), true);
  EXPECT_EQ(read_file("PRN.TXT"), "line\r\n\xDA\xC4\xBF\r\n\x0Cnext\r\n");
}

TEST(PrinterTest, APathThatCannotBeOpenedIsNotReady) {
  ScopedTempDir dir;
  std::filesystem::create_directory("directory");
  // Opening creates a missing file but not its missing directories, and a directory cannot be
  // opened for writing. Both give nullopt, not a failed close.
  EXPECT_EQ(print("no/such/directory/PRN.TXT", "x\n"), std::nullopt);
  EXPECT_EQ(print("directory", "x\n"), std::nullopt);
}

TEST(PrinterTest, AFullDeviceFailsTheClose) {
  // /dev/full opens normally and refuses data with ENOSPC. The short line fits into the stdio
  // buffer, so the error appears only when fclose flushes it.
  EXPECT_EQ(print("/dev/full", "a line that stays in the buffer until the close\n"), false);
}

TEST(PrinterTest, ACommandReadsTheOutput) {
  ScopedTempDir dir;
  EXPECT_EQ(print("|cat > SPOOLED.TXT", "one\ntwo\n"), true);
  // Reading the file straight away works because close() has waited for the command to end.
  EXPECT_EQ(read_file("SPOOLED.TXT"), "one\r\ntwo\r\n");
  // What the command writes itself goes nowhere near the output or the screen.
  EXPECT_EQ(print("|echo noise; echo more >&2; cat > SPOOLED.TXT", "three\n"), true);
  EXPECT_EQ(read_file("SPOOLED.TXT"), "three\r\n");
}

TEST(PrinterTest, ACommandThatFailsFailsTheClose) {
  ScopedTempDir dir;
  struct Case {
    const char* name;
    const char* dos_prn;
    std::size_t size;
  };
  // The shell reports an unknown command with status 127. "true" exits with 0, so there the
  // failure has to come from the writes: 1 << 20 bytes are more than a default Linux pipe of 64
  // KiB holds, so the writer is sure to meet the closed end.
  const Case cases[] = {
      {"non-zero status after reading everything", "|cat >/dev/null; exit 3", 10},
      {"a command the shell cannot find", "|no-such-spool-command-here", 10},
      // The command ends without reading: the writes into the closed pipe fail, and the program
      // goes on.
      {"ends before the output", "|true", 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(print(c.dos_prn, std::string(c.size, 'x')), false);
  }
  struct sigaction after {};
  // With a null new action this only queries the disposition. The check below assumes that the
  // test program itself was started with the default one.
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_DFL);  // the usual disposition is back once the printer closed
}

TEST(PrinterTest, ClosingTwiceRepeatsTheResult) {
  ScopedTempDir dir;
  ScopedEnv printer("DOS_PRN", "|cat >/dev/null; exit 1");
  std::optional<Printer> opened = Printer::open();
  ASSERT_TRUE(opened.has_value());
  opened->write("x\n");
  EXPECT_FALSE(opened->close());
  // By now no stream or process is left to wait for, so the answer comes from the stored failure.
  EXPECT_FALSE(opened->close());
}

}  // namespace
}  // namespace dos
