// The index operations through the engine interface: creating and opening a table's index file,
// finding tags, seeks, walks in tag order and the upkeep of every tag by the table's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/mdx_test_support.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::definition;
using testing::ScopedTempDir;
using testing::TestContext;

// The widths decide the key lengths checked below. Rows in these tests give the first four fields;
// the last two stay blank.
const std::vector<FieldInfo> kLinkFields = {
    {"PRODUCT_ID", 'C', 20, 0}, {"CAT_ID", 'C', 3, 0},   {"SYMPTOM_ID", 'C', 4, 0},
    {"CURE_ID", 'C', 6, 0},     {"SC_SPARE", 'C', 1, 0}, {"SC_REF", 'C', 20, 0},
};
// A key joins its fields at full width, so SPSTVEN keys have 20 + 3 + 4 = 27 characters and
// SCITVEN keys have 6.
const std::vector<TagDefinition> kLinkTags = {
    definition("SPSTVEN", "PRODUCT_ID + CAT_ID + SYMPTOM_ID"),
    definition("SCSTVEN", "CAT_ID + SYMPTOM_ID"),
    definition("SPCTVEN", "PRODUCT_ID + CURE_ID"),
    definition("SCITVEN", "CURE_ID"),
};
const std::vector<FieldInfo> kPairFields = {{"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}};
// PRPUTV and PRPTV have the same key expression and differ in the duplicates flag alone, so a test
// can compare a tag that leaves repeats out with one that keeps them.
const std::vector<TagDefinition> kPairTags = {
    definition("PRPUTV", "P_PRD_ID", kDuplicatesLeftOut),
    definition("PRPTV", "P_PRD_ID"),
    definition("PRSTV", "S_PRD_ID"),
    definition("PRPSTV", "P_PRD_ID + S_PRD_ID"),
};

// Appends one record of field texts (in field order) to an open table.
ResultCode append_row(Table& table, const std::vector<std::string>& row) {
  // Starting from a blank record leaves the fields beyond the end of the row blank.
  EXPECT_EQ(record_blank(table), ResultCode::kSuccess);
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(field_assign_string(*field_by_number(table, static_cast<int>(i + 1)), row[i]),
              ResultCode::kSuccess);
  }
  // The result goes back unchecked because kDuplicateLeftOut is a proper outcome for a table with
  // a unique tag, and the caller knows which one to expect.
  return record_append(table);
}

// Leaves the table open and without an index, so that each test creates its own. An empty list of
// rows gives an empty table. Returns null when the creation failed, which callers must check
// before using the table.
Table* make_table(EngineContext& ctx, std::string_view name, const std::vector<FieldInfo>& fields,
                  const std::vector<std::vector<std::string>>& rows) {
  Table* table = table_create(ctx, name, fields);
  EXPECT_NE(table, nullptr);
  if (table == nullptr) return nullptr;
  EXPECT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
  for (const auto& row : rows) EXPECT_TRUE(!is_error(append_row(*table, row)));
  return table;
}

// The stored text of a field of the current record.
std::string text(Table& table, std::string_view field) {
  // The text comes at full field width with its trailing blanks. It is copied, so it stays as it
  // was when the table moves to another record.
  return std::string(field_get_string(*field_by_name(table, field)));
}

// The record numbers in the selected tag's order, from table_top through table_skip.
std::vector<long> walk_records(Table& table) {
  std::vector<long> recnos;
  for (ResultCode r = table_top(table); r == ResultCode::kSuccess; r = table_skip(table, 1)) {
    recnos.push_back(record_number(table));
  }
  // The loop stops on any result but success. This check tells a walk that reached the end from
  // one cut short by an error.
  EXPECT_TRUE(table_eof(table));
  return recnos;
}

// The record numbers a tag must give: records sorted by the key fields, then by number; a
// unique tag keeps the first of each key.
std::vector<long> sorted_records(Table& table, const std::vector<std::string>& key_fields,
                                 bool unique = false) {
  // With no tag selected the table is walked in record order, which keeps the model independent of
  // the index under test. The tag stays deselected on return, so callers must select theirs again.
  Tag* selected = nullptr;
  static_cast<void>(tag_select(table, selected));
  std::vector<std::pair<std::string, long>> keyed;
  for (ResultCode r = table_top(table); r == ResultCode::kSuccess; r = table_skip(table, 1)) {
    std::string key;
    // Joining the full-width texts builds the same key as the tag's expression. A trimmed text
    // would let the start of the next field move up and sort differently.
    for (const auto& field : key_fields) key += text(table, field);
    keyed.emplace_back(key, record_number(table));
  }
  // Pairs compare by key first and by record number second, which is the order a tag gives to
  // equal keys.
  std::sort(keyed.begin(), keyed.end());
  std::vector<long> recnos;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    // With keys TV-2, TV-1, TV-2 in records 1, 2, 3 the sorted pairs have records 2, 1, 3. A
    // unique tag drops 3, since its key equals the one before it.
    if (!unique || i == 0 || keyed[i].first != keyed[i - 1].first) recnos.push_back(keyed[i].second);
  }
  return recnos;
}

