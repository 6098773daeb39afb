/*
 * Builds a database of product groups in the current directory, runs Restorix on it in-process and
 * collects what the run leaves. A test calls write_database first, may replace a local table
 * between runs, and compares snapshots. Two arrays tie each table family to its rows in GroupData,
 * so writing and reading back follow the same list. Paths are relative, so the test must already
 * be in a directory of its own.
 */
#include "utilities/restorix/restore_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/layout.h"
#include "database/testing/group_tables.h"
#include "platform/engine/engine.h"
#include "utilities/restorix/restorix_run.h"

namespace restorix::testing {
namespace {

// ROWS is a pointer to member: group.*table.rows binds as group.*(table.rows) and picks that
// family's rows from whichever group is at hand.
struct FamilyRows {
  const db::TableFamily& family;
  std::vector<Row> GroupData::*rows;
};

// Both write_database and snapshot walk this list, so a family added here is created and compared
// without further change.
const FamilyRows kMainTables[] = {
    {db::kIdtyp, &GroupData::idtyp}, {db::kPrdid, &GroupData::prdid}, {db::kPic, &GroupData::pic},
    {db::kPii, &GroupData::pii},     {db::kScd, &GroupData::scd},     {db::kSym, &GroupData::sym},
    {db::kCur, &GroupData::cur},     {db::kInf, &GroupData::inf},     {db::kInd, &GroupData::ind},
    {db::kRst, &GroupData::rst},
};
const FamilyRows kLocalTables[] = {
    {db::kLprd, &GroupData::lprd}, {db::kLscd, &GroupData::lscd}, {db::kLcur, &GroupData::lcur},
    {db::kLrst, &GroupData::lrst}, {db::kLsym, &GroupData::lsym}, {db::kLind, &GroupData::lind},
    {db::kLinf, &GroupData::linf},
};

}  // namespace

void write_database(std::span<const GroupData> groups) {
  fixture::write_family_table(db::kCat, "", "EN", std::vector<Row>{{"A", "Picture"}});
  std::vector<Row> all, saved;
  for (const GroupData& group : groups) {
    // The code is the second field in both tables. A group "TV" that is not saved gets {"Group
    // TV", "TV"} in BGS and no LBGS record.
    all.push_back({"Group " + group.bg, group.bg});
    if (group.saved) saved.push_back({"", group.bg});
  }
  fixture::write_family_table(db::kBgs, "", "", all);
  fixture::write_family_table(db::kLbgs, "", "", saved);
  for (const GroupData& group : groups) {
    for (const FamilyRows& table : kMainTables) {
      fixture::write_family_table(table.family, group.bg, "EN", group.*table.rows);
    }
    if (!group.saved) continue;
    for (const FamilyRows& table : kLocalTables) {
      fixture::write_family_table(table.family, group.bg, "", group.*table.rows);
    }
  }
}

// A family code that matches no local table changes nothing and reports nothing.
void rewrite_local_table(std::string_view local_family_code, std::string_view bg,
                         std::span<const Row> rows) {
  for (const FamilyRows& table : kLocalTables) {
    if (table.family.code != local_family_code) continue;
    const std::string name = db::table_name(table.family, bg, "");
    // Both files go first, so nothing of the old table stays beside the new rows. Removing a memo
    // file that does not exist only returns false.
    std::filesystem::remove(name + ".DBF");
    std::filesystem::remove(name + ".DBT");
    fixture::write_family_table(table.family, bg, "", rows);
  }
}

// Binary mode keeps line ends as they are on disk. An empty file gives an empty string, not
// nullopt.
std::optional<std::string> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Snapshot snapshot(std::span<const GroupData> groups, const std::string& export_path) {
  Snapshot result;
  for (const GroupData& group : groups) {
    for (const FamilyRows& table : kMainTables) {
      const std::string name = db::table_name(table.family, group.bg, "EN");
      std::vector<Row> rows = fixture::read_table(name);
      std::sort(rows.begin(), rows.end());
      result.tables[name] = rows;
    }
  }
  // The marker text keeps a missing export file distinct from an empty one when two snapshots are
  // compared.
  result.export_file = file_bytes(export_path).value_or("(no export file)");
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    result.files.push_back(entry.path().filename().string());
  }
  std::sort(result.files.begin(), result.files.end());
  return result;
}

// Each run gets a fresh engine context, so a second run sees only what the first left on disk. If
// the run ends the program through the exit check, no RunResult comes back.
RunResult run(char export_drive) {
  engine::EngineContext ctx;
  RunResult result;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  result.status = run_restorix(ctx, export_drive);
  result.errors = ::testing::internal::GetCapturedStderr();
  result.console = ::testing::internal::GetCapturedStdout();
  engine::engine_free(ctx);
  return result;
}

}  // namespace restorix::testing
