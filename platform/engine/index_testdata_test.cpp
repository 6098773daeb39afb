// The index files of real dBASE and of another writer: every tag walks and seeks as the
// independent reader found it, and the other writer's trees take our changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/mdx_test_support.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using detail::TagEntry;
using testing::ScopedTempDir;
using testing::TestContext;

// Names one set of reference files: a folder under the test data and the base name shared by the
// table, its index and the text files of expected results.
struct Reference {
  const char* folder;
  const char* base;
};
const Reference kIndexed[] = {
    {"real", "TEST"}, {"foreign", "XBPRD"}, {"foreign", "XBCUR"}, {"foreign", "XBINF"}};

// One line of the tag list together with the contents of that tag's key file. The count in keys
// comes from the list and entries from the key file, so comparing them reveals a key file that was
// cut short.
struct ExpectedTag {
  std::string name;
  char type = 'C';
  int key_length = 0;
  bool unique = false;
  std::size_t keys = 0;
  std::vector<TagEntry> entries;  // keys as stored (N and D keys decoded from hex)
};

// Turns each pair of digits into one byte, so "4A30" gives "J0". A single digit left at the end is
// dropped, and a pair that does not start with a hex digit makes stoi throw.
std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Reads the tag list line by line and, for each tag, the key file named after it. A list that
// cannot be opened gives an empty result rather than an error, so callers have to notice missing
// tags themselves. Numbers that do not parse throw.
std::vector<ExpectedTag> read_expected_tags(const Reference& ref) {
  const fs::path folder = testing::testdata_dir() / ref.folder;
  std::ifstream tags(folder / (std::string(ref.base) + ".tags.txt"));
  std::vector<ExpectedTag> expected;
  for (std::string line; std::getline(tags, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ExpectedTag tag;
    std::string type, length, unique, keys;
    std::getline(fields, tag.name, '|');
    std::getline(fields, type, '|');
    std::getline(fields, length, '|');
    std::getline(fields, unique, '|');
    std::getline(fields, keys, '|');
    tag.type = type[0];
    tag.key_length = std::stoi(length);
    tag.unique = unique == "1";
    tag.keys = std::stoul(keys);
    // "key recno" with the key at its full length (hex for N and D keys).
    const std::string bytes = testing::read_bytes(
        folder / (std::string(ref.base) + "." + tag.name + ".keys.txt"));
    // Keys are cut by width and not at a blank, because a character key may contain blanks itself.
    // With a key length of 10 the record number starts 11 characters into the line for a C tag,
    // and 21 for the others, whose bytes take two digits each.
    const std::size_t key_chars = tag.type == 'C' ? tag.key_length : 2u * tag.key_length;
    for (std::size_t at = 0; at < bytes.size();) {
      // The search for the line end starts behind the key, so a newline byte within a character
      // key does not split the entry.
      const std::size_t end = bytes.find('\n', at + key_chars);
      const std::string key = bytes.substr(at, key_chars);
      // The text passed to stoul runs to the end of the file, but parsing stops at the first
      // character that is not a digit.
      const auto recno = static_cast<uint32_t>(std::stoul(bytes.substr(at + key_chars + 1)));
      tag.entries.push_back({tag.type == 'C' ? key : from_hex(key), recno});
      at = end == std::string::npos ? bytes.size() : end + 1;
    }
    expected.push_back(std::move(tag));
  }
  return expected;
}

// The record numbers from table_top through table_skip(1), in the selected tag's order.
std::vector<uint32_t> walk_records(Table& table) {
  std::vector<uint32_t> recnos;
  // Any result other than kSuccess ends the walk, an error as well as the end of the table, so a
  // failure shows up as a list that is too short.
  for (ResultCode r = table_top(table); r == ResultCode::kSuccess; r = table_skip(table, 1)) {
    recnos.push_back(static_cast<uint32_t>(record_number(table)));
  }
  return recnos;
}

std::vector<uint32_t> recnos_of(const std::vector<TagEntry>& entries) {
  std::vector<uint32_t> recnos;
  for (const TagEntry& entry : entries) recnos.push_back(entry.recno);
  return recnos;
}

// Callers create a ScopedTempDir first and then open the copies by their bare names, which leaves
// the reference files themselves unchanged.
void copy_reference(const Reference& ref) {
  testing::copy_reference_files(ref.folder, ref.base, {".DBF", ".DBT", ".MDX"});
}

TEST(ReferenceIndexes, EveryTagWalksAndSeeksAsTheReaderFoundIt) {
  SKIP_WITHOUT_REFERENCE_FILES();
  for (const Reference& ref : kIndexed) {
    SCOPED_TRACE(ref.base);
    ScopedTempDir dir;
    copy_reference(ref);
    TestContext t;
    // Read-only opening is needed for the TEST set: its index is refused when opened for writing,
    // as the next test shows.
    t.ctx.read_only_open = true;
    Table* table = table_open(t.ctx, ref.base);
    ASSERT_NE(table, nullptr);
    Index* index = index_open(*table, "");
    ASSERT_NE(index, nullptr);
    const auto expected = read_expected_tags(ref);
    EXPECT_EQ(index->tags().size(), expected.size());
    for (const ExpectedTag& want : expected) {
      SCOPED_TRACE(want.name);
      Tag* tag = tag_find(*table, want.name);
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(tag_key_length(*tag), want.key_length);
      EXPECT_EQ(tag->unique(), want.unique);
      EXPECT_EQ(want.entries.size(), want.keys);
      EXPECT_EQ(testing::walk_forward(*tag), want.entries);
      EXPECT_EQ(testing::walk_backward(*tag), want.entries);
      // The table walks the same records in the tag's order.
      ASSERT_EQ(tag_select(*table, tag), ResultCode::kSuccess);
      EXPECT_EQ(walk_records(*table), recnos_of(want.entries));

      // Seeks on character tags: full keys, keys without their blanks, prefixes, past the end.
      if (want.type != 'C') continue;
      const std::size_t n = want.entries.size();
      // Samples the first, last and two inner entries; 10 entries give positions 0, 3, 5 and 9.
      // The tag must hold at least one entry, or n - 1 wraps around.
      for (const std::size_t at : {std::size_t{0}, n / 3, n / 2, n - 1}) {
        const std::string& key = want.entries[at].key;
        // A key of only blanks is trimmed to an empty string here, because npos + 1 is 0; the
        // comparison below then matches the first entry.
        for (const std::string& sought : {key, key.substr(0, key.find_last_not_of(' ') + 1),
                                          key.substr(0, 3)}) {
          SCOPED_TRACE("\"" + sought + "\"");
          // Several entries can share a key or a prefix, so the seek is measured against the first
          // match in tag order, not against the entry the text was taken from.
          const auto first = std::find_if(want.entries.begin(), want.entries.end(),
                                          [&](const TagEntry& e) {
                                            return e.key.compare(0, sought.size(), sought) == 0;
                                          });
          ASSERT_NE(first, want.entries.end());
          EXPECT_EQ(table_seek(*table, sought), ResultCode::kSuccess);
          EXPECT_EQ(record_number(*table), first->recno);
        }
      }
      // The byte 0xff is expected to sort behind the stored character keys, so the seek finds
      // nothing and leaves the table at its end.
      EXPECT_EQ(table_seek(*table, "\xff"), ResultCode::kEof);
      EXPECT_TRUE(table_eof(*table));
    }
    EXPECT_EQ(table_close(table), ResultCode::kSuccess);
    EXPECT_TRUE(t.reporter.reports.empty());
  }
}

TEST(ReferenceIndexes, TagsWithKeysTheEngineCannotComputeAreNotOpenedForWriting) {
  SKIP_WITHOUT_REFERENCE_FILES();
  ScopedTempDir dir;
  copy_reference({"real", "TEST"});
  // The bytes are taken before the open, so a write made during the refused attempt would show in
  // the comparison at the end.
  const std::string before = testing::read_bytes("TEST.MDX");
  TestContext t;
  Table* table = table_open(t.ctx, "TEST");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(index_open(*table, ""), nullptr);
  EXPECT_EQ(error_code(t.ctx), ResultCode::kKeyExpression);
  EXPECT_EQ(testing::read_bytes("TEST.MDX"), before);
}

// Tags whose expression names no field of the table (here: another table's index file) walk and
// seek by their stored keys when read; they are not opened for writing.
TEST(ReferenceIndexes, TagsOfUnknownExpressionsAreReadByTheirStoredKeys) {
  SKIP_WITHOUT_REFERENCE_FILES();
  ScopedTempDir dir;
  copy_reference({"foreign", "XBPRD"});
  std::filesystem::copy_file(testing::testdata_dir() / "foreign" / "XBCUR.MDX", "XBPRD.MDX",
                             std::filesystem::copy_options::overwrite_existing);
  // The copy can inherit a read-only mode from the reference file. Without write permission the
  // open could fail for that reason instead of with kKeyExpression.
  std::filesystem::permissions("XBPRD.MDX", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  TestContext writing;
  Table* table = table_open(writing.ctx, "XBPRD");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(index_open(*table, ""), nullptr);
  EXPECT_EQ(error_code(writing.ctx), ResultCode::kKeyExpression);

  // A second context keeps the error of the refused open out of this reporter, so the last check
  // covers the read-only part alone.
  TestContext t;
  t.ctx.read_only_open = true;
  table = table_open(t.ctx, "XBPRD");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(index_open(*table, ""), nullptr);
  const auto expected = read_expected_tags({"foreign", "XBCUR"});
  for (const ExpectedTag& want : expected) {
    SCOPED_TRACE(want.name);
    ASSERT_EQ(tag_select(*table, tag_find(*table, want.name)), ResultCode::kSuccess);
    EXPECT_EQ(walk_records(*table), recnos_of(want.entries));
    // The seek must land on this very entry, which holds only while no earlier entry of the tag
    // has the same key.
    const TagEntry& middle = want.entries[want.entries.size() / 2];
    EXPECT_EQ(table_seek(*table, middle.key), ResultCode::kSuccess);
    EXPECT_EQ(record_number(*table), middle.recno);
  }
  EXPECT_TRUE(t.reporter.reports.empty());
}

// The records of a table of two 20-character fields as the tags read them.
std::vector<std::string> record_images(Table& table) {
  std::vector<std::string> records;
  // Drops any selected tag first, so the images come in the table's own order and not in that of
  // an index.
  static_cast<void>(tag_select(table, nullptr));
  for (ResultCode r = table_top(table); r == ResultCode::kSuccess; r = table_skip(table, 1)) {
    // The blank stands for the deletion mark that begins a dBASE record. It puts the first field
    // at offset 1 and the second at 21, where the tags' keys are cut.
    records.push_back(" " + std::string(field_get_string(*field_by_number(table, 1))) +
                      std::string(field_get_string(*field_by_number(table, 2))));
  }
  return records;
}

// The other writer's trees (split bookkeeping in node bytes 4-7, a unique flag of 0x01) take
// appends, key changes and a rebuild, and stay what a plain sort of the records gives.
TEST(ReferenceIndexes, ForeignTreesTakeOurChanges) {
  SKIP_WITHOUT_REFERENCE_FILES();
  ScopedTempDir dir;
  copy_reference({"foreign", "XBPRD"});
  TestContext t;
  Table* table = table_open(t.ctx, "XBPRD");
  ASSERT_NE(table, nullptr);
  Index* index = index_open(*table, "");
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
  // The fixed seed makes every run produce the same keys, so a failure can be repeated.
  std::mt19937 random(21);
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "P_PRD_ID"),
                                  "NEW-" + std::to_string(random() % 500)),
              ResultCode::kSuccess);
    // With 400 records and only 50 possible values, at least 350 appends repeat a key of this run,
    // which exercises the order of equal keys and the unique tag.
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "S_PRD_ID"),
                                  "SNEW-" + std::to_string(random() % 50)),
              ResultCode::kSuccess);
    // Only errors fail the test here; a result that is neither an error nor kSuccess is accepted.
    ASSERT_FALSE(is_error(record_append(*table)));
  }
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
    // The skip goes up to 2399 records past the first and must succeed, so the table needs at
    // least 2400 records including the 400 just appended.
    ASSERT_EQ(table_skip(*table, static_cast<long>(random() % 2400)), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "P_PRD_ID"),
                                  "MOVED-" + std::to_string(random() % 100)),
              ResultCode::kSuccess);
  }
  // The loop changes a field without an explicit write and relies on moving to another record to
  // store it. After the last change no move follows, so this skip by zero stores it before trees
  // and records are compared.
  ASSERT_FALSE(is_error(table_skip(*table, 0)));
  // A failed ASSERT in the lambda leaves only the lambda, so the remaining tags are still checked.
  // Each tree is compared with entries computed afresh from the records, not with the reference
  // key files, which no longer match after the changes.
  const auto expect_sorted = [&](const char* name) {
    Tag* tag = tag_find(*table, name);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(testing::walk_forward(*tag), testing::expected_entries(*tag, record_images(*table)))
        << name;
  };
  expect_sorted("PPRD");
  expect_sorted("PSPRD");
  // The unique tag holds the lowest record of each key once it is rebuilt.
  ASSERT_EQ(index_rebuild(*index), ResultCode::kSuccess);
  // The rebuild must reproduce the two ordinary tags as well, so they are compared again along
  // with SPRDU.
  for (const char* name : {"PPRD", "PSPRD", "SPRDU"}) expect_sorted(name);
  EXPECT_EQ(table_close(table), ResultCode::kSuccess);
  EXPECT_TRUE(t.reporter.reports.empty());
}

}  // namespace
}  // namespace engine
