// What the writers' tests share: a fresh database directory with every table of one group and
// language (empty unless the test gives rows), a reporter that records what the user would be
// shown, and checks of the tables afterwards: their rows, and every tag of every index file
// walked against the keys of the table's records.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "browser/selection.h"
#include "browser/testing/core_test_support.h"
#include "browser/writers/writer_context.h"
#include "database/layout.h"
#include "database/testing/table_fixture.h"

namespace vantor::testing {

// The end of the program that a writer asked for, thrown by the recording reporter so that the
// test sees it (the writer's tables are closed on the way out).
struct ProgramEnded : std::runtime_error {
  ProgramEnded(std::string_view text, int exit_status)
      : std::runtime_error(std::string(text)), status(exit_status) {}
  int status;
};

class RecordingWriterReporter : public WriterReporter {
 public:
  void missing_record(std::string_view text) override { boxes.emplace_back(text); }
  void library_message(int number) override { library_messages.push_back(number); }
  std::string message_text(int number) override { return "<message " + std::to_string(number) + ">"; }
  void console_line(std::string_view text) override { console.emplace_back(text); }
  [[noreturn]] void end_program(std::string_view text, int status) override {
    throw ProgramEnded(text, status);
  }
  void write_started() override { ++writes_started; }
  void write_finished() override { ++writes_finished; }

  std::vector<std::string> boxes;
  std::vector<int> library_messages;
  std::vector<std::string> console;
  int writes_started = 0;
  int writes_finished = 0;
};

// The selection's today in every test, and a date before it.
inline const std::string kToday = "20260315";
inline const std::string kEarlier = "20250101";
using fixture::Row;

// The rows of each table of the group, by family code ("SCD", "CUR", ...); a family not named is
// written empty.
using GroupRows = std::map<std::string, std::vector<fixture::Row>>;

class WriterTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes every table of kGroup and kLanguage (and the category table) with its index file.
  void write_group(const GroupRows& rows);
  // The records of the family's table in record order, trailing blanks cut.
  static std::vector<fixture::Row> rows(const db::TableFamily& family);
  // Fails the test unless every tag of every index file of the group walks exactly the table's
  // records in key order (equal keys in record order; a tag that leaves out duplicates holds the
  // first record of each key).
  static void expect_tags_consistent();

  WriterContext w() { return WriterContext{ctx_, selection, reporter_}; }

  RecordingWriterReporter reporter_;
};

}  // namespace vantor::testing
