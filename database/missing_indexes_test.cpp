#include "database/missing_indexes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/tag_table.h"
#include "database/testing/recording_reporter.h"
#include "database/testing/reference_layout.h"
#include "database/testing/table_fixture.h"
#include "database/writer_lock.h"
#include "platform/dos/file_attributes.h"
#include "platform/dos/testing/temp_dir.h"

namespace db {
namespace {

using fixture::Row;

using fixture::RecordingReporter;

// A small database of the groups TV (two identifier types) and WM (one), without index files.
// Tables named in SKIP are left out.
void write_small_database(const std::set<std::string>& skip = {}) {
  const auto write = [&](const std::string& name, const std::vector<engine::FieldInfo>& fields,
                         const std::vector<Row>& rows) {
    if (!skip.count(name)) fixture::write_table(name, fields, rows);
  };
  write("BGS", fixture::kBgsFields, {{"Television sets", "TV"}, {"Washing machines", "WM"}});
  write("CATEN", fixture::kCatFields, {{"B", "Picture"}, {"A", "Power"}});
  for (const std::string bg : {"TV", "WM"}) {
    write("PRDID" + bg, fixture::kPrdidFields, {{"M-2", "C-1"}, {"M-1", "C-1"}, {"M-2", "C-2"}});
    write("PIC" + bg + "EN", fixture::kChangeRecordFields, {{"M-2", "C-1", "A"}, {"M-2", "C-2", "A"}});
    write("PII" + bg + "EN", fixture::kChangeRecordFields, {{"M-1", "", "A"}});
    write("SCD" + bg + "EN", fixture::kScdFields, {{"M-2", "A", "0010", "100002"}, {"M-1", "B", "0010", "100001"}});
    write("SYM" + bg + "EN", fixture::kSymFields, {{"0010", "B", "No picture"}, {"0010", "A", "Dead"}});
    write("INF" + bg + "EN", fixture::kInfFields, {{"100001", "Service menu", "A", "20240101", ""}});
    write("IND" + bg + "EN", fixture::kIndFields, {{"M-1", "100001"}});
    write("RST" + bg + "EN", fixture::kRstFields, {{"100002", "Only early sets"}});
    write("CUR" + bg + "EN", fixture::kCurFields,
          {{"100002", "Replace the fuse.", "A", "20240101", "A"}, {"100001", "Reseat the cable.", "A", "", ""}});
  }
}

// The index files in the current directory, upper-cased names.
std::set<std::string> index_files() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".MDX") names.insert(name);
  }
  return names;
}

// The bytes of every table and memo file in the current directory.
std::map<std::string, std::string> table_bytes() {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.find(".MDX") == std::string::npos) bytes[name] = dos::testing::read_file(name);
  }
  return bytes;
}

// Every index file of the small database in creation order: the category index file, which says
// that nothing is left to make, comes last.
std::vector<std::string> creation_order() {
  std::vector<std::string> order;
  for (const std::string bg : {"TV", "WM"}) {
    for (const IndexedFamily& indexed : kGroupIndexes) order.push_back(table_name(indexed.family, bg, "EN") + ".MDX");
  }
  order.push_back("CATEN.MDX");
  return order;
}

struct RebuildRun {
  std::vector<std::pair<engine::ResultCode, std::string>> reports;
  engine::ResultCode error;
  bool complete;
};

RebuildRun rebuild() {
  RecordingReporter reporter;
  engine::EngineContext ctx;
  ctx.reporter = &reporter;
  db_start(ctx);
  const bool complete = rebuild_missing_indexes(ctx, "EN");
  EXPECT_EQ(db_close_all(ctx), 0);
  return {reporter.reports, engine::error_code(ctx), complete};
}

TEST(IndexFileExistsTest, FoundWhateverItsCase) {
  struct Case {
    const char* file;  // created before the test; "" none
    bool directory;
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"CATEN.MDX", false, "catEN", true},  {"caten.mdx", false, "CATEN", true},
      {"", false, "CATEN", false},          {"CATEN.MDX", true, "CATEN", false},
      {"CATEN.DBF", false, "CATEN", false}, {"CATEN.MDX", false, "../CATEN", false},
      {"PRDIDTV.MDX", false, "prdidtv", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.name);
    dos::testing::ScopedTempDir dir;
    if (c.directory) std::filesystem::create_directory(c.file);
    else if (*c.file) dos::testing::write_file(c.file, "x");
    EXPECT_EQ(index_file_exists(c.name), c.exists);
  }
}

