// Whether an index file holds what its table holds: a file a killed run left behind its table is
// built anew before it is written, and index_rebuild builds only what is not known current.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/detail/table.h"
#include "platform/engine/engine.h"
#include "platform/engine/mdx_format.h"
#include "platform/engine/mdx_test_support.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

using testing::definition;
using testing::read_bytes;
using testing::ScopedTempDir;
using testing::TestContext;
using testing::write_bytes;

const std::vector<FieldInfo> kFields = {{"P_PRD_ID", 'C', 8, 0}, {"S_PRD_ID", 'C', 8, 0}};
const std::vector<TagDefinition> kTags = {
    definition("PRPU", "P_PRD_ID", kDuplicatesLeftOut),
    definition("PRS", "S_PRD_ID"),
    definition("PRPS", "P_PRD_ID + S_PRD_ID"),
};

void append(Table& table, const std::string& primary, const std::string& secondary) {
  ASSERT_EQ(record_blank(table), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_number(table, 1), primary), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_number(table, 2), secondary), ResultCode::kSuccess);
  ASSERT_FALSE(is_error(record_append(table)));
}

// Table P of 40 records with its index file, closed.
void make_files() {
  TestContext t;
  Table* table = table_create(t.ctx, "P", kFields);
  ASSERT_NE(table, nullptr);
  for (int i = 0; i < 40; ++i) append(*table, "P" + std::to_string(i % 13), "S" + std::to_string(i));
  ASSERT_NE(index_create(*table, "", kTags), nullptr);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
}

std::vector<std::string> record_images(Table& table) {
  std::vector<std::string> images;
  static_cast<void>(tag_select(table, nullptr));
  for (ResultCode r = table_top(table); r == ResultCode::kSuccess; r = table_skip(table, 1)) {
    images.emplace_back(table.record());
  }
  return images;
}

// Every tag holds what a build from the table's records gives.
void expect_tags_built_from_records(Table& table) {
  const std::vector<std::string> images = record_images(table);
  for (const TagDefinition& definition : kTags) {
    Tag* tag = tag_find(table, definition.name);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(testing::walk_forward(*tag), testing::expected_entries(*tag, images))
        << definition.name;
  }
}

// The index file as a killed run leaves it: marked as being written, its tags behind the table
// by every change after the first, and blocks written past what its header counts.
TEST(UpkeepMark, AFileLeftBehindItsTableIsBuiltAnewBeforeItIsWritten) {
  ScopedTempDir dir;
  make_files();
  {
    TestContext t;
    Table* table = table_open(t.ctx, "P");
    ASSERT_NE(index_open(*table, ""), nullptr);
    append(*table, "P1", "first change");
    const std::string behind = read_bytes("P.MDX");
    for (int i = 0; i < 200; ++i) append(*table, "N" + std::to_string(i), "S");
    ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), "MOVED"), ResultCode::kSuccess);
    ASSERT_EQ(table_skip(*table, 1), ResultCode::kSuccess);
    // The blocks the later changes added, without the header that counts them.
    const std::string ahead = read_bytes("P.MDX");
    write_bytes("P.MDX.left", behind + ahead.substr(behind.size()));
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  }
  std::filesystem::rename("P.MDX.left", "P.MDX");
  const std::string left = read_bytes("P.MDX");
  ASSERT_EQ(left[detail::UpkeepMark::offset + 4], 'W');

  // A reader reads what is there and changes nothing.
  {
    TestContext t;
    t.ctx.read_only_open = true;
    Table* table = table_open(t.ctx, "P");
    ASSERT_NE(index_open(*table, ""), nullptr);
    static_cast<void>(table_close(table));
    EXPECT_EQ(read_bytes("P.MDX"), left);
  }
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  ASSERT_NE(index_open(*table, ""), nullptr);
  expect_tags_built_from_records(*table);
  append(*table, "P99", "after");
  expect_tags_built_from_records(*table);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  EXPECT_EQ(read_bytes("P.MDX")[detail::UpkeepMark::offset + 4], 'C');
  EXPECT_TRUE(t.reporter.reports.empty());
}

