// Test fixtures for Restorix: a database of product groups with their main tables (and index
// files) and the local tables a save left, and a snapshot of everything a run changes.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/testing/table_fixture.h"

namespace restorix::testing {

using fixture::Row;

// One product group of language EN. Main tables get their index files; the local tables and the
// group's LBGS record are written only when SAVED.
struct GroupData {
  std::string bg;
  std::vector<Row> idtyp{{"P_PRD_ID", "Type"}};
  std::vector<Row> prdid{}, pic{}, pii{}, scd{}, sym{}, cur{}, inf{}, ind{}, rst{};
  bool saved = true;
  std::vector<Row> lprd{}, lscd{}, lcur{}, lrst{}, lsym{}, lind{}, linf{};
};

// Writes CATEN, BGS (every group, in the order given), LBGS (the saved groups) and the tables of
// every group into the current directory.
void write_database(std::span<const GroupData> groups);

// Replaces the local table FAMILY of BG with ROWS (a repair between two runs).
void rewrite_local_table(std::string_view local_family_code, std::string_view bg,
                         std::span<const Row> rows);

// What a run leaves: the main tables of the groups (records sorted, so that the order of
// appends across runs does not count), the export file, and the names of the files present.
struct Snapshot {
  std::map<std::string, std::vector<Row>> tables;
  std::string export_file;
  std::vector<std::string> files;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(std::span<const GroupData> groups, const std::string& export_path);

// One in-process run of Restorix on the current directory.
struct RunResult {
  int status = 0;
  std::string console;  // standard output
  std::string errors;   // standard error
};
RunResult run(char export_drive = 'A');

// The bytes of a file, or nullopt when it does not exist.
std::optional<std::string> file_bytes(const std::string& path);

}  // namespace restorix::testing
