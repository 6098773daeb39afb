// The .MDX index file: creating, unique tags, refused tag lists, read-only files and corrupt files.
#include "platform/engine/mdx_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/engine/detail/coding.h"
#include "platform/engine/mdx_format.h"
#include "platform/engine/mdx_test_support.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine::detail {
namespace {

using testing::definition;
using testing::expected_entries;
using testing::MemoryRecords;
using testing::read_bytes;
using testing::ScopedTempDir;
using testing::walk_backward;
using testing::walk_forward;
using testing::write_bytes;

// Record numbers start at 1, so TV-2 is on records 1 and 3, TV-1 on 2 and 5, and TV-3 on 4. The
// repeats let the tests tell a unique tag from a plain one, and the unsorted order separates key
// order from record order.
MemoryRecords identifier_pairs() {
  MemoryRecords records({{"P_PRD_ID", 20}, {"S_PRD_ID", 20}});
  for (const char* id : {"TV-2", "TV-1", "TV-2", "TV-3", "TV-1"}) records.append({id, "S"});
  return records;
}

// Two tags share one expression and differ only in how they treat duplicates, so their contents
// can be compared directly. The third joins two 20-byte fields into a 40-byte key. The lower-case
// name checks that names are folded on creation.
const std::vector<TagDefinition> kPrdidTags = {
    definition("prpu", "P_PRD_ID", kDuplicatesLeftOut),
    definition("PRP", "P_PRD_ID"),
    definition("PRPS", "P_PRD_ID + S_PRD_ID"),
};

// The numbers come back in key order, not in record order, so one comparison checks both which
// records a tag holds and how it sorts them.
std::vector<uint32_t> recnos_of(Tag& tag) {
  std::vector<uint32_t> recnos;
  for (const TagEntry& entry : walk_forward(tag)) recnos.push_back(entry.recno);
  return recnos;
}

TEST(MdxIndex, CreatesTheTagsInListOrderWithUpperCaseNames) {
  MemoryRecords records = identifier_pairs();
  ScopedTempDir dir;
  // Declared after the records and the directory, so it is destroyed first, while both still
  // exist.
  std::unique_ptr<Index> index;
  ASSERT_EQ(create_mdx(nullptr, records, std::string("PRDIDTV.MDX"), "prdidtv", kPrdidTags, index),
            ResultCode::kSuccess);
  ASSERT_EQ(index->tags().size(), 3u);
  EXPECT_EQ(index->tags()[0]->name(), "PRPU");
  EXPECT_EQ(index->tags()[2]->key_length(), 40);
  EXPECT_TRUE(index->tags()[0]->unique());
  EXPECT_FALSE(index->tags()[1]->unique());
  // The lookup ignores case: the tag was defined as PRPS. It must return the very object held in
  // the list.
  EXPECT_EQ(index->find_tag("prps"), index->tags()[2].get());
  EXPECT_EQ(index->find_tag("PRX"), nullptr);
  // The unique tag holds each identifier once, on its lowest record.
  EXPECT_EQ(recnos_of(*index->tags()[0]), (std::vector<uint32_t>{2, 1, 4}));
  // Equal keys are ordered by record number: TV-1 gives 2 and 5, TV-2 gives 1 and 3, TV-3 gives 4.
  EXPECT_EQ(recnos_of(*index->tags()[1]), (std::vector<uint32_t>{2, 5, 1, 3, 4}));

  const std::string bytes = read_bytes(std::string("PRDIDTV.MDX"));
  // The table name is stored in upper case and padded with a zero to 8 bytes. The explicit length
  // keeps that zero in the expected string.
  EXPECT_EQ(bytes.substr(4, 8), std::string("PRDIDTV\0", 8));
  EXPECT_EQ(bytes[24], 0) << "not a production index";
  EXPECT_EQ(bytes[kHeaderMarkOffset], 1);
  // The first table entry belongs to PRPU because tags keep their list order. It holds a page
  // number, which becomes a byte offset once multiplied by the page size.
  const uint32_t unique_header = decode_u32(bytes.data() + kTagTableOffset);
  EXPECT_EQ(static_cast<uint8_t>(bytes[unique_header * kPageSize + 8]), 0x50);
  EXPECT_EQ(static_cast<uint8_t>(bytes[unique_header * kPageSize + 23]), 0x40);
  EXPECT_FALSE(std::filesystem::exists(std::string("PRDIDTV.MDX.tmp")));
}

TEST(MdxIndex, UniqueTagLeavesRepeatedKeysOut) {
  MemoryRecords records = identifier_pairs();
  ScopedTempDir dir;
  std::unique_ptr<Index> index;
  ASSERT_EQ(create_mdx(nullptr, records, std::string("P.MDX"), "P", kPrdidTags, index),
            ResultCode::kSuccess);
  // This reference is used again after the rebuild below, so a rebuild has to keep the same Tag
  // object and replace only what it reads.
  Tag& unique = *index->tags()[0];

  // An append of a present key is stored everywhere but in the unique tag.
  uint32_t recno = records.append({"TV-3", "T"});
  // kDuplicateLeftOut reports a partial insert, not a failure: the plain tag grows to six entries
  // while the unique one keeps TV-3 on record 4.
  EXPECT_EQ(index->insert_record(recno, records.records.back()), ResultCode::kDuplicateLeftOut);
  EXPECT_EQ(recnos_of(unique), (std::vector<uint32_t>{2, 1, 4}));
  EXPECT_EQ(recnos_of(*index->tags()[1]).size(), 6u);
  recno = records.append({"TV-4", "T"});
  EXPECT_EQ(index->insert_record(recno, records.records.back()), ResultCode::kSuccess);
  EXPECT_EQ(recnos_of(unique), (std::vector<uint32_t>{2, 1, 4, 7}));

  // Takes a 1-based record number. The old bytes are copied before the record is overwritten,
  // because update_record needs both images to work out which key leaves and which one enters.
  const auto change = [&](uint32_t which, const char* id) {
    const std::string old_record = records.records[which - 1];
    records.records[which - 1] = records.make({id, "S"});
    return index->update_record(which, old_record, records.records[which - 1]);
  };
  // Record 3 repeats TV-2 (not in the unique tag): its change takes nothing away from record 1.
  EXPECT_EQ(change(3, "TV-9"), ResultCode::kSuccess);
  // TV-9 was absent, so record 3 enters at the end, while TV-2 stays on record 1.
  EXPECT_EQ(recnos_of(unique), (std::vector<uint32_t>{2, 1, 4, 7, 3}));
  // The kept record of TV-1 changes to a present key: TV-1 leaves the tag, TV-3 stays on 4.
  EXPECT_EQ(change(2, "TV-3"), ResultCode::kDuplicateLeftOut);
  // Record 5 still reads TV-1, but the update does not look for another holder, so that key is
  // missing from the tag until the next rebuild.
  EXPECT_EQ(recnos_of(unique), (std::vector<uint32_t>{1, 4, 7, 3}));
  // A rebuild gives each key to its lowest record again.
  ASSERT_EQ(index->rebuild(), ResultCode::kSuccess);
  EXPECT_EQ(walk_forward(unique), expected_entries(unique, records.records));
  // TV-1 returns through record 5. TV-3 is now on records 2, 4 and 6, so it moves from 4 to 2.
  EXPECT_EQ(recnos_of(unique), (std::vector<uint32_t>{5, 1, 2, 7, 3}));
}

// A unique tag under random appends, key changes and rebuilds, against its rules: an append or
// a change adds a key only when it is absent, a change removes the old key only when this
// record held it, and a rebuild gives each key to its lowest record.
TEST(MdxIndex, UniqueTagFollowsItsRulesUnderRandomChanges) {
  MemoryRecords records({{"P_PRD_ID", 4}});
  ScopedTempDir dir;
  std::unique_ptr<Index> index;
  const std::vector<TagDefinition> tags = {definition("U", "P_PRD_ID", kDuplicatesLeftOut)};
  ASSERT_EQ(create_mdx(nullptr, records, "U.MDX", "U", tags, index), ResultCode::kSuccess);
  Tag& unique = *index->tags()[0];
  // The map sorts its string keys by bytes, the same order the tag must walk in, so its contents
  // can be compared with a walk without sorting.
  std::map<std::string, uint32_t> model;  // key -> the record that holds it
  // The fixed seed repeats the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(8);
  // Only 40 keys exist, so collisions soon become common. Building a whole record pads the key to
  // the field width, and substr(1) drops the byte in front of the field, leaving the key as the
  // tag stores it.
  const auto random_key = [&] { return records.make({"K" + std::to_string(random() % 40)}).substr(1); };
  for (int step = 0; step < 3000; ++step) {
    const auto action = random() % 100;
    ResultCode expected = ResultCode::kSuccess;
    ResultCode result;
    // About 40 in 100 steps append, 57 change a record and 3 rebuild. An empty table forces an
    // append, since the change branch takes a remainder by the record count.
    if (action < 40 || records.records.empty()) {
      const std::string key = random_key();
      const uint32_t recno = records.append({key});
      // emplace leaves an existing entry alone, which is the rule for an append: the first holder
      // keeps the key.
      if (!model.emplace(key, recno).second) expected = ResultCode::kDuplicateLeftOut;
      result = index->insert_record(recno, records.records.back());
    } else if (action < 97) {
      const auto recno = static_cast<uint32_t>(random() % records.records.size() + 1);
      const std::string old_record = records.records[recno - 1];
      const std::string old_key = old_record.substr(1);
      const std::string new_key = random_key();
      records.records[recno - 1] = records.make({new_key});
      // A change to the same key must report success even when this record is a left-out
      // duplicate, so the model is untouched.
      if (old_key != new_key) {
        // The key goes only if this record holds it. If K7 is held by record 3 and record 9
        // changes away from K7, the entry for record 3 stays.
        if (auto held = model.find(old_key); held != model.end() && held->second == recno) {
          model.erase(held);
        }
        if (!model.emplace(new_key, recno).second) expected = ResultCode::kDuplicateLeftOut;
      }
      result = index->update_record(recno, old_record, records.records[recno - 1]);
    } else {
      result = index->rebuild();
      model.clear();
      for (std::size_t i = 0; i < records.records.size(); ++i) {
        // Records are visited in ascending order and emplace ignores later repeats, so the lowest
        // record wins. The expected result stays kSuccess although duplicates are left out.
        model.emplace(records.records[i].substr(1), static_cast<uint32_t>(i + 1));
      }
    }
    ASSERT_EQ(result, expected) << "step " << step;
    std::vector<TagEntry> want;
    for (const auto& [key, recno] : model) want.push_back({key, recno});
    // The whole tag is compared after each step, so a wrong entry is caught at the step that made
    // it.
    ASSERT_EQ(walk_forward(unique), want) << "step " << step;
  }
}

TEST(MdxIndex, RefusesTagListsNoFileCanHold) {
  TagDefinition with_filter = definition("PRP", "P_PRD_ID");
  with_filter.filter = "P_PRD_ID > 'A'";
  TagDefinition descending = definition("PRP", "P_PRD_ID");
  descending.order = 1;
  struct Case {
    const char* what;
    std::vector<TagDefinition> tags;
    ResultCode result;
  };
  // The faulty tag in the first case follows a valid one, so one bad tag must refuse the whole
  // list. The repeated name differs only in case, which ties the check to the folded names.
  const Case cases[] = {
      {"a missing field", {definition("PRP", "P_PRD_ID"), definition("BAD", "NO_FIELD")}, ResultCode::kKeyExpression},
      {"a filter", {with_filter}, ResultCode::kKeyExpression},
      {"an unknown policy", {definition("PRP", "P_PRD_ID", 20)}, ResultCode::kBadArgument},
      {"descending", {descending}, ResultCode::kBadArgument},
      {"a name of 11 characters", {definition("ABCDEFGHIJK", "P_PRD_ID")}, ResultCode::kBadArgument},
      {"an empty name", {definition("", "P_PRD_ID")}, ResultCode::kBadArgument},
      {"a name twice", {definition("PRP", "P_PRD_ID"), definition("prp", "S_PRD_ID")}, ResultCode::kBadArgument},
      {"no tags", {}, ResultCode::kBadArgument},
      {"48 tags", std::vector<TagDefinition>(48, definition("T", "P_PRD_ID")), ResultCode::kBadArgument},
  };
  MemoryRecords records = identifier_pairs();
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Index> index;
    EXPECT_EQ(create_mdx(nullptr, records, std::string("P.MDX"), "P", c.tags, index), c.result);
    // A refusal must leave the output pointer null and no file on disk.
    EXPECT_FALSE(index);
    EXPECT_FALSE(std::filesystem::exists(std::string("P.MDX")));
  }
}