// The mark read from the header alone: set while a session has changes of the table outstanding,
// gone once it closes, and read from no file that lacks it or cuts it short.
TEST(IndexMarkedBeingWritten, ReadsTheMarkOfTheHeaderWithoutOpeningTheTable) {
  ScopedTempDir dir;
  make_files();
  EXPECT_FALSE(index_marked_being_written("P"));
  {
    TestContext t;
    Table* table = table_open(t.ctx, "P");
    ASSERT_NE(index_open(*table, ""), nullptr);
    EXPECT_FALSE(index_marked_being_written("P")) << "nothing changed yet";
    append(*table, "P1", "change");
    EXPECT_TRUE(index_marked_being_written("p"));
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  }
  EXPECT_FALSE(index_marked_being_written("P"));

  const std::string current = read_bytes("P.MDX");
  const std::size_t state = detail::UpkeepMark::offset + 4;
  std::string writing = current;
  writing[state] = 'W';
  std::string unknown = current;
  unknown[state] = 'X';
  std::string unmarked = current;
  unmarked.replace(detail::UpkeepMark::offset, detail::UpkeepMark::encoded_size,
                   detail::UpkeepMark::encoded_size, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    bool marked;
  } const cases[] = {
      {"marked being written", writing, "p", true},
      {"a state byte of no meaning", unknown, "P", false},
      {"another writer's file, without the mark", unmarked, "P", false},
      {"cut short inside the mark", writing.substr(0, state + 1), "P", false},
      {"no such file", writing, "Q", false},
      {"not a plain name", writing, "./P", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes("P.MDX", c.bytes);
    EXPECT_EQ(index_marked_being_written(c.name), c.marked);
    EXPECT_EQ(read_bytes("P.MDX"), c.bytes);
  }
}

// index_rebuild leaves the file alone when the engine kept it current and builds it otherwise;
// either way the tags then hold what a build gives.
TEST(IndexRebuild, BuildsOnlyWhatIsNotKnownCurrent) {
  struct Case {
    const char* what;
    std::function<void()> before_open;      // done to the closed files
    std::function<void(Table&)> after_open;  // done through the open index file
    bool rebuilt;
  } const cases[] = {
      {"appends and key changes since the open", [] {},
       [](Table& table) {
         for (int i = 0; i < 30; ++i) append(table, "A" + std::to_string(i), "B");
         ASSERT_EQ(table_top(table), ResultCode::kSuccess);
         ASSERT_EQ(field_assign_string(*field_by_number(table, 2), "CHANGED"),
                   ResultCode::kSuccess);
         ASSERT_EQ(table_skip(table, 1), ResultCode::kSuccess);
       },
       false},
      {"nothing since a clean close", [] {}, [](Table&) {}, false},
      {"appends while the index file was closed",
       [] {
         TestContext t;
         Table* table = table_open(t.ctx, "P");
         append(*table, "P0", "UNSEEN");
         ASSERT_EQ(table_close(table), ResultCode::kSuccess);
       },
       [](Table&) {}, true},
      {"a file of another writer (no mark)",
       [] {
         std::string bytes = read_bytes("P.MDX");
         bytes.replace(detail::UpkeepMark::offset, detail::UpkeepMark::encoded_size,
                       detail::UpkeepMark::encoded_size, '\0');
         write_bytes("P.MDX", bytes);
       },
       [](Table&) {}, true},
      {"a unique tag's key moved off a record",
       [] {},
       [](Table& table) {
         ASSERT_EQ(table_top(table), ResultCode::kSuccess);
         ASSERT_EQ(field_assign_string(*field_by_number(table, 1), "GONE"), ResultCode::kSuccess);
         ASSERT_EQ(table_skip(table, 1), ResultCode::kSuccess);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    make_files();
    c.before_open();
    TestContext t;
    Table* table = table_open(t.ctx, "P");
    Index* index = index_open(*table, "");
    ASSERT_NE(index, nullptr);
    c.after_open(*table);
    ASSERT_FALSE(is_error(table_skip(*table, 0)));
    const std::string before = read_bytes("P.MDX");
    ASSERT_EQ(index_rebuild(*index), ResultCode::kSuccess);
    EXPECT_EQ(read_bytes("P.MDX") != before, c.rebuilt);
    expect_tags_built_from_records(*table);
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    EXPECT_TRUE(t.reporter.reports.empty());
  }
}

// A pack gives the table that holds the live records in their order, whether it takes a few
// records out where they are or writes a packed copy; the tags follow and stay current.
TEST(TablePack, GivesTheTableOfTheLiveRecordsWithCurrentTags) {
  struct Case {
    const char* what;
    int records;
    bool (*deleted)(int i);  // record i (from 0) is deleted
  } const cases[] = {
      // Three levels of nodes in every tag.
      {"first, middle and last of 8000", 8000,
       [](int i) { return i == 0 || i == 4000 || i == 7999; }},
      {"nearly all of 5300", 5300, [](int i) { return i % 53 != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    std::vector<std::pair<std::string, std::string>> live;
    {
      TestContext t;
      Table* table = table_create(t.ctx, "P", kFields);
      ASSERT_NE(table, nullptr);
      for (int i = 0; i < c.records; ++i) {
        const std::string primary = "P" + std::to_string(i % 17);
        const std::string secondary = "S" + std::to_string(i);
        append(*table, primary, secondary);
        if (c.deleted(i)) {
          ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
        } else {
          live.emplace_back(primary, secondary);
        }
      }
      ASSERT_NE(index_create(*table, "", kTags), nullptr);
      ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    }
    {
      TestContext t;
      Table* table = table_create(t.ctx, "WANT", kFields);
      for (const auto& [primary, secondary] : live) append(*table, primary, secondary);
      ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    }
    TestContext t;
    Table* table = table_open(t.ctx, "P");
    Index* index = index_open(*table, "");
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
    EXPECT_EQ(record_number(*table), 1);
    expect_tags_built_from_records(*table);
    const std::string packed_index = read_bytes("P.MDX");
    ASSERT_EQ(index_rebuild(*index), ResultCode::kSuccess);
    EXPECT_EQ(read_bytes("P.MDX"), packed_index) << "nothing left to rebuild";
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    EXPECT_EQ(read_bytes("P.DBF"), read_bytes("WANT.DBF"));

    table = table_open(t.ctx, "P");
    ASSERT_NE(index_open(*table, ""), nullptr);
    append(*table, "P1", "AFTER");
    expect_tags_built_from_records(*table);
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    EXPECT_TRUE(t.reporter.reports.empty());
  }
}

// Records read by jumps stay in memory while the table is open: what a walk in tag order reads
// after the table's own changes (a changed record, appends past a block read before, a pack that
// moved every record) is what the file holds.
TEST(TagOrderWalk, ReadsTheRecordsAsTheyAreAfterEveryChange) {
  ScopedTempDir dir;
  make_files();
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  ASSERT_NE(index_open(*table, ""), nullptr);
  const auto walk = [&] {
    static_cast<void>(tag_select(*table, tag_find(*table, "PRS")));
    std::vector<std::string> seen;
    for (ResultCode r = table_top(*table); r == ResultCode::kSuccess; r = table_skip(*table, 1)) {
      seen.emplace_back(table->record());
    }
    static_cast<void>(tag_select(*table, nullptr));
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> images = record_images(*table);
    std::sort(images.begin(), images.end());
    EXPECT_EQ(seen, images);
    return seen;
  };
  const std::vector<std::string> first = walk();
  ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
  ASSERT_EQ(table_skip(*table, 20), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_number(*table, 2), "CHANGED"), ResultCode::kSuccess);
  ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
  ASSERT_EQ(table_skip(*table, 1), ResultCode::kSuccess);
  for (int i = 0; i < 500; ++i) append(*table, "A" + std::to_string(i), "T" + std::to_string(i));
  std::vector<std::string> changed = walk();
  EXPECT_EQ(changed.size(), first.size() + 500);
  EXPECT_EQ(std::count_if(changed.begin(), changed.end(),
                          [](const std::string& r) { return r == "*P7      CHANGED "; }),
            1);
  ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
  changed = walk();
  EXPECT_EQ(changed.size(), first.size() + 499);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  EXPECT_TRUE(t.reporter.reports.empty());
}

// The index file changes through a shared mapping that follows it as it grows: after every
// append another reader of the files finds the record in every tag, and the file reads back
// whole after many new blocks.
TEST(MappedIndexFile, AnotherReaderFindsEveryAppendAsTheFileGrows) {
  ScopedTempDir dir;
  make_files();
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  ASSERT_NE(index_open(*table, ""), nullptr);
  const auto size_before = std::filesystem::file_size("P.MDX");
  for (int i = 0; i < 3000; ++i) {
    append(*table, "N" + std::to_string(i * 7919 % 3001), "M" + std::to_string(i));
    if (i % 250 != 0 && i != 2999) continue;
    SCOPED_TRACE(i);
    TestContext reader;
    reader.ctx.read_only_open = true;
    Table* other = table_open(reader.ctx, "P");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(index_open(*other, ""), nullptr);
    expect_tags_built_from_records(*other);
    ASSERT_EQ(table_close(other), ResultCode::kSuccess);
  }
  EXPECT_GT(std::filesystem::file_size("P.MDX"), size_before + (128u << 10))
      << "grew past the first mapping";
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  EXPECT_TRUE(t.reporter.reports.empty());
}

// Another program cuts the index file short while it is mapped: the next change of the tags
// gives the corrupt index error, latched, and the program goes on.
TEST(MappedIndexFile, AFileCutShortUnderTheMappingGivesTheCorruptIndexError) {
  ScopedTempDir dir;
  make_files();
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  ASSERT_NE(index_open(*table, ""), nullptr);
  append(*table, "P3", "MAPPED");
  const pid_t cutter = fork();
  ASSERT_GE(cutter, 0);
  if (cutter == 0) _exit(truncate("P.MDX", detail::kPageSize * 4) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(cutter, &status, 0), cutter);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), "P4"), ResultCode::kSuccess);
  EXPECT_EQ(record_append(*table), ResultCode::kCorruptIndex);
  EXPECT_EQ(error_code(t.ctx), ResultCode::kCorruptIndex);
  ASSERT_FALSE(t.reporter.reports.empty());
  EXPECT_EQ(t.reporter.reports.front().code, ResultCode::kCorruptIndex);
  EXPECT_EQ(record_append(*table), ResultCode::kCorruptIndex) << "latched";
  static_cast<void>(table_close_all(t.ctx));
}

}  // namespace
}  // namespace engine