// Restates the expressions of kLinkTags as field lists for the model. The two tables must be
// changed together.
const std::map<std::string, std::vector<std::string>> kLinkTagFields = {
    {"SPSTVEN", {"PRODUCT_ID", "CAT_ID", "SYMPTOM_ID"}},
    {"SCSTVEN", {"CAT_ID", "SYMPTOM_ID"}},
    {"SPCTVEN", {"PRODUCT_ID", "CURE_ID"}},
    {"SCITVEN", {"CURE_ID"}},
};

// Every tag of the link table walks as a plain sort of its records orders them.
void expect_link_tags_current(Table& table, const std::string& step) {
  for (const auto& [tag, fields] : kLinkTagFields) {
    // Computed before the tag is selected, because sorted_records deselects it.
    const std::vector<long> expected = sorted_records(table, fields);
    ASSERT_EQ(tag_select(table, tag_find(table, tag)), ResultCode::kSuccess);
    EXPECT_EQ(walk_records(table), expected) << step << ", tag " << tag;
  }
  static_cast<void>(tag_select(table, nullptr));
}

// The table is created under a lower-case name, yet its index file is expected in upper case.
// After the rename to mixed case, an open by the upper-case name must still find the file, and tag
// names must match whatever their case.
TEST(IndexCreate, WritesTheTableOwnFileAndOpensItWhateverItsCase) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "scdtven", kLinkFields,
                            {{"TV-1", "A", "0001", "000010"}, {"TV-2", "B", "0002", "000020"}});
  ASSERT_NE(table, nullptr);
  Index* index = index_create(*table, "", kLinkTags);
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(fs::exists("SCDTVEN.MDX"));
  EXPECT_EQ(testing::read_bytes("SCDTVEN.DBF")[28], 0) << "no production index announced";
  ASSERT_EQ(index_close(index), ResultCode::kSuccess);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);

  // Done with index and table closed, so the open below starts from the file on disk.
  fs::rename("SCDTVEN.MDX", "ScdTvEn.mdx");
  table = table_open(t.ctx, "SCDTVEN");
  ASSERT_NE(table, nullptr);
  index = index_open(*table, "");
  ASSERT_NE(index, nullptr);
  Tag* tag = tag_find(*table, "spctven");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag_name(*tag), "SPCTVEN");
  // PRODUCT_ID and CURE_ID: 20 + 6.
  EXPECT_EQ(tag_key_length(*tag), 26);
  EXPECT_EQ(tag_select(*table, tag), ResultCode::kSuccess);
  EXPECT_EQ(walk_records(*table), (std::vector<long>{1, 2}));
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  EXPECT_TRUE(t.reporter.reports.empty());
}