TEST(RebuildMissingIndexesTest, CreatesEveryIndexFileOfAnUnindexedDatabase) {
  fixture::TempDatabaseDir dir;
  write_small_database();
  const auto before = table_bytes();
  const RebuildRun run = rebuild();
  EXPECT_TRUE(run.reports.empty());
  const auto order = creation_order();
  EXPECT_EQ(index_files(), std::set<std::string>(order.begin(), order.end()));
  // The tables are only read: not a byte of them changes, and no header marks an index file.
  EXPECT_EQ(table_bytes(), before);
}

TEST(RebuildMissingIndexesTest, ExistingCategoryIndexStopsEverything) {
  fixture::TempDatabaseDir dir;
  write_small_database();
  dos::testing::write_file("caten.mdx", "not examined");
  const RebuildRun run = rebuild();
  EXPECT_TRUE(run.reports.empty());
  EXPECT_EQ(index_files(), std::set<std::string>{});
  EXPECT_EQ(dos::testing::read_file("caten.mdx"), "not examined");
}

TEST(RebuildMissingIndexesTest, ExistingIndexFileKeepsItsBytes) {
  fixture::TempDatabaseDir dir;
  write_small_database();
  dos::testing::write_file("PRDIDTV.MDX", "left alone");
  const RebuildRun run = rebuild();
  EXPECT_TRUE(run.reports.empty());
  const auto order = creation_order();
  EXPECT_EQ(index_files(), std::set<std::string>(order.begin(), order.end()));
  EXPECT_EQ(dos::testing::read_file("PRDIDTV.MDX"), "left alone");
}

// A table that cannot be opened latches the engine's error: every index file before it in the
// creation order exists, none after it. That pins the order down file by file.
TEST(RebuildMissingIndexesTest, FirstEngineErrorStopsTheRestInCreationOrder) {
  const auto order = creation_order();
  for (std::size_t missing = 0; missing < order.size(); ++missing) {
    const std::string table = order[missing].substr(0, order[missing].size() - 4);
    SCOPED_TRACE(table);
    fixture::TempDatabaseDir dir;
    write_small_database({table});
    const RebuildRun run = rebuild();
    ASSERT_EQ(run.reports.size(), 1u);  // shown once, then kept
    EXPECT_EQ(run.reports[0].first, engine::ResultCode::kOpeningFile);
    EXPECT_EQ(run.error, engine::ResultCode::kOpeningFile);
    EXPECT_FALSE(run.complete);
    EXPECT_EQ(index_files(), std::set<std::string>(order.begin(), order.begin() + static_cast<long>(missing)));
  }
}

TEST(RebuildMissingIndexesTest, MissingBgsCreatesNothing) {
  fixture::TempDatabaseDir dir;
  write_small_database({"BGS"});
  const RebuildRun run = rebuild();
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(index_files(), std::set<std::string>{});
}

