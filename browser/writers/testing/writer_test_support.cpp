/*
 * Writes a group's tables for a test and checks them once the writers have run. A test calls
 * write_group first, runs a writer through w(), then reads the tables back by name. The tag check
 * works out each tag's order from the records and compares it with the order the index file gives.
 * TearDown adds checks on the state that the writers leave in the shared context and reporter.
 */
#include "browser/writers/testing/writer_test_support.h"

#include <algorithm>
#include <numeric>

#include "database/tag_table.h"
#include "database/testing/reference_layout.h"

namespace vantor::testing {
namespace {

// PIC and PII share one field list. The lookup throws for a code that is not in the map, so a
// family added to kGroupIndexes needs an entry here too.
const std::vector<engine::FieldInfo>& fields_of(const db::TableFamily& family) {
  static const std::map<std::string_view, const std::vector<engine::FieldInfo>*> kFields = {
      {db::kCat.code, &fixture::kCatFields},   {db::kPrdid.code, &fixture::kPrdidFields},
      {db::kPic.code, &fixture::kChangeRecordFields},
      {db::kPii.code, &fixture::kChangeRecordFields},
      {db::kScd.code, &fixture::kScdFields},   {db::kSym.code, &fixture::kSymFields},
      {db::kCur.code, &fixture::kCurFields},   {db::kInf.code, &fixture::kInfFields},
      {db::kInd.code, &fixture::kIndFields},   {db::kRst.code, &fixture::kRstFields}};
  return *kFields.at(family.code);
}

// Every indexed family of the group, with the category index file.
std::vector<const db::IndexedFamily*> indexed_families() {
  std::vector<const db::IndexedFamily*> all = {&db::kCategoryIndex};
  for (const db::IndexedFamily& indexed : db::kGroupIndexes) all.push_back(&indexed);
  return all;
}

// The key of the current record under a key expression: its fields at full width, joined.
std::string record_key(engine::Table& table, std::string_view expression) {
  std::string key;
  std::size_t at = 0;
  // For "A + B" the first pass takes "A " and sets at to 3, the second takes " B" and sets at to
  // 6, past the size of 5, which ends the loop.
  while (at <= expression.size()) {
    std::size_t end = expression.find('+', at);
    if (end == std::string_view::npos) end = expression.size();
    std::string_view name = expression.substr(at, end - at);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // The padding stays in: without it a short value would let the next field move up and change
    // how keys compare.
    key += engine::field_get_string(*engine::field_by_name(table, name));
    at = end + 1;
  }
  return key;
}

}  // namespace

void WriterTest::SetUp() {
  CoreTest::SetUp();
  selection.today = kToday;
  selection.group_code = std::string(kGroup);
}

void WriterTest::TearDown() {
  EXPECT_EQ(ctx_.read_only_open, true) << "a writer left the tables writable";
  EXPECT_EQ(reporter_.writes_started, reporter_.writes_finished);
  CoreTest::TearDown();
}

void WriterTest::write_group(const GroupRows& rows) {
  // The loop goes by family, not by the given rows, so a key that matches no family code is passed
  // over silently.
  for (const db::IndexedFamily* indexed : indexed_families()) {
    const auto given = rows.find(std::string(indexed->family.code));
    write_indexed_table(indexed->family, fields_of(indexed->family),
                        given == rows.end() ? std::vector<fixture::Row>{} : given->second);
  }
}

std::vector<fixture::Row> WriterTest::rows(const db::TableFamily& family) {
  return fixture::read_table(db::table_name(family, kGroup, kLanguage));
}

void WriterTest::expect_tags_consistent() {
  engine::EngineContext ctx;
  db::db_start(ctx);
  for (const db::IndexedFamily* indexed : indexed_families()) {
    const std::string name = db::table_name(indexed->family, kGroup, kLanguage);
    SCOPED_TRACE(name);
    engine::Table* table = engine::table_open(ctx, name);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(engine::index_open(*table, ""), nullptr);
    for (const db::TagPattern& pattern : indexed->tags) {
      SCOPED_TRACE(pattern.code);
      // The order the tag must hold, from the records themselves.
      ASSERT_EQ(engine::tag_select(*table, nullptr), engine::ResultCode::kSuccess);
      // With no tag selected the walk follows record order, so keyed starts out sorted by record
      // number.
      std::vector<std::pair<std::string, long>> keyed;
      for (engine::ResultCode at = engine::table_top(*table); at == engine::ResultCode::kSuccess;
           at = engine::table_skip(*table, 1)) {
        keyed.emplace_back(record_key(*table, pattern.key_expression), engine::record_number(*table));
      }
      // The sort has to be stable: records with equal keys must stay in record order, as the tag
      // holds them.
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<long> expected;
      for (std::size_t i = 0; i < keyed.size(); ++i) {
        // Keys K1, K1, K2 of records 3, 5, 4 give 3, 4. Comparing with the neighbour is enough
        // because equal keys are adjacent after the sort.
        if (pattern.duplicates == engine::kDuplicatesLeftOut && i > 0 &&
            keyed[i].first == keyed[i - 1].first) {
          continue;
        }
        expected.push_back(keyed[i].second);
      }
      engine::Tag* tag = engine::tag_find(*table, db::scoped_name(pattern.code, indexed->family.scope,
                                                                  kGroup, kLanguage));
      ASSERT_NE(tag, nullptr);
      ASSERT_EQ(engine::tag_select(*table, tag), engine::ResultCode::kSuccess);
      std::vector<long> walked;
      for (engine::ResultCode at = engine::table_top(*table); at == engine::ResultCode::kSuccess;
           at = engine::table_skip(*table, 1)) {
        walked.push_back(engine::record_number(*table));
      }
      // Comparing the whole lists catches missing, surplus and misplaced entries alike.
      EXPECT_EQ(walked, expected);
    }
    static_cast<void>(engine::table_close(table));
  }
  // The walks stop at any result but kSuccess, so a read error would end them just as the end of
  // the table does; the context's error code must be kSuccess as well.
  EXPECT_EQ(engine::error_code(ctx), engine::ResultCode::kSuccess);
  engine::engine_free(ctx);
}

}  // namespace vantor::testing
