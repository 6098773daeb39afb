// Files the engine replaces or writes: temporary files are its own, a replaced file keeps its
// mode, and a file whose owner may not write it is left alone, also for a program run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/mdx_test_support.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::definition;
using testing::read_bytes;
using testing::ScopedTempDir;
using testing::TestContext;
using testing::write_bytes;

const std::vector<FieldInfo> kFields = {{"P_PRD_ID", 'C', 8, 0}};
const std::vector<TagDefinition> kTags = {definition("PRP", "P_PRD_ID")};

// Table P with records 1, 2 and 3 (the second deleted) and its index file, closed.
void make_files() {
  TestContext t;
  Table* table = table_create(t.ctx, "P", kFields);
  ASSERT_NE(table, nullptr);
  for (const char* id : {"3", "2", "1"}) {
    ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), id), ResultCode::kSuccess);
    ASSERT_EQ(record_append(*table), ResultCode::kSuccess);
  }
  ASSERT_EQ(table_skip(*table, -1), ResultCode::kSuccess);
  ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
  ASSERT_NE(index_create(*table, "", kTags), nullptr);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
}

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// The operations that write a file beside another and rename it over: each on an open P.
struct Replacement {
  const char* what;
  const char* replaced;   // the file renamed over
  const char* temporary;  // the file written beside it
  std::function<ResultCode(Table&, Index&)> call;
};

const std::vector<Replacement>& replacements() {
  static const std::vector<Replacement> all = {
      // Many deleted records: the pack writes a packed copy.
      {"pack", "P.DBF", "P.DBF.NEW",
       [](Table& t, Index&) {
         for (int i = 0; i < 5000; ++i) {
           EXPECT_EQ(record_blank(t), ResultCode::kSuccess);
           EXPECT_EQ(record_append(t), ResultCode::kSuccess);
           EXPECT_EQ(record_delete(t), ResultCode::kSuccess);
         }
         return table_pack(t);
       }},
      {"rebuild", "P.MDX", "P.MDX.tmp",
       [](Table&, Index& index) { return index.rebuild(); }},
  };
  return all;
}

TEST(ReplacedFiles, ALeftoverTemporaryLinkIsRemovedNotFollowed) {
  for (const Replacement& r : replacements()) {
    SCOPED_TRACE(r.what);
    ScopedTempDir dir;
    make_files();
    write_bytes("OUTSIDE", "not ours");
    fs::create_symlink("OUTSIDE", r.temporary);
    TestContext t;
    Table* table = table_open(t.ctx, "P");
    Index* index = index_open(*table, "");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(r.call(*table, *index), ResultCode::kSuccess);
    EXPECT_EQ(table_close(table), ResultCode::kSuccess);
    EXPECT_EQ(read_bytes("OUTSIDE"), "not ours");
    EXPECT_FALSE(fs::exists(fs::symlink_status(r.temporary)));
    EXPECT_TRUE(t.reporter.reports.empty());
  }
}

TEST(ReplacedFiles, KeepTheModeBitsOfTheFileTheyReplace) {
  for (const Replacement& r : replacements()) {
    for (const unsigned mode : {0600u, 0640u, 0664u}) {
      SCOPED_TRACE(std::string(r.what) + " " + std::to_string(mode));
      ScopedTempDir dir;
      make_files();
      fs::permissions(r.replaced, static_cast<fs::perms>(mode));
      TestContext t;
      Table* table = table_open(t.ctx, "P");
      Index* index = index_open(*table, "");
      ASSERT_NE(index, nullptr);
      EXPECT_EQ(r.call(*table, *index), ResultCode::kSuccess);
      EXPECT_EQ(table_close(table), ResultCode::kSuccess);
      EXPECT_EQ(mode_of(r.replaced), mode);
    }
  }
}

// Every way of writing a file whose owner write bit is off is refused; the file keeps its bytes.
TEST(ReadOnlyFiles, AreNotWrittenWhoeverRunsTheProgram) {
  struct Case {
    const char* what;
    const char* file;  // loses its owner write bit
    std::function<bool(EngineContext&)> write;  // true when the engine wrote
  } const cases[] = {
      {"table opened for writing", "P.DBF",
       [](EngineContext& ctx) { return table_open(ctx, "P") != nullptr; }},
      {"index file opened for writing", "P.MDX",
       [](EngineContext& ctx) {
         Table* table = table_open(ctx, "P");
         return table != nullptr && index_open(*table, "") != nullptr;
       }},
      {"memo-less table created over it", "P.DBF",
       [](EngineContext& ctx) {
         ctx.create_fails_if_exists = false;
         return table_create(ctx, "P", kFields) != nullptr;
       }},
      {"index file created over it", "P.MDX",
       [](EngineContext& ctx) {
         ctx.create_fails_if_exists = false;
         Table* table = table_open(ctx, "P");
         return table != nullptr && index_create(*table, "", kTags) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    make_files();
    fs::permissions(c.file, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = read_bytes(c.file);
    {
      TestContext t;
      EXPECT_FALSE(c.write(t.ctx));
      EXPECT_TRUE(is_error(error_code(t.ctx)));
      static_cast<void>(table_close_all(t.ctx));
    }
    EXPECT_EQ(read_bytes(c.file), before);
    EXPECT_EQ(mode_of(c.file), 0440u);
  }
  // Reading needs no write bit.
  ScopedTempDir dir;
  make_files();
  fs::permissions("P.DBF", fs::perms::owner_read);
  fs::permissions("P.MDX", fs::perms::owner_read);
  TestContext t;
  t.ctx.read_only_open = true;
  Table* table = table_open(t.ctx, "P");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(index_open(*table, ""), nullptr);
  EXPECT_EQ(record_count(*table), 3);
}

}  // namespace
}  // namespace engine
