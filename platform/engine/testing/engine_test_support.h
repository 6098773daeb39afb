// Helpers for the engine's tests: a temporary current directory, a reporter that records the
// error display, byte access to files, and the expected-content files of the reference data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/testing/temp_dir.h"
#include "platform/engine/engine.h"

namespace engine::testing {

// A fresh empty directory that is the current directory while the object lives.
using ScopedTempDir = dos::testing::ScopedTempDir;

// Records every report instead of showing it.
class RecordingReporter final : public ErrorReporter {
 public:
  struct Report {
    ResultCode code;
    std::string message;
    std::string context;
  };
  void report(ResultCode code, std::string_view message, std::string_view context) override {
    reports.push_back({code, std::string(message), std::string(context)});
  }
  std::vector<Report> reports;
};

// An engine context set up as the programs do, reporting into a RecordingReporter.
struct TestContext {
  TestContext() {
    engine_init(ctx);
    ctx.auto_index_open = false;
    ctx.reporter = &reporter;
  }
  RecordingReporter reporter;
  EngineContext ctx;
};

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::string_view bytes);
void copy_into_cwd(const std::filesystem::path& from);
// Copies into the current directory the reference files folder/BASE.EXT (SHARED_DIR/testdata)
// for each extension given in upper case (".DBF"), whatever the case of the file's extension.
void copy_reference_files(std::string_view folder, std::string_view base,
                          const std::vector<std::string>& extensions);

// The reference files of SHARED_DIR/testdata.
std::filesystem::path testdata_dir();

// Whether the reference folder is there. A clone without the shared folder beside it has none:
// the tests that read it are skipped then, with a note that names the missing folder (CI
// requires the folder, so it never skips them).
bool reference_files_present();
#define SKIP_WITHOUT_REFERENCE_FILES()                                                   \
  if (!::engine::testing::reference_files_present())                                     \
  GTEST_SKIP() << "the reference folder " << ::engine::testing::testdata_dir().string() \
               << " is missing"

// One record of a BASE.records.txt file: its number, deletion flag and field texts (unescaped).
struct ExpectedRecord {
  long recno = 0;
  bool deleted = false;
  std::vector<std::string> fields;
};
std::vector<ExpectedRecord> read_expected_records(const std::filesystem::path& path);

// What BASE.info.txt says of a table.
struct ExpectedInfo {
  unsigned version = 0;
  long records = 0;
  int header_length = 0;
  int record_length = 0;
  std::vector<FieldInfo> fields;
};
ExpectedInfo read_expected_info(const std::filesystem::path& path);

// A field text as the expected-content files give it: C trailing blanks cut, N F D L both sides.
std::string expected_form(char type, std::string_view stored);

}  // namespace engine::testing
