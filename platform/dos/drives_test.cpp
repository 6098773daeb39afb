/*
 * Runs the name mapping against a table of drive settings and names. A guard object sets both
 * environment variables for one case and puts the earlier values back when the case ends, so
 * neither the next case nor another test sees them.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace dos {
namespace {

// Sets or clears the drive variables for one test and puts them back afterwards.
class ScopedDriveEnvironment {
 public:
  ScopedDriveEnvironment(const char* a, const char* b) {
    save("DOS_DRIVE_A", a, saved_a_);
    save("DOS_DRIVE_B", b, saved_b_);
  }
  ~ScopedDriveEnvironment() {
    restore("DOS_DRIVE_A", saved_a_);
    restore("DOS_DRIVE_B", saved_b_);
  }

 private:
  static void save(const char* name, const char* value, std::optional<std::string>& saved) {
    // The old value is copied before the variable changes, since setenv may invalidate what getenv
    // returned. A variable that was not set leaves the optional empty.
    if (const char* old = getenv(name)) saved = old;
    // A null value unsets the variable while "" sets it to nothing; the cases use both, as both
    // must count as no diskette.
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  static void restore(const char* name, const std::optional<std::string>& saved) {
    if (saved) setenv(name, saved->c_str(), 1); else unsetenv(name);
  }
  // Empty means the variable was unset before the test, which restore brings back by unsetting it
  // again.
  std::optional<std::string> saved_a_, saved_b_;
};

TEST(DrivesTest, MapDosPath) {
  struct Case {
    const char* drive_a;
    const char* drive_b;
    std::string dos_name;
    bool mapped;
    std::string directory;
    std::string file_name;
  };
  const Case cases[] = {
      {"/mnt/a", "/mnt/b", "A:EXP_EN.000", true, "/mnt/a", "EXP_EN.000"},
      {"/mnt/a", "/mnt/b", "b:EXP_EN.000", true, "/mnt/b", "EXP_EN.000"},
      {nullptr, "/mnt/b", "A:EXP_EN.000", false, "", ""},
      {"", "/mnt/b", "A:EXP_EN.000", false, "", ""},
      {"/mnt/a", nullptr, "B:EXP_EN.000", false, "", ""},
      {"/mnt/a", "/mnt/b", "C:EXP_EN.000", false, "", ""},
      {"/mnt/a", "/mnt/b", "LOCAL.FLG", true, "", "LOCAL.FLG"},
      {"/mnt/a", "/mnt/b", "A:../EXP_EN.000", false, "", ""},
      {"/mnt/a", "/mnt/b", "A:", false, "", ""},
      {"/mnt/a", "/mnt/b", "A:sub/EXP", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos_name);
    // Lives for one pass of the loop, and its destructor also runs when the assertion below leaves
    // the test early.
    ScopedDriveEnvironment env(c.drive_a, c.drive_b);
    const auto path = map_dos_path(c.dos_name);
    ASSERT_EQ(path.has_value(), c.mapped);
    if (!path) continue;
    EXPECT_EQ(path->directory, c.directory);
    EXPECT_EQ(path->file_name, c.file_name);
  }
}

}  // namespace
}  // namespace dos