// What a killed run leaves: some index files made, the temporary file of the one it was making,
// no category index file. The next run makes the rest, keeps what was made, and removes the
// temporary files without following a link among them.
TEST(RebuildMissingIndexesTest, NextRunCompletesWhatAKilledRunLeft) {
  fixture::TempDatabaseDir dir;
  write_small_database();
  dos::testing::write_file("PICTVEN.MDX", "made by the killed run");
  dos::testing::write_file("PIITVEN.MDX.tmp", "half made");
  std::filesystem::create_directory("elsewhere");
  dos::testing::write_file("elsewhere/target", "not ours");
  std::filesystem::create_symlink(std::filesystem::absolute("elsewhere/target"), "scdtven.mdx.tmp");

  const RebuildRun run = rebuild();
  EXPECT_TRUE(run.reports.empty());
  EXPECT_TRUE(run.complete);
  const auto order = creation_order();
  EXPECT_EQ(index_files(), std::set<std::string>(order.begin(), order.end()));
  EXPECT_EQ(dos::testing::read_file("PICTVEN.MDX"), "made by the killed run");
  EXPECT_EQ(dos::testing::read_file("elsewhere/target"), "not ours");
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST(RebuildMissingIndexesTest, GroupCodeThatIsNotAPlainNamePartNeverBecomesAFileName) {
  struct Case {
    std::string code;
  };
  const Case cases[] = {{"A/B"}, {"/"}, {"\\x"}, {std::string("A\0B", 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    fixture::TempDatabaseDir dir;
    std::filesystem::create_directory("PICA");
    write_small_database({"BGS"});
    fixture::write_table("BGS", fixture::kBgsFields, std::vector<Row>{{"Odd group", c.code}, {"Television sets", "TV"}});
    const RebuildRun run = rebuild();
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].first, engine::ResultCode::kOpeningFile);
    EXPECT_EQ(index_files(), std::set<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty("PICA"));
  }
}

TEST(RebuildMissingIndexesTest, InteractiveStartWritesItsNoticeAndCreatesTheFiles) {
  fixture::TempDatabaseDir dir;
  write_small_database();
  engine::EngineContext ctx;
  ctx.read_only_open = false;
  ::testing::internal::CaptureStdout();
  db_start_making_indexes(ctx, "EN");
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Verifying/Making indexes; please wait ...");
  EXPECT_FALSE(ctx.auto_index_open);
  EXPECT_TRUE(ctx.read_only_open);
  EXPECT_EQ(engine::error_code(ctx), engine::ResultCode::kSuccess);
  EXPECT_EQ(db_close_all(ctx), 0);
  const auto order = creation_order();
  EXPECT_EQ(index_files(), std::set<std::string>(order.begin(), order.end()));
}

// Counts the records of a table in the order of one tag.
std::size_t records_in_tag(const std::string& table_name_text, const std::string& tag_name_text) {
  engine::EngineContext ctx;
  db_start(ctx);
  engine::Table* table = engine::table_open(ctx, table_name_text);
  EXPECT_NE(engine::index_open(*table, {}), nullptr);
  engine::Tag* tag = engine::tag_find(*table, tag_name_text);
  EXPECT_NE(tag, nullptr);
  EXPECT_EQ(engine::tag_select(*table, tag), engine::ResultCode::kSuccess);
  std::size_t count = 0;
  for (auto at = engine::table_top(*table); at == engine::ResultCode::kSuccess && !engine::table_eof(*table);
       at = engine::table_skip(*table, 1)) {
    ++count;
  }
  EXPECT_EQ(engine::error_code(ctx), engine::ResultCode::kSuccess);
  return count;
}

TEST(RebuildMissingIndexesTest, LeftOutDuplicatesAndKeptDuplicates) {
  fixture::TempDatabaseDir dir;
  write_small_database();
  static_cast<void>(rebuild());
  struct Case {
    std::string table, tag;
    std::size_t records;
  };
  const Case cases[] = {
      {"PRDIDTV", "PRPUTV", 2},  // M-1 and M-2 once each
      {"PRDIDTV", "PRPTV", 3},   {"PRDIDTV", "PRSTV", 3},     {"PICTVEN", "ICUTVEN", 1},
      {"PICTVEN", "ICPTVEN", 2}, {"CATEN", "CAIEN", 2},        {"SCDWMEN", "SPSWMEN", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(records_in_tag(c.table, c.tag), c.records);
  }
}

// The small database with its index files, then what a writer killed amid its changes leaves:
// a record in PRDIDTV that its index file never got, and the file marked as being written with a
// torn tag.
void write_database_left_by_a_killed_writer() {
  write_small_database();
  static_cast<void>(rebuild());
  std::filesystem::remove("PRDIDTV.DBF");
  fixture::write_table("PRDIDTV", fixture::kPrdidFields,
                       std::vector<Row>{{"M-2", "C-1"}, {"M-1", "C-1"}, {"M-2", "C-2"}, {"M-3", "C-9"}});
  fixture::leave_index_being_written("PRDIDTV");
}

// The start as a browsing program makes it: the error reports and what went to standard output.
struct StartRun {
  bool started;
  std::vector<std::pair<engine::ResultCode, std::string>> reports;
  std::string out;
};

StartRun browsing_start() {
  RecordingReporter reporter;
  engine::EngineContext ctx;
  ctx.reporter = &reporter;
  ::testing::internal::CaptureStdout();
  const bool started = db_start_making_indexes(ctx, "EN");
  std::fflush(stdout);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(engine::error_code(ctx), engine::ResultCode::kSuccess);
  EXPECT_EQ(db_close_all(ctx), 0);
  return {started, reporter.reports, out};
}

// Every file of the current directory with its bytes.
std::map<std::string, std::string> every_file() {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    bytes[entry.path().filename().string()] = dos::testing::read_file(entry.path());
  }
  return bytes;
}

TEST(MarkedIndexRepairTest, BrowsingStartMakesCurrentWhatAKilledWriterLeft) {
  fixture::TempDatabaseDir dir;
  write_database_left_by_a_killed_writer();
  ASSERT_TRUE(engine::index_marked_being_written("PRDIDTV"));
  {
    // As it was left, a reader takes the file for corrupt.
    RecordingReporter reporter;
    engine::EngineContext ctx;
    db_start(ctx);
    ctx.reporter = &reporter;
    engine::Table* table = engine::table_open(ctx, "PRDIDTV");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(engine::index_open(*table, {}), nullptr);
    EXPECT_EQ(engine::error_code(ctx), engine::ResultCode::kCorruptIndex);
    static_cast<void>(db_close_all(ctx));
  }
  auto before = every_file();
  const StartRun run = browsing_start();
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.reports.empty());
  EXPECT_EQ(run.out, "Verifying/Making indexes; please wait ...");
  EXPECT_FALSE(engine::index_marked_being_written("PRDIDTV"));
  // Only the marked file changed; the tables are only read.
  auto after = every_file();
  EXPECT_NE(after["PRDIDTV.MDX"], before["PRDIDTV.MDX"]);
  before.erase("PRDIDTV.MDX");
  after.erase("PRDIDTV.MDX");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(WriterLock::take().refused()) << "the lock is given back";

  // Every tag holds the table's records, the one the file never got included.
  struct Case {
    std::string tag;
    std::size_t records;
  };
  const Case cases[] = {{"PRPUTV", 3}, {"PRPTV", 4}, {"PRSTV", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(records_in_tag("PRDIDTV", c.tag), c.records);
  }
  // A start that finds nothing to do writes nothing.
  const auto repaired = every_file();
  EXPECT_TRUE(browsing_start().started);
  EXPECT_EQ(every_file(), repaired);
}

// While another program holds the writer lock, a mark is that writer's work in progress.
TEST(MarkedIndexRepairTest, MarkedFileOfAWriterAtWorkIsLeftAlone) {
  fixture::TempDatabaseDir dir;
  write_database_left_by_a_killed_writer();
  const auto before = every_file();
  const WriterLock writer = WriterLock::take();
  ASSERT_TRUE(writer.held());
  const StartRun run = browsing_start();
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.reports.empty());
  EXPECT_EQ(run.out, "Verifying/Making indexes; please wait ...");
  EXPECT_EQ(every_file(), before);
}