TEST(MdxIndex, ReadOnlyFileRefusesChanges) {
  MemoryRecords records = identifier_pairs();
  ScopedTempDir dir;
  const std::string path = std::string("P.MDX");
  std::unique_ptr<Index> index;
  ASSERT_EQ(create_mdx(nullptr, records, path, "P", kPrdidTags, index), ResultCode::kSuccess);
  // Closing comes before the bytes are read, so the snapshot is the finished file.
  ASSERT_EQ(index->close(), ResultCode::kSuccess);
  const std::string before = read_bytes(path);
  ASSERT_EQ(open_mdx(nullptr, records, path, true, 5, index), ResultCode::kSuccess);
  const uint32_t recno = records.append({"TV-7", "S"});
  EXPECT_EQ(index->insert_record(recno, records.records.back()), ResultCode::kReadOnly);
  EXPECT_EQ(index->rebuild(), ResultCode::kReadOnly);
  // A refused change is also latched in the record source, not just returned to the caller.
  EXPECT_EQ(records.latched, ResultCode::kReadOnly);
  EXPECT_EQ(index->close(), ResultCode::kSuccess);
  EXPECT_EQ(read_bytes(path), before);
}

TEST(MdxIndex, AFailedRebuildLeavesTheFileAsItWas) {
  MemoryRecords records = identifier_pairs();
  ScopedTempDir dir;
  std::unique_ptr<Index> index;
  ASSERT_EQ(create_mdx(nullptr, records, "P.MDX", "P", kPrdidTags, index), ResultCode::kSuccess);
  const std::string before = read_bytes("P.MDX");
  // The new file is written beside the old one: where that cannot be done, nothing is replaced.
  std::filesystem::create_directory("P.MDX.tmp");
  records.append({"TV-8", "S"});
  EXPECT_EQ(index->rebuild(), ResultCode::kCreatingFile);
  // Unlike a failed create_mdx, which latches nothing, a failed rebuild of an open index is
  // latched.
  EXPECT_EQ(records.latched, ResultCode::kCreatingFile);
  EXPECT_EQ(read_bytes("P.MDX"), before);
  EXPECT_EQ(walk_forward(*index->tags()[1]).size(), 5u) << "the old tags are still read";
}

