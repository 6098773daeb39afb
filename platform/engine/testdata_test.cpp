// The real dBASE files and the files of another writer, read with the contents that independent
// readers found in them.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/detail/coding.h"
#include "platform/engine/engine.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ScopedTempDir;
using testing::TestContext;

struct Reference {
  const char* folder;
  const char* base;  // as the expected-content files name it
};
// The base names double as table names and as the stem of the files with the expected contents.
const Reference kReferences[] = {
    {"real", "TEST"},    {"real", "dbase_8b"},  {"foreign", "XBPRD"},
    {"foreign", "XBCUR"}, {"foreign", "XBINF"},
};

// Copies only the table and memo files, not an index, into the working directory, so the tests
// never touch the originals.
void copy_table_files(const Reference& ref) {
  testing::copy_reference_files(ref.folder, ref.base, {".DBF", ".DBT"});
}

TEST(ReferenceFiles, HeadersAndFieldsAreThoseTheReadersFound) {
  SKIP_WITHOUT_REFERENCE_FILES();
  for (const Reference& ref : kReferences) {
    SCOPED_TRACE(ref.base);
    ScopedTempDir dir;
    copy_table_files(ref);
    // The expected values come from a text file next to the table, not from the engine, so an
    // error in reading the header cannot confirm itself.
    const testing::ExpectedInfo info = testing::read_expected_info(
        testing::testdata_dir() / ref.folder / (std::string(ref.base) + ".info.txt"));
    TestContext t;
    // Opening read-only is enough here, as nothing is changed.
    t.ctx.read_only_open = true;
    Table* table = table_open(t.ctx, ref.base);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(record_count(*table), info.records);
    const std::vector<FieldInfo> fields = field_info_list(*table);
    ASSERT_EQ(fields.size(), info.fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      SCOPED_TRACE(info.fields[i].name);
      EXPECT_EQ(fields[i].name, info.fields[i].name);
      EXPECT_EQ(fields[i].type, info.fields[i].type);
      EXPECT_EQ(fields[i].length, info.fields[i].length);
      EXPECT_EQ(fields[i].decimals, info.fields[i].decimals);
    }
    EXPECT_TRUE(t.reporter.reports.empty());
  }
}

TEST(ReferenceFiles, EveryRecordAndMemoTextIsRead) {
  SKIP_WITHOUT_REFERENCE_FILES();
  for (const Reference& ref : kReferences) {
    SCOPED_TRACE(ref.base);
    ScopedTempDir dir;
    copy_table_files(ref);
    const std::vector<testing::ExpectedRecord> expected = testing::read_expected_records(
        testing::testdata_dir() / ref.folder / (std::string(ref.base) + ".records.txt"));
    TestContext t;
    t.ctx.read_only_open = true;
    Table* table = table_open(t.ctx, ref.base);
    ASSERT_NE(table, nullptr);
    const std::vector<FieldInfo> fields = field_info_list(*table);
    std::size_t row = 0;
    for (ResultCode rc = table_top(*table); rc == ResultCode::kSuccess;
         rc = table_skip(*table, 1), ++row) {
      // Stops before expected is indexed past its end if the table yields too many records. Too
      // few are caught after the loop, where row must equal the expected size.
      ASSERT_LT(row, expected.size());
      SCOPED_TRACE("record " + std::to_string(expected[row].recno));
      EXPECT_EQ(record_number(*table), expected[row].recno);
      // Deleted records are part of the walk and of the expected list, so both sides must agree on
      // the flag as well as on the record number.
      EXPECT_EQ(record_deleted(*table), expected[row].deleted);
      ASSERT_EQ(expected[row].fields.size(), fields.size());
      for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].name);
        Field* field = field_by_number(*table, static_cast<int>(i + 1));
        // Memo texts are compared as they stand, while other fields first go through
        // expected_form, which brings the stored text into the form used by the expected-content
        // files.
        const std::string got = fields[i].type == 'M'
                                    ? std::string(field_get_memo(*field))
                                    : testing::expected_form(fields[i].type, field_get_string(*field));
        EXPECT_EQ(got, expected[row].fields[i]);
      }
    }
    EXPECT_EQ(row, expected.size());
    EXPECT_TRUE(t.reporter.reports.empty());
  }
}

// The foreign memo files carry free chains; an append must go to the end of the file and keep
// the chain's last link pointing at the new end.
TEST(ReferenceFiles, AnAppendedMemoKeepsAForeignFreeChainValid) {
  SKIP_WITHOUT_REFERENCE_FILES();
  struct Case {
    const char* base;
    uint32_t block_size;
    uint32_t blocks;      // in the file before the append
    uint32_t last_run;    // first block of the chain's last run
  } const cases[] = {{"XBCUR", 512, 64, 17}, {"XBINF", 1024, 23, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    ScopedTempDir dir;
    copy_table_files({"foreign", c.base});
    const std::string text(1500, 'm');
    {
      TestContext t;
      Table* table = table_open(t.ctx, c.base);
      ASSERT_NE(table, nullptr);
      ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
      ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
      ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), "C9999"), ResultCode::kSuccess);
      ASSERT_EQ(field_assign_memo(*field_by_number(*table, 2), text), ResultCode::kSuccess);
      // The memo field holds the number of the text's first block, right-aligned in 10 characters.
      // Blocks count from 0, so the first one behind the old end has the old block count as its
      // number: for XBCUR, 8 blanks and then 64.
      EXPECT_EQ(field_get_string(*field_by_number(*table, 2)),
                std::string(8 - std::to_string(c.blocks).size(), ' ') + "  " + std::to_string(c.blocks));
      ASSERT_EQ(record_append(*table), ResultCode::kSuccess);
      ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    }
    // Rounds the text and its 8 leading bytes up to whole blocks. For XBCUR, (1508 + 511) / 512
    // gives 3 blocks and a file of 67; for XBINF, (1508 + 1023) / 1024 gives 2 and a file of 25.
    const uint32_t needed = (1500 + 8 + c.block_size - 1) / c.block_size;
    const std::string memo = testing::read_bytes(std::string(c.base) + ".DBT");
    EXPECT_EQ(memo.size(), std::size_t{c.blocks + needed} * c.block_size);
    EXPECT_EQ(detail::decode_u32(&memo[0]), 7u) << "the chain's head stays";
    // The last run starts with the number of the block that follows in the chain. For XBCUR the
    // word at 17 * 512 = 8704 must now read 67, the new end. Left at the old end, it would lead
    // into the text just added.
    EXPECT_EQ(detail::decode_u32(&memo[std::size_t{c.last_run} * c.block_size]), c.blocks + needed);

    // The old records read as before, and the new one has its text.
    const std::vector<testing::ExpectedRecord> expected = testing::read_expected_records(
        testing::testdata_dir() / "foreign" / (std::string(c.base) + ".records.txt"));
    // A new context reads everything back from the files, after the one that wrote them has gone.
    TestContext t;
    Table* table = table_open(t.ctx, c.base);
    ASSERT_NE(table, nullptr);
    for (const testing::ExpectedRecord& record : expected) {
      // Field number 2 counts from 1 and fields[1] from 0, so both mean the memo field.
      ASSERT_EQ(field_get_memo(*field_by_number(*table, 2)), record.fields[1]) << record.recno;
      // The result is not needed: the skip after the last old record lands on the appended one,
      // whose text is checked behind the loop.
      static_cast<void>(table_skip(*table, 1));
    }
    EXPECT_EQ(field_get_memo(*field_by_number(*table, 2)), text);
  }
}

}  // namespace
}  // namespace engine
