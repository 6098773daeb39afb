// Test fixtures on disk: write a small table from rows of texts, read a table back as rows of texts,
// and run a test inside a fresh temporary database directory.
//
// Everything here works on the current directory, like the programs do, and uses the engine through
// an engine context of its own, so it never disturbs the context of the code under test. A failure
// (a table that exists already, a row with more texts than fields, an engine error) throws
// std::runtime_error with the engine's message: a broken fixture fails the test that made it.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/testing/temp_dir.h"
#include "platform/engine/engine.h"

namespace fixture {

// One record as texts, one per field in field order. Character, date ("CCYYMMDD") and numeric
// fields take the text as the engine stores it (cut or blank-padded to the width); a memo field
// takes its memo text. A row with fewer texts than fields leaves the remaining fields blank.
using Row = std::vector<std::string>;

// Creates NAME.DBF (with NAME.DBT when a memo field is listed) in the current directory with exactly
// these fields and the rows in order. With tags, it also creates the index file NAME.MDX with those
// tags, built from the rows. An existing table is refused.
void write_table(std::string_view name, std::span<const engine::FieldInfo> fields,
                 std::span<const Row> rows, std::span<const engine::TagDefinition> tags = {});

// How read_table gives the texts back.
enum class Texts {
  kAsStored,  // at the field's full width, blank-padded (memo fields: the memo text)
  kTrimmed,   // trailing blanks removed
};

// Every record of NAME.DBF in record order (records marked deleted included), one text per field.
std::vector<Row> read_table(std::string_view name, Texts texts = Texts::kTrimmed);

// The field list of NAME.DBF as the engine reads it.
std::vector<engine::FieldInfo> read_field_list(std::string_view name);

// Leaves the index file NAME.MDX (an upper-case name, as the engine creates it) as a writer killed
// amid its changes can: marked as being written, and its first tag's root pointer written over
// with the second tag's, so that a reader takes the file for corrupt. The file needs two tags.
void leave_index_being_written(std::string_view name);

// A fresh, empty directory under the system's temporary directory that is the current directory
// for the object's lifetime; the destructor goes back and removes it with everything in it.
using TempDatabaseDir = dos::testing::ScopedTempDir;

// "CCYYMMDD" text of a calendar day, as date fields hold it: date_text(2024y / 3 / 9) is "20240309".
std::string date_text(std::chrono::year_month_day day);
// "CCYYMMDD" text of the day that lies the given number of days from today on the local clock
// (negative: in the past), so that tests can place dates around today without a fake clock.
std::string date_text_from_today(int days);

}  // namespace fixture