TEST(MdxIndex, OpenReportsMissingFile) {
  MemoryRecords records = identifier_pairs();
  ScopedTempDir dir;
  std::unique_ptr<Index> index;
  EXPECT_EQ(open_mdx(nullptr, records, std::string("NONE.MDX"), true, 5, index),
            ResultCode::kOpeningFile);
}

// A file with a tree of three levels, damaged at one documented place at a time.
TEST(MdxIndex, CorruptFilesAreReportedNotFollowed) {
  MemoryRecords records({{"P_PRD_ID", 20}});
  // 7919 and 3000 share no factor, so the remainders run through 0 to 2999 once each in scattered
  // order: 0, 1919, 838 and so on. The keys are therefore all distinct and arrive unsorted.
  for (int i = 0; i < 3000; ++i) records.append({"PRD-" + std::to_string(i * 7919 % 3000)});
  ScopedTempDir dir;
  const std::string path = std::string("P.MDX");
  std::unique_ptr<Index> index;
  const std::vector<TagDefinition> tags = {definition("PRP", "P_PRD_ID")};
  ASSERT_EQ(create_mdx(nullptr, records, path, "P", tags, index),
            ResultCode::kSuccess);
  ASSERT_EQ(index->close(), ResultCode::kSuccess);
  const std::string good = read_bytes(path);
  // From here the first entry is followed down from tag table to tag header, root, child and leaf.
  // Each step reads a page number and scales it to a byte offset, so the cases below can hit a
  // known level.
  const uint32_t header_page = decode_u32(good.data() + kTagTableOffset);
  const std::size_t header_at = header_page * kPageSize;
  const uint32_t root = decode_u32(good.data() + header_at);
  const std::size_t root_at = root * kPageSize;
  const uint32_t child = decode_u32(good.data() + root_at + 8);
  const std::size_t child_at = child * kPageSize;
  const uint32_t leaf = decode_u32(good.data() + child_at + 8);
  const std::size_t leaf_at = leaf * kPageSize;
  const uint32_t pages = decode_u32(good.data() + 32);

  struct Case {
    const char* what;
    std::size_t offset;
    uint32_t value;  // written as a uint32
    // A nonzero value shortens the file to this size, and offset and value are then ignored.
    std::size_t truncate_to = 0;
    bool for_writing = false;  // the free list is checked by an open for writing
  };
  // Pages count from 0, so the value of pages is already one past the end. A node entry is a
  // 4-byte number and a 20-byte key, so the second child sits 24 bytes after the first. In a leaf
  // that number is the record, valid from 1 to 3000, and the key begins 4 bytes later.
  const Case cases[] = {
      {"version", 0, 3},
      {"page count past the file", 32, pages + 2},
      {"page count inside the header", 32, 2},
      {"free page outside the file", 36, pages + 10, 0, true},
      {"free page that is a live node", 36, leaf, 0, true},
      {"tags in use beyond the table", 28, 60},
      {"tag header page outside the file", kTagTableOffset, pages},
      {"root outside the file", header_at, pages + 4},
      {"root on a header page", header_at, 2},
      {"key length past the group", header_at + 12, 0x7f},
      {"a child pointing at the root: a cycle", child_at + 8, root},
      {"a child pointing at its own node", child_at + 8, child},
      {"two children sharing a leaf", child_at + 8 + 24, leaf},
      {"a key count beyond the block", leaf_at, 200},
      {"a record number past the table", leaf_at + 8, 3001},
      {"record number zero", leaf_at + 8, 0},
      {"leaf keys out of order", leaf_at + 12, 0x7a7a7a7a},
      {"a truncated file", 0, 0, good.size() - 1024},
      {"a file shorter than its header", 0, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    if (c.truncate_to != 0) {
      bad.resize(c.truncate_to);
    } else {
      encode_u32(bad.data() + c.offset, c.value);
    }
    write_bytes(path, bad);
    // The damage is an engine error at the open, or at the first walk or seek that meets it.
    MemoryRecords reader = records;
    std::unique_ptr<Index> opened;
    ResultCode result = open_mdx(nullptr, reader, path, !c.for_writing, 3000, opened);
    if (result == ResultCode::kSuccess) {
      Tag& tag = *opened->tags()[0];
      // The walk results are dropped because an error met on the way shows up in reader.latched.
      // Forward walks, backward walks and seeks take different routes through the tree, so damage
      // missed by one can be met by another.
      static_cast<void>(walk_forward(tag));
      static_cast<void>(walk_backward(tag));
      TagEntry entry;
      for (const char* key : {"", "PRD-1", "PRD-2999", "zzz"}) static_cast<void>(tag.seek(key, entry));
      result = reader.latched;
    } else {
      EXPECT_FALSE(opened);
    }
    EXPECT_EQ(result, ResultCode::kCorruptIndex);
  }
  // The undamaged bytes must open with the same arguments, which shows that the failures above
  // came from the damage and not from the setup.
  write_bytes(path, good);
  std::unique_ptr<Index> opened;
  EXPECT_EQ(open_mdx(nullptr, records, path, true, 3000, opened), ResultCode::kSuccess);
}

}  // namespace
}  // namespace engine::detail