// An empty name stands for the table's own, and a lower-case one finds the same file. Both must
// return the Index already made by index_create, not a second one with its own copy of the blocks.
TEST(IndexOpen, AFileOpenAlreadyIsNotOpenedTwice) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "PRDIDTV", kPairFields, {{"TV-1", "S-1"}});
  ASSERT_NE(table, nullptr);
  Index* created = index_create(*table, "", kPairTags);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(index_open(*table, ""), created);
  EXPECT_EQ(index_open(*table, "prdidtv"), created);
  // Both names reach the one file, so its tags follow every append once.
  EXPECT_EQ(append_row(*table, {"TV-0", "S-2"}), ResultCode::kSuccess);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  table = table_open(t.ctx, "PRDIDTV");
  ASSERT_NE(index_open(*table, ""), nullptr);
  ASSERT_EQ(tag_select(*table, tag_find(*table, "PRPTV")), ResultCode::kSuccess);
  // TV-0 was appended as record 2 and sorts before the TV-1 of record 1.
  EXPECT_EQ(walk_records(*table), (std::vector<long>{2, 1}));
  EXPECT_TRUE(t.reporter.reports.empty());
}

// Each case causes one error in a new directory with a new context. A shared context would not do,
// because the first latched error makes the later calls give up before they reach their own.
TEST(IndexCreate, EngineErrorsAreLatched) {
  struct Case {
    const char* what;
    ResultCode code;
    std::function<bool(EngineContext&, Table&)> call;  // true when the call failed as it should
  };
  const Case cases[] = {
      {"a missing index file", ResultCode::kOpeningFile,
       [](EngineContext&, Table& t) { return index_open(t, "") == nullptr; }},
      {"a key on a missing field", ResultCode::kKeyExpression,
       [](EngineContext&, Table& t) {
         // The failed creation must not leave an index file behind.
         const std::vector<TagDefinition> tags = {definition("BAD", "NO_SUCH_FIELD")};
         return index_create(t, "", tags) == nullptr && !fs::exists("PRDIDTV.MDX");
       }},
      {"an index file that exists", ResultCode::kCreatingFile,
       [](EngineContext&, Table& t) {
         // The existing file differs in case from the name the engine would create, so it has to
         // be found by a search that ignores case, and its byte must survive the refusal.
         testing::write_bytes("prdidtv.mdx", "x");
         return index_create(t, "", kPairTags) == nullptr &&
                testing::read_bytes("prdidtv.mdx") == "x";
       }},
      {"a missing tag", ResultCode::kTagName,
       [](EngineContext&, Table& t) {
         // The index is created first, so the missing tag is the one error that can be latched.
         return index_create(t, "", kPairTags) != nullptr && tag_find(t, "PRXTV") == nullptr;
       }},
      {"a read-only table", ResultCode::kReadOnly,
       [](EngineContext& ctx, Table& t) {
         // This destroys the table the loop made, and the loop does not touch its pointer again.
         // The setting counts for tables opened after it, hence the second open, which must
         // succeed so that the refusal comes from index_create.
         static_cast<void>(table_close(&t));
         ctx.read_only_open = true;
         Table* read_only = table_open(ctx, "PRDIDTV");
         return read_only != nullptr && index_create(*read_only, "", kPairTags) == nullptr;
       }},
      {"a name that is not a plain file name", ResultCode::kOpeningFile,
       [](EngineContext&, Table& t) { return index_create(t, "../PRDIDTV", kPairTags) == nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    TestContext t;
    Table* table = make_table(t.ctx, "PRDIDTV", kPairFields, {{"TV-1", "S-1"}});
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(c.call(t.ctx, *table));
    EXPECT_EQ(error_code(t.ctx), c.code);
    // Exactly one display: the latch reports the first error and stays silent after it.
    ASSERT_EQ(t.reporter.reports.size(), 1u);
    // Once latched, opens return at once without a second display.
    EXPECT_EQ(table_open(t.ctx, "PRDIDTV"), nullptr);
    EXPECT_EQ(t.reporter.reports.size(), 1u);
  }
}

TEST(TableSeek, ResultsAndPositionsOnTheSelectedTag) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "CURTVEN", {{"CURE_ID", 'C', 6, 0}, {"NOTE", 'C', 8, 0}},
                            {{"000030", "third"}, {"000010", "first"}, {"000020", "second"},
                             {"000020", "again"}, {"900001", "local"}});
  ASSERT_NE(table, nullptr);
  // Without a selected tag the seek answers kNoTag. That is a result and not a latched error, or
  // index_create below would return null.
  EXPECT_EQ(table_seek(*table, "000010"), ResultCode::kNoTag);
  const std::vector<TagDefinition> tags = {definition("CUITVEN", "CURE_ID")};
  ASSERT_NE(index_create(*table, "", tags), nullptr);
  ASSERT_EQ(tag_select(*table, tag_find(*table, "CUITVEN")), ResultCode::kSuccess);

  struct Case {
    const char* key;
    ResultCode result;
    long recno;        // 0: at the end of file
    const char* note;  // the field read after the seek
  };
  // In tag order the records are 2 (000010), 3 and 4 (000020), 1 (000030) and 5 (900001). The key
  // 000015 falls between 2 and 3 and so stops on 3 with kAfter, while 900002 lies beyond 5 and
  // leaves no record.
  const Case cases[] = {
      {"000020", ResultCode::kSuccess, 3, "second"},  // equal keys: the lowest record first
      {"0000", ResultCode::kSuccess, 2, "first"},     // a prefix
      {"000015", ResultCode::kAfter, 3, "second"},    // between keys: the next greater
      {"", ResultCode::kSuccess, 2, "first"},
      {"000001", ResultCode::kAfter, 2, "first"},     // before the first
      {"900000", ResultCode::kAfter, 5, "local"},     // the first local number
      {"900002", ResultCode::kEof, 0, ""},            // after the last: blank fields
  };
  // The seeks run one after another on the same table, so each must give its result wherever the
  // one before it stopped, the end of file included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(table_seek(*table, c.key), c.result);
    EXPECT_EQ(record_number(*table), c.recno);
    EXPECT_EQ(table_eof(*table), c.recno == 0);
    // Pads the expected note to the field's width of 8; at the end of file that makes eight
    // blanks.
    EXPECT_EQ(text(*table, "NOTE"), (std::string(c.note) + "        ").substr(0, 8));
  }
  // From a seek the walk goes on in tag order, equal keys in record order.
  ASSERT_EQ(table_seek(*table, "000020"), ResultCode::kSuccess);
  EXPECT_EQ(table_skip(*table, 1), ResultCode::kSuccess);
  EXPECT_EQ(record_number(*table), 4);
  // Two steps back from record 4 pass its equal key in record 3 and reach record 2, the first in
  // the tag. One more step gives kBof.
  EXPECT_EQ(table_skip(*table, -2), ResultCode::kSuccess);
  EXPECT_EQ(record_number(*table), 2);
  EXPECT_EQ(table_skip(*table, -1), ResultCode::kBof);
  EXPECT_TRUE(t.reporter.reports.empty());
}

