// The tag trees through the Index and Tag interfaces: seeks, walks and upkeep on files written
// to a temporary directory, each checked against a plain sort of the records.
#include "platform/engine/mdx_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/engine/mdx_index.h"
#include "platform/engine/mdx_test_support.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine::detail {
namespace {

using testing::definition;
using testing::expected_entries;
using testing::MemoryRecords;
using testing::ScopedTempDir;
using testing::walk_backward;
using testing::walk_forward;

std::unique_ptr<Index> create(MemoryRecords& records, const std::string& path,
                              const std::vector<TagDefinition>& tags) {
  std::unique_ptr<Index> index;
  EXPECT_EQ(create_mdx(nullptr, records, path, "TABLE", tags, index), ResultCode::kSuccess);
  return index;
}

std::unique_ptr<Index> reopen(MemoryRecords& records, const std::string& path) {
  std::unique_ptr<Index> index;
  EXPECT_EQ(open_mdx(nullptr, records, path, false,
                     static_cast<uint32_t>(records.records.size()), index),
            ResultCode::kSuccess);
  return index;
}

TEST(MdxTree, SeekFindsTheFirstEntryNotBelowTheKey) {
  MemoryRecords records({{"CURE_ID", 6}, {"NOTE", 4}});
  for (const char* id : {"000030", "000020", "000010", "000020"}) records.append({id, "x"});
  ScopedTempDir dir;
  auto index = create(records, std::string("CUR.MDX"), {definition("CUI", "CURE_ID")});
  ASSERT_TRUE(index);
  Tag& tag = *index->tags()[0];

  struct Case {
    const char* key;
    ResultCode result;
    uint32_t recno;  // of the entry positioned on
  };
  const Case cases[] = {
      {"000020", ResultCode::kSuccess, 2},   // the first of equal keys
      {"00002", ResultCode::kSuccess, 2},    // a prefix
      {"0000200", ResultCode::kSuccess, 2},  // longer than the key: its key length counts
      {"000025", ResultCode::kAfter, 1},     // between keys: the next greater
      {"000001", ResultCode::kAfter, 3},     // before the first
      {"0", ResultCode::kSuccess, 3},
      {"", ResultCode::kSuccess, 3},
      {"000030", ResultCode::kSuccess, 1},   // the last
      {"000031", ResultCode::kEof, 0},       // after the last
      {"9", ResultCode::kEof, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TagEntry entry;
    EXPECT_EQ(tag.seek(c.key, entry), c.result);
    if (c.result != ResultCode::kEof) {
      EXPECT_EQ(entry.recno, c.recno);
    }
  }

  MemoryRecords none({{"CURE_ID", 6}});
  auto empty = create(none, std::string("NONE.MDX"), {definition("CUI", "CURE_ID")});
  TagEntry entry;
  EXPECT_EQ(empty->tags()[0]->seek("000010", entry), ResultCode::kEof);
  EXPECT_EQ(empty->tags()[0]->first(entry), ResultCode::kEof);
  EXPECT_EQ(empty->tags()[0]->last(entry), ResultCode::kEof);
}

// Identifiers from a small set, so that many keys repeat, in a table large enough for a tree of
// three levels.
MemoryRecords many_identifiers(std::size_t count, unsigned seed) {
  MemoryRecords records({{"P_PRD_ID", 20}, {"S_PRD_ID", 20}});
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < count; ++i) {
    records.append({"PRD-" + std::to_string(random() % 700), "S" + std::to_string(random() % 9)});
  }
  return records;
}

TEST(MdxTree, WalksEveryLevelInKeyThenRecordOrder) {
  MemoryRecords records = many_identifiers(6000, 1);
  ScopedTempDir dir;
  const std::string path = std::string("PRD.MDX");
  create(records, path, {definition("PRP", "P_PRD_ID"), definition("PRPS", "P_PRD_ID + S_PRD_ID")});
  auto index = reopen(records, path);  // the reopened file passes every structural check
  ASSERT_TRUE(index);
  for (const auto& tag : index->tags()) {
    SCOPED_TRACE(tag->name());
    const auto expected = expected_entries(*tag, records.records);
    EXPECT_EQ(walk_forward(*tag), expected);
    EXPECT_EQ(walk_backward(*tag), expected);
  }
}

// A walk fetches the records ahead of it: what the tag names ahead is the entry that many places
// on, or nothing (0), never another record; in a tree in memory the next entries are all known.
TEST(MdxTree, RecordsAheadAreTheEntriesThatFollow) {
  MemoryRecords records = many_identifiers(3000, 3);
  ScopedTempDir dir;
  const std::string path = std::string("PRD.MDX");
  create(records, path, {definition("PRP", "P_PRD_ID")});
  auto index = reopen(records, path);
  ASSERT_TRUE(index);
  Tag& tag = *index->tags()[0];
  const auto expected = expected_entries(tag, records.records);
  for (const bool in_memory : {false, true}) {  // the first walk reads the leaves, the second not
    SCOPED_TRACE(in_memory ? "second walk" : "first walk");
    std::size_t at = 0;
    TagEntry entry;
    for (ResultCode r = tag.first(entry); r == ResultCode::kSuccess; r = tag.next(entry, entry)) {
      for (const std::size_t distance : {1u, 16u, 100u, 1000u}) {
        const uint32_t ahead = tag.recno_ahead(distance);
        if (at + distance >= expected.size()) {
          EXPECT_EQ(ahead, 0u);
        } else if (ahead != 0) {
          EXPECT_EQ(ahead, expected[at + distance].recno) << "entry " << at << " + " << distance;
        } else {
          EXPECT_FALSE(in_memory && distance == 1) << "entry " << at;
        }
      }
      ++at;
    }
    EXPECT_EQ(at, expected.size());
  }
  TagEntry entry;
  EXPECT_EQ(tag.seek("PRD-99999", entry), ResultCode::kEof);
  EXPECT_EQ(tag.recno_ahead(1), 0u);  // no position: nothing ahead
}

TEST(MdxTree, StepsFromPositionsThatAreNotInTheTag) {
  MemoryRecords records = many_identifiers(3000, 2);
  ScopedTempDir dir;
  auto index = create(records, std::string("PRD.MDX"), {definition("PRP", "P_PRD_ID")});
  Tag& tag = *index->tags()[0];
  const auto expected = expected_entries(tag, records.records);
  std::mt19937 random(3);
  for (int probe = 0; probe < 300; ++probe) {
    const std::string key = tag.key_of(records.make({"PRD-" + std::to_string(random() % 800)}));
    const TagEntry from{key, static_cast<uint32_t>(random() % 3000)};
    const auto after = std::upper_bound(expected.begin(), expected.end(), from,
                                        [](const TagEntry& a, const TagEntry& b) {
                                          return a.key != b.key ? a.key < b.key : a.recno < b.recno;
                                        });
    SCOPED_TRACE(key + " " + std::to_string(from.recno));
    TagEntry next;
    const ResultCode forward = tag.next(from, next);
    if (after == expected.end()) {
      EXPECT_EQ(forward, ResultCode::kEof);
    } else {
      ASSERT_EQ(forward, ResultCode::kSuccess);
      EXPECT_EQ(next, *after);
    }
    // The entry before: the last one below the position.
    auto before = std::lower_bound(expected.begin(), expected.end(), from,
                                   [](const TagEntry& a, const TagEntry& b) {
                                     return a.key != b.key ? a.key < b.key : a.recno < b.recno;
                                   });
    TagEntry prev;
    const ResultCode backward = tag.prev(from, prev);
    if (before == expected.begin()) {
      EXPECT_EQ(backward, ResultCode::kBof);
    } else {
      ASSERT_EQ(backward, ResultCode::kSuccess);
      EXPECT_EQ(prev, *std::prev(before));
    }
    // A seek of the key lands on the first entry with it, or the next greater one.
    TagEntry sought;
    const auto first = std::lower_bound(expected.begin(), expected.end(), TagEntry{key, 0},
                                        [](const TagEntry& a, const TagEntry& b) {
                                          return a.key != b.key ? a.key < b.key : a.recno < b.recno;
                                        });
    const ResultCode found = tag.seek(key, sought);
    if (first == expected.end()) {
      EXPECT_EQ(found, ResultCode::kEof);
    } else {
      EXPECT_EQ(found, first->key == key ? ResultCode::kSuccess : ResultCode::kAfter);
      EXPECT_EQ(sought, *first);
    }
  }
}

// The tag set of the link table, kept current through random appends, key changes and packs.
TEST(MdxTree, UpkeepMatchesASortedModelAfterEveryStep) {
  MemoryRecords records(
      {{"PRODUCT_ID", 20}, {"CAT_ID", 3}, {"SYMPTOM_ID", 4}, {"CURE_ID", 6}, {"SC_REF", 5}});
  std::mt19937 random(4);
  const auto random_values = [&] {
    return std::vector<std::string>{"ID-" + std::to_string(random() % 40),
                                    std::string(1, static_cast<char>('A' + random() % 3)),
                                    std::to_string(9000 + random() % 12),
                                    std::to_string(900000 + random() % 60), "r"};
  };
  for (int i = 0; i < 400; ++i) records.append(random_values());
  ScopedTempDir dir;
  const std::string path = std::string("SCD.MDX");
  auto index = create(records, path,
                      {definition("SPS", "PRODUCT_ID + CAT_ID + SYMPTOM_ID"),
                       definition("SCS", "CAT_ID + SYMPTOM_ID"),
                       definition("SPC", "PRODUCT_ID + CURE_ID"),
                       definition("SCI", "CURE_ID")});
  ASSERT_TRUE(index);
  const auto check_all = [&](const std::string& step) {
    for (const auto& tag : index->tags()) {
      ASSERT_EQ(walk_forward(*tag), expected_entries(*tag, records.records))
          << step << ", tag " << tag->name();
    }
  };

  for (int step = 0; step < 2500; ++step) {
    const auto action = random() % 100;
    std::string what;
    if (action < 45 || records.records.empty()) {
      const uint32_t recno = records.append(random_values());
      ASSERT_EQ(index->insert_record(recno, records.records.back()), ResultCode::kSuccess);
      what = "append " + std::to_string(recno);
    } else if (action < 90) {
      // Change one key field (or several) of a random record.
      const auto recno = static_cast<uint32_t>(random() % records.records.size() + 1);
      const std::string old_record = records.records[recno - 1];
      auto values = random_values();
      std::string changed = records.make(values);
      const FieldLayout& keep = records.layout().fields[random() % 4];
      changed.replace(keep.offset, keep.length, old_record.substr(keep.offset, keep.length));
      records.records[recno - 1] = changed;
      ASSERT_EQ(index->update_record(recno, old_record, changed), ResultCode::kSuccess);
      what = "change " + std::to_string(recno);
    } else if (action < 99) {
      // Deletion marks keep the keys until the pack.
      const auto recno = static_cast<uint32_t>(random() % records.records.size() + 1);
      const std::string old_record = records.records[recno - 1];
      records.records[recno - 1][0] = '*';
      ASSERT_EQ(index->update_record(recno, old_record, records.records[recno - 1]),
                ResultCode::kSuccess);
      what = "delete " + std::to_string(recno);
    } else {
      std::erase_if(records.records, [](const std::string& r) { return r[0] == '*'; });
      ASSERT_EQ(index->rebuild(), ResultCode::kSuccess);
      what = "pack";
    }
    check_all("step " + std::to_string(step) + ": " + what);
    if (::testing::Test::HasFatalFailure()) return;
  }
  ASSERT_EQ(index->close(), ResultCode::kSuccess);
  index = reopen(records, path);
  ASSERT_TRUE(index);
  check_all("reopened");
}

// An index file far larger than what a file open for writing keeps of it in memory: its blocks
// are dropped after changes and copied and checked again when used, and every tag still holds
// what the records give, after appends and key changes and after a reopen.
TEST(MdxTree, AFileLargerThanWhatStaysInMemoryKeepsEveryTagCurrent) {
  MemoryRecords records({{"NAME", 100}, {"CODE", 6}});
  std::mt19937 random(8);
  const auto random_values = [&] {
    return std::vector<std::string>{"N" + std::to_string(random() % 1000000),
                                    std::to_string(random() % 1000)};
  };
  for (int i = 0; i < 60000; ++i) records.append(random_values());
  ScopedTempDir dir;
  const std::string path = "BIG.MDX";
  ASSERT_TRUE(create(records, path, {definition("NAM", "NAME"), definition("COD", "CODE")}));
  auto index = reopen(records, path);
  ASSERT_TRUE(index);
  for (int i = 0; i < 30000; ++i) {
    if (i % 10 == 9) {
      const auto recno = static_cast<uint32_t>(random() % records.records.size() + 1);
      const std::string old_record = records.records[recno - 1];
      records.records[recno - 1] = records.make(random_values());
      ASSERT_EQ(index->update_record(recno, old_record, records.records[recno - 1]),
                ResultCode::kSuccess);
      continue;
    }
    const uint32_t recno = records.append(random_values());
    ASSERT_EQ(index->insert_record(recno, records.records.back()), ResultCode::kSuccess);
  }
  EXPECT_GT(std::filesystem::file_size(path), std::size_t{16} << 20) << "more than stays in memory";
  for (const auto& tag : index->tags()) {
    EXPECT_EQ(walk_forward(*tag), expected_entries(*tag, records.records)) << tag->name();
  }
  ASSERT_EQ(index->close(), ResultCode::kSuccess);
  index = reopen(records, path);
  ASSERT_TRUE(index);
  for (const auto& tag : index->tags()) {
    EXPECT_EQ(walk_backward(*tag).size(), records.records.size()) << tag->name();
  }
}

TEST(MdxTree, ChangingFewRecordsOverAndOverDoesNotGrowTheFile) {
  MemoryRecords records = many_identifiers(3000, 5);
  ScopedTempDir dir;
  const std::string path = std::string("PRD.MDX");
  auto index = create(records, path, {definition("PRP", "P_PRD_ID")});
  std::mt19937 random(6);
  const auto change_many = [&](int changes) {
    for (int change = 0; change < changes; ++change) {
      const auto recno = static_cast<uint32_t>(change % 5 + 1);
      const std::string old_record = records.records[recno - 1];
      records.records[recno - 1] = records.make({"PRD-" + std::to_string(random() % 700)});
      ASSERT_EQ(index->update_record(recno, old_record, records.records[recno - 1]),
                ResultCode::kSuccess);
    }
  };
  // The first changes split full leaves of the bulk build; after that, freed leaves come back.
  change_many(10000);
  const auto settled = std::filesystem::file_size(path);
  change_many(10000);
  EXPECT_EQ(walk_forward(*index->tags()[0]), expected_entries(*index->tags()[0], records.records));
  EXPECT_LE(std::filesystem::file_size(path), settled + 4 * 1024);
}

TEST(MdxTree, RemovingEveryEntryLeavesAnEmptyTagAndFreeBlocks) {
  MemoryRecords records = many_identifiers(2000, 7);
  ScopedTempDir dir;
  const std::string path = std::string("PRD.MDX");
  auto index = create(records, path, {definition("PRP", "P_PRD_ID")});
  // Move every key past all others, then back: the first half of the tree empties and refills.
  for (uint32_t recno = 1; recno <= 2000; ++recno) {
    const std::string old_record = records.records[recno - 1];
    records.records[recno - 1] = records.make({"ZZ-" + std::to_string(recno % 50)});
    ASSERT_EQ(index->update_record(recno, old_record, records.records[recno - 1]),
              ResultCode::kSuccess);
  }
  const auto grown = std::filesystem::file_size(path);
  for (uint32_t recno = 1; recno <= 2000; ++recno) {
    const std::string old_record = records.records[recno - 1];
    records.records[recno - 1] = records.make({"AA-" + std::to_string(recno % 70)});
    ASSERT_EQ(index->update_record(recno, old_record, records.records[recno - 1]),
              ResultCode::kSuccess);
  }
  EXPECT_EQ(walk_forward(*index->tags()[0]), expected_entries(*index->tags()[0], records.records));
  // The emptied leaves of the first pass hold the keys of the second.
  EXPECT_LE(std::filesystem::file_size(path), grown + 16 * 1024) << "freed blocks were reused";
  ASSERT_EQ(index->close(), ResultCode::kSuccess);
  EXPECT_TRUE(reopen(records, path));
}

}  // namespace
}  // namespace engine::detail