// A database kept read-only is read as it stands: a marked file whose table or itself cannot be
// written is left, and the start goes on without an error.
TEST(MarkedIndexRepairTest, MarkedFileOfAReadOnlyTableOrIndexIsLeftAlone) {
  for (const char* read_only : {"PRDIDTV.DBF", "PRDIDTV.MDX"}) {
    SCOPED_TRACE(read_only);
    fixture::TempDatabaseDir dir;
    write_database_left_by_a_killed_writer();
    ASSERT_TRUE(dos::set_read_only(read_only));
    const auto before = every_file();
    const StartRun run = browsing_start();
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.reports.empty());
    EXPECT_EQ(every_file(), before);
    EXPECT_TRUE(engine::index_marked_being_written("PRDIDTV"));
  }
}

// Under the lock the repair goes through every marked file; one whose table is gone stops it with
// the engine's error, shown once.
TEST(MarkedIndexRepairTest, RepairMakesEveryMarkedFileCurrentAndStopsAtAnEngineError) {
  fixture::TempDatabaseDir dir;
  write_database_left_by_a_killed_writer();
  fixture::leave_index_being_written("SYMWMEN");
  {
    RecordingReporter reporter;
    engine::EngineContext ctx;
    db_start(ctx);
    ctx.reporter = &reporter;
    EXPECT_TRUE(make_marked_indexes_current(ctx));
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(db_close_all(ctx), 0);
  }
  for (const char* name : {"PRDIDTV", "SYMWMEN"}) EXPECT_FALSE(engine::index_marked_being_written(name)) << name;

  fixture::leave_index_being_written("SYMWMEN");
  std::filesystem::rename("SYMWMEN.DBF", "SYMWMEN.AWAY");
  RecordingReporter reporter;
  engine::EngineContext ctx;
  db_start(ctx);
  ctx.reporter = &reporter;
  EXPECT_FALSE(make_marked_indexes_current(ctx));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].first, engine::ResultCode::kOpeningFile);
  static_cast<void>(db_close_all(ctx));
  EXPECT_TRUE(engine::index_marked_being_written("SYMWMEN"));
}

}  // namespace
}  // namespace db