// A selected tag without entries answers kEof for both a seek and a move to the top, unlike the
// kNoTag of a table with no tag selected.
TEST(TableSeek, AnEmptyTagFindsNothing) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "RSTTVEN", {{"CURE_ID", 'C', 6, 0}}, {});
  ASSERT_NE(table, nullptr);
  const std::vector<TagDefinition> tags = {definition("RSITVEN", "CURE_ID")};
  ASSERT_NE(index_create(*table, "", tags), nullptr);
  ASSERT_EQ(tag_select(*table, tag_find(*table, "RSITVEN")), ResultCode::kSuccess);
  EXPECT_EQ(table_seek(*table, "000010"), ResultCode::kEof);
  EXPECT_EQ(table_top(*table), ResultCode::kEof);
  EXPECT_TRUE(table_eof(*table));
}

// Takes one table through append, key change, deletion, pack and reopening, and compares all four
// tags with a fresh sort after each stage. Records 1 and 3 begin with the same product, category
// and symptom, so equal keys are covered from the start.
TEST(IndexUpkeep, AppendsKeyChangesDeletesAndPacksKeepEveryTagCurrent) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "SCDTVEN", kLinkFields,
                            {{"TV-2", "A", "0001", "000010"},
                             {"TV-1", "A", "0002", "000020"},
                             {"TV-2", "A", "0001", "000030"},
                             {"TV-1", "B", "0001", "000010"}});
  ASSERT_NE(table, nullptr);
  ASSERT_NE(index_create(*table, "", kLinkTags), nullptr);
  expect_link_tags_current(*table, "created");

  ASSERT_EQ(append_row(*table, {"TV-0", "A", "0001", "000005"}), ResultCode::kSuccess);
  ASSERT_EQ(append_row(*table, {"TV-2", "A", "0001", "000010"}), ResultCode::kSuccess);
  expect_link_tags_current(*table, "appended");

  // A symptom merge moves links: change the key fields of record 3, written back on the move.
  ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
  // expect_link_tags_current left no tag selected, so two steps from the top reach record 3 in
  // record order.
  ASSERT_EQ(table_skip(*table, 2), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_name(*table, "SYMPTOM_ID"), "0009"), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_name(*table, "PRODUCT_ID"), "TV-9"), ResultCode::kSuccess);
  // Both changed fields reach the tags with this one move off the record.
  ASSERT_EQ(table_skip(*table, 1), ResultCode::kSuccess);
  expect_link_tags_current(*table, "changed");

  // Deleted records keep their keys until the pack.
  ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
  ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
  // Three steps on from record 1 reach record 4, the second of the two deleted.
  ASSERT_EQ(table_skip(*table, 3), ResultCode::kSuccess);
  ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
  expect_link_tags_current(*table, "deleted");
  ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
  // Four rows at the start and two appended, less the two deleted.
  EXPECT_EQ(record_count(*table), 4);
  expect_link_tags_current(*table, "packed");

  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  // Opened afresh, the tags must come from what was written to the file and not from blocks held
  // in memory.
  table = table_open(t.ctx, "SCDTVEN");
  ASSERT_NE(index_open(*table, ""), nullptr);
  expect_link_tags_current(*table, "reopened");
  EXPECT_TRUE(t.reporter.reports.empty());
}

