/*
 * Tests the print iterators on small indexed tables written to temporary directories. The random
 * test compares ProductLinks with plain_walk, a simple model that reads the whole link table and
 * applies the rule of belonging to each record. The two fixed tests spell out single cases: which
 * pair decides, how ties are ordered, and what an empty table does. Rows are flattened into
 * tuples, so one comparison covers both their content and their order.
 */
#include "browser/print/print_iterators.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "browser/detail/open_table.h"
#include "browser/testing/core_test_support.h"
#include "database/trim.h"

namespace vantor {
namespace {

using testing::CoreTest;
using testing::padded;
using testing::write_indexed_table;

// One delivered row, as the reports read it.
using Row = std::tuple<std::string, char, std::string, std::string, bool>;

Row row_of(const PrintCursor& cursor) {
  return {cursor.link_id, cursor.category_char, cursor.symptom, cursor.number, cursor.via_secondary};
}

// Calls the iterator until it returns false, which also leaves the object ready for the next
// identifier. The rows are copied out because the cursor is valid only until the next call.
std::vector<Row> delivered(ProductLinks& links, RecordKind kind, std::string_view identifier) {
  std::vector<Row> rows;
  while (kind == RecordKind::kCure ? links.next_symptom_of_product(identifier)
                                   : links.next_info_of_product(identifier)) {
    rows.push_back(row_of(links.cursor()));
  }
  return rows;
}

// The plain walk: the whole link table on its tag in order; a row belongs to the identifier when
// its trimmed PRODUCT_ID is the identifier, or when the first PRDID pair in S_PRD_ID order whose
// S_PRD_ID is the row's PRODUCT_ID has the identifier as its trimmed primary.
std::vector<Row> plain_walk(engine::EngineContext& ctx, RecordKind kind, std::string_view identifier) {
  const bool cures = kind == RecordKind::kCure;
  // The cure links are walked on a different tag from the one ProductLinks seeks on. The walk's
  // own order is thus the expected one, which the iterator has to reach by sorting.
  detail::OpenTable links(ctx, cures ? db::kScd.code : db::kInd.code,
                          cures ? db::kScdSymptomTag : db::kIndProductTag, testing::kGroup, testing::kLanguage);
  detail::OpenTable pairs(ctx, db::kPrdid.code, db::kPrdidSecondaryTag, testing::kGroup, {});
  std::vector<Row> rows;
  detail::for_each_record(links.table(), [&] {
    const std::string link_id(engine::field_get_string(links.field(1)));
    bool via = false;
    // A direct match wins and leaves via false, even if the same PRODUCT_ID also stands as a
    // secondary in some pair.
    if (db::trim_right(link_id) != identifier) {
      // The seek stops at the first pair with this secondary, which is the only one that counts.
      // The returns here skip one record; the walk goes on.
      if (engine::table_seek(pairs.table(), link_id) != engine::ResultCode::kSuccess) return;
      if (db::trim_right(engine::field_get_string(pairs.field(1))) != identifier) return;
      via = true;
    }
    if (cures) {
      rows.emplace_back(link_id, engine::field_get_string(links.field(2)).front(),
                        std::string(engine::field_get_string(links.field(3))),
                        std::string(engine::field_get_string(links.field(4))), via);
    } else {
      // The blank and the empty text are the values a PrintCursor has by default, as information
      // links have no category or symptom.
      rows.emplace_back(link_id, ' ', "", std::string(engine::field_get_string(links.field(2))), via);
    }
  });
  return rows;
}

class PrintIteratorsTest : public CoreTest {};

// Identifiers that differ in case, length, trailing white space, and secondaries that share a
// primary, stand in two pairs, or are a primary's own name.
const std::vector<std::string> kIdentifierPool = {"P1", "P10", "p1", "P2", "P1\t", "", "S1", "S2", "S3", "P3"};
const std::vector<std::string> kPrimaryPool = {"P1", "P10", "p1", "P2", "P3", ""};
// P2 is also a primary, so a link naming P2 can belong to P2 directly and to another primary
// through a pair. "P1" with a tab trims to P1, so a pair of P1 with it must not deliver those
// links a second time.
const std::vector<std::string> kSecondaryPool = {"S1", "S2", "S3", "P2", "", "P1\t", "p1"};
// Padded to three characters, so that category and symptom joined together sort like the two
// fields one after the other.
const std::vector<std::string> kCategories = {"A  ", "B  ", "C  "};
const std::vector<std::string> kSymptoms = {"0001", "0002", "0010"};

TEST_F(PrintIteratorsTest, EveryRowIsWhatAPlainWalkOfTheWholeTableDelivers) {
  for (unsigned seed = 1; seed <= 25; ++seed) {
    // Names the seed in a failure message, so the same tables can be built again with the same
    // standard library.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& pool) {
      // Both bounds of the distribution are inclusive, hence the size less one.
      return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
    };
    fixture::TempDatabaseDir dir;
    std::vector<fixture::Row> pairs, cure_links, info_links;
    // Eight pairs drawn from seven secondaries: at least one secondary stands in two pairs for
    // every seed, so the rule of the first pair has material to work on.
    for (int i = 0; i < 8; ++i) pairs.push_back({padded(pick(kPrimaryPool)), padded(pick(kSecondaryPool))});
    // Sixty links over ten identifiers repeat keys often, which puts the order by record number to
    // the test. Numbers run from 100000 to 100020, so they have six digits throughout.
    for (int i = 0; i < 60; ++i) {
      const std::string number = std::to_string(100000 + std::uniform_int_distribution<int>(0, 20)(random));
      cure_links.push_back({padded(pick(kIdentifierPool)), pick(kCategories), pick(kSymptoms), number});
      info_links.push_back({padded(pick(kIdentifierPool)), number});
    }
    write_indexed_table(db::kPrdid, fixture::kPrdidFields, pairs);
    write_indexed_table(db::kScd, fixture::kScdFields, cure_links);
    write_indexed_table(db::kInd, fixture::kIndFields, info_links);
    for (RecordKind kind : {RecordKind::kCure, RecordKind::kInfo}) {
      // One object serves all identifiers of both rounds, so rows or state left over from one scan
      // would show up in the next.
      ProductLinks links(ctx_, kind, testing::kGroup, testing::kLanguage);
      // Every identifier twice, so that each scan starts afresh after the one before ended.
      for (int round = 0; round < 2; ++round) {
        for (const std::string& identifier : kIdentifierPool) {
          // Drops only "P1" with the tab; the empty identifier stays and must find the blank
          // links.
          if (identifier != db::trim_right(identifier)) continue;  // the reports pass trimmed identifiers
          SCOPED_TRACE((kind == RecordKind::kCure ? "cures of '" : "informations of '") + identifier + "'");
          EXPECT_EQ(delivered(links, kind, identifier), plain_walk(ctx_, kind, identifier));
        }
      }
    }
  }
}

TEST_F(PrintIteratorsTest, TheCasesThatDecideWhetherALinkBelongs) {
  write_indexed_table(db::kPrdid, fixture::kPrdidFields,
                      {
                          {padded("P1"), padded("S1")},
                          {padded("P2"), padded("S2")},  // S2's first pair names P2 ...
                          {padded("P1"), padded("S2")},  // ... so this one does not count for P1
                      });
  // The records are written out of order on purpose of the check below: P1's link under symptom
  // 0002 stands before its two links under 0001, and the link of S1 comes first of all.
  write_indexed_table(db::kScd, fixture::kScdFields,
                      {
                          {padded("S1"), "B  ", "0001", "000001"},
                          {padded("P1"), "A  ", "0002", "000002"},
                          {padded("p1"), "A  ", "0001", "000003"},  // differs in case only
                          {padded("S2"), "A  ", "0001", "000004"},
                          {padded("P1"), "A  ", "0001", "000005"},
                          {padded("P1"), "A  ", "0001", "000006"},
                      });
  // P10 shares its first two characters with P1 and must not be delivered for it.
  write_indexed_table(db::kInd, fixture::kIndFields,
                      {{padded("S1"), "000011"}, {padded("P1"), "000012"}, {padded("P10"), "000013"}});
  ProductLinks cures(ctx_, RecordKind::kCure, testing::kGroup, testing::kLanguage);
  // The records 000005 and 000006 have equal keys and come in record order, then 000002 with the
  // higher symptom, and last the link of S1 under category B. Missing are 000003, whose p1 differs
  // in case, and 000004, whose S2 belongs to P2.
  EXPECT_EQ(delivered(cures, RecordKind::kCure, "P1"),
            (std::vector<Row>{
                {padded("P1"), 'A', "0001", "000005", false},
                {padded("P1"), 'A', "0001", "000006", false},
                {padded("P1"), 'A', "0002", "000002", false},
                {padded("S1"), 'B', "0001", "000001", true},
            }));
  // P2 has no link under its own name, so its one row comes through S2 alone and is marked
  // via_secondary.
  EXPECT_EQ(delivered(cures, RecordKind::kCure, "P2"),
            (std::vector<Row>{{padded("S2"), 'A', "0001", "000004", true}}));
  EXPECT_EQ(delivered(cures, RecordKind::kCure, "P9"), std::vector<Row>{});  // no links: at once
  ProductLinks infos(ctx_, RecordKind::kInfo, testing::kGroup, testing::kLanguage);
  // In PRODUCT_ID order: the identifier's own block first, as it sorts before S1.
  EXPECT_EQ(delivered(infos, RecordKind::kInfo, "P1"),
            (std::vector<Row>{{padded("P1"), ' ', "", "000012", false}, {padded("S1"), ' ', "", "000011", true}}));
}

TEST_F(PrintIteratorsTest, PairsComeInSecondaryOrderAndAnEmptyTableEndsAtOnce) {
  // S2 is written first and must come last. The two pairs of S1 share a key, so they keep their
  // record order, P1 before P3.
  write_indexed_table(db::kPrdid, fixture::kPrdidFields,
                      {{padded("P2"), padded("S2")}, {padded("P1"), padded("S1")}, {padded("P3"), padded("S1")}});
  ProductPairs pairs(ctx_, testing::kGroup);
  std::vector<std::pair<std::string, std::string>> seen;
  // The false that ends the first round resets the iterator, and the second round must deliver the
  // same three pairs again.
  for (int round = 0; round < 2; ++round) {
    while (pairs.next_product_pair()) seen.emplace_back(pairs.cursor().pair_secondary, pairs.cursor().pair_primary);
  }
  const std::vector<std::pair<std::string, std::string>> once = {
      {padded("S1"), padded("P1")}, {padded("S1"), padded("P3")}, {padded("S2"), padded("P2")}};
  std::vector<std::pair<std::string, std::string>> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(seen, twice);

  // The first iterator still has its table open, so the empty table goes into a directory of its
  // own.
  fixture::TempDatabaseDir empty;
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {});
  ProductPairs none(ctx_, testing::kGroup);
  EXPECT_FALSE(none.next_product_pair());
}

}  // namespace
}  // namespace vantor