TEST(IndexUpkeep, UniqueTagHoldsARepeatedIdentifierOnce) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "PRDIDTV", kPairFields,
                            {{"TV-2", "S-1"}, {"TV-1", "S-2"}, {"TV-2", "S-3"}});
  ASSERT_NE(table, nullptr);
  ASSERT_NE(index_create(*table, "", kPairTags), nullptr);
  Tag* unique = tag_find(*table, "PRPUTV");
  Tag* kept = tag_find(*table, "PRPTV");
  // Selects the tag on each call, so the walks below can switch between the two tags in any order.
  const auto walk = [&](Tag* tag) {
    static_cast<void>(tag_select(*table, tag));
    return walk_records(*table);
  };
  // Record 3 repeats the TV-2 of record 1, so the unique tag leaves it out while PRPTV lists it
  // after record 1.
  EXPECT_EQ(walk(unique), (std::vector<long>{2, 1}));
  EXPECT_EQ(walk(kept), (std::vector<long>{2, 1, 3}));

  // The append of a present identifier succeeds with "left out" and is stored.
  EXPECT_EQ(append_row(*table, {"TV-1", "S-4"}), ResultCode::kDuplicateLeftOut);
  EXPECT_EQ(record_count(*table), 4);
  EXPECT_EQ(walk(unique), (std::vector<long>{2, 1}));
  // TV-1 is now in records 2 and 4, and TV-2 in 1 and 3. The unique tag still holds the first of
  // each.
  EXPECT_EQ(walk(kept), (std::vector<long>{2, 4, 1, 3}));
  EXPECT_EQ(append_row(*table, {"TV-3", "S-5"}), ResultCode::kSuccess);

  // The kept record is deleted and packed away: the rebuild gives TV-2 to the next record.
  static_cast<void>(tag_select(*table, nullptr));
  ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
  ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
  ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
  // Records are renumbered by the pack: TV-1, TV-2, TV-1, TV-3 are now 1 to 4, so the unique tag
  // gives 1, 2, 4. Each side selects the order it needs, so it does not matter which is evaluated
  // first.
  EXPECT_EQ(walk(unique), sorted_records(*table, {"P_PRD_ID"}, true));
  EXPECT_EQ(walk(unique).size(), 3u);
  EXPECT_TRUE(t.reporter.reports.empty());
}

TEST(IndexUpkeep, AChangedKeyOfTheWalkedTagIsFoundAgainBySeek) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "CURTVEN", {{"CURE_ID", 'C', 6, 0}},
                            {{"000010"}, {"000020"}, {"000010"}, {"000010"}});
  ASSERT_NE(table, nullptr);
  const std::vector<TagDefinition> tags = {definition("CUITVEN", "CURE_ID")};
  ASSERT_NE(index_create(*table, "", tags), nullptr);
  ASSERT_EQ(tag_select(*table, tag_find(*table, "CUITVEN")), ResultCode::kSuccess);
  // Move every 000010 to 000030, restarting from a seek after each change.
  std::vector<long> moved;
  // The seek must first move the changed record's key, or it would find the same record again and
  // never end. When no 000010 is left, it stops on 000020 with kAfter, which ends the loop.
  while (table_seek(*table, "000010") == ResultCode::kSuccess) {
    moved.push_back(record_number(*table));
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "CURE_ID"), "000030"),
              ResultCode::kSuccess);
  }
  EXPECT_EQ(moved, (std::vector<long>{1, 3, 4}));
  // Record 2 keeps 000020 and comes first; the moved records share 000030 and follow by number.
  EXPECT_EQ(walk_records(*table), (std::vector<long>{2, 1, 3, 4}));
}

// A step in tag order goes on from where the record's key is now, not from where the tag stood
// before the change of the record it stands on.
TEST(IndexUpkeep, AStepAfterAChangeOfTheWalkedKeyGoesOnFromItsNewPlace) {
  struct Case {
    long stand_on;  // record number, reached by a walk from the top
    const char* new_key;
    long step;
    ResultCode result;
    long lands_on;
  };
  // In the first case record 2 moves to 000035, which makes the order 1, 3, 2, 4, so a step
  // forward lands on 4; from its old place it would land on 3. In the fifth, record 4 becomes the
  // first key, so a step back gives kBof and stays on it.
  const Case cases[] = {
      {2, "000035", 1, ResultCode::kSuccess, 4},
      {3, "000005", 1, ResultCode::kSuccess, 1},
      {2, "000045", -1, ResultCode::kSuccess, 4},
      {3, "000015", -1, ResultCode::kSuccess, 1},
      {4, "000005", -1, ResultCode::kBof, 4},
      {1, "000045", 1, ResultCode::kEof, 0},
  };
  const std::vector<TagDefinition> tags = {definition("CUITVEN", "CURE_ID")};
  for (const Case& c : cases) {
    ScopedTempDir dir;
    TestContext t;
    Table* table = make_table(t.ctx, "CURTVEN", {{"CURE_ID", 'C', 6, 0}},
                              {{"000010"}, {"000020"}, {"000030"}, {"000040"}});
    ASSERT_NE(table, nullptr);
    ASSERT_NE(index_create(*table, "", tags), nullptr);
    ASSERT_EQ(tag_select(*table, tag_find(*table, "CUITVEN")), ResultCode::kSuccess);
    ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
    // Before the change the keys rise with the record numbers, so stand_on - 1 steps from the top
    // reach that record in tag order too.
    ASSERT_EQ(table_skip(*table, c.stand_on - 1), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "CURE_ID"), c.new_key),
              ResultCode::kSuccess);
    // The change is not written by a separate call: this step has to store it, move the key and
    // then go on from there.
    EXPECT_EQ(table_skip(*table, c.step), c.result) << c.stand_on << " to " << c.new_key;
    EXPECT_EQ(record_number(*table), c.lands_on) << c.stand_on << " to " << c.new_key;
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  }
}

// Random appends, key changes, deletions and packs on the link table with its four tags, each
// tag compared with a sorted model after every step.
TEST(IndexUpkeep, RandomChangesMatchASortedModel) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = make_table(t.ctx, "SCDTVEN", kLinkFields, {});
  ASSERT_NE(table, nullptr);
  ASSERT_NE(index_create(*table, "", kLinkTags), nullptr);
  using Row = std::array<std::string, 4>;
  std::vector<Row> rows;  // the model: field texts at full width, by record number
  // The fixed seed repeats the same changes on every run, so a step number in a failure message
  // can be reached again.
  std::mt19937 random(11);
  const auto pad = [](std::string s, std::size_t width) { s.resize(width, ' '); return s; };
  const auto random_row = [&] {
    // All texts have the full width of their field: 20 by padding, 3, then 4 digits from 9000 to
    // 9014 and 6 digits from 900000 to 900079. The small ranges make equal keys frequent, which
    // tests their order by record number.
    return Row{pad("TV-" + std::to_string(random() % 60), 20), std::string(1, "ABC"[random() % 3]) + "  ",
               std::to_string(9000 + random() % 15), std::to_string(900000 + random() % 80)};
  };
  // The numbers are positions in Row, in the order of each tag's expression.
  const std::vector<std::pair<const char*, std::vector<int>>> tag_parts = {
      {"SPSTVEN", {0, 1, 2}}, {"SCSTVEN", {1, 2}}, {"SPCTVEN", {0, 3}}, {"SCITVEN", {3}}};
  // Used to the end of the test, so the Tag objects have to survive every pack.
  std::vector<Tag*> tags;
  for (const auto& [name, parts] : tag_parts) tags.push_back(tag_find(*table, name));
  std::vector<bool> deleted;

  for (int step = 0; step < 3000; ++step) {
    const auto action = random() % 100;
    // Of 100 draws, 40 append, 45 change a field, 13 delete and 2 pack. An empty model always
    // appends, because the other branches that pick a record take a remainder by rows.size().
    if (action < 40 || rows.empty()) {
      rows.push_back(random_row());
      deleted.push_back(false);
      ASSERT_EQ(append_row(*table, {rows.back().begin(), rows.back().end()}), ResultCode::kSuccess);
    } else if (action < 85) {
      const auto recno = static_cast<long>(random() % rows.size() + 1);
      // Record order is needed here: recno - 1 steps from the top then stand on record recno.
      static_cast<void>(tag_select(*table, nullptr));
      ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
      ASSERT_EQ(table_skip(*table, recno - 1), ResultCode::kSuccess);
      const Row changed = random_row();
      const int field = static_cast<int>(random() % 4);
      // Just one field of the drawn row is used. It may equal the old text, in which case the keys
      // must stay as they are.
      rows[recno - 1][field] = changed[field];
      ASSERT_EQ(field_assign_string(*field_by_number(*table, field + 1), changed[field]),
                ResultCode::kSuccess);
    } else if (action < 98) {
      const auto recno = static_cast<long>(random() % rows.size() + 1);
      static_cast<void>(tag_select(*table, nullptr));
      ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
      ASSERT_EQ(table_skip(*table, recno - 1), ResultCode::kSuccess);
      ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
      // The row stays in the model, since a deleted record keeps its keys until a pack. Deleting
      // the same record again changes nothing.
      deleted[recno - 1] = true;
    } else {
      ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
      std::vector<Row> kept;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!deleted[i]) kept.push_back(rows[i]);
      }
      // The kept rows stay in order and close up, as the packed records do, so a row's position
      // plus 1 is its record number again.
      rows = std::move(kept);
      deleted.assign(rows.size(), false);
    }
    ASSERT_FALSE(is_error(table_skip(*table, 0)));  // writes a changed record back
    for (std::size_t tag = 0; tag < tags.size(); ++tag) {
      std::vector<detail::TagEntry> model;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string key;
        for (const int part : tag_parts[tag].second) key += rows[i][part];
        model.push_back({key, static_cast<uint32_t>(i + 1)});
      }
      // Keys of one tag have equal length here, so comparing the strings gives the tag's order;
      // equal keys go by record number.
      std::sort(model.begin(), model.end(), [](const auto& a, const auto& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
      });
      // Reads the entries from the tag itself, so the table's position and selected tag play no
      // part in the comparison.
      ASSERT_EQ(testing::walk_forward(*tags[tag]), model)
          << "step " << step << ", tag " << tag_parts[tag].first;
    }
  }
  // And once through the table's own walk.
  ASSERT_EQ(tag_select(*table, tags[0]), ResultCode::kSuccess);
  // The last step compared these entries with the model, so they can serve as the expected order
  // for table_top and table_skip.
  std::vector<long> expected;
  for (const auto& entry : testing::walk_forward(*tags[0])) expected.push_back(entry.recno);
  EXPECT_EQ(walk_records(*table), expected);
  EXPECT_TRUE(t.reporter.reports.empty());
}

}  // namespace
}  // namespace engine
