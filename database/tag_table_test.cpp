/*
 * Checks the tag table as plain data, without opening any database file. The tests build each
 * family's tag definitions for a group code and the language EN, then compare the names, key
 * expressions and duplicate policies with literal lists. A change to the tag table therefore has
 * to be matched here by hand.
 */
#include "database/tag_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace db {
namespace {

std::vector<std::string> names(const std::vector<engine::TagDefinition>& tags) {
  std::vector<std::string> out;
  for (const auto& tag : tags) out.push_back(tag.name);
  return out;
}

TEST(TagTableTest, GroupIndexFilesInCreationOrder) {
  std::vector<std::string> families;
  for (const IndexedFamily& indexed : kGroupIndexes) families.emplace_back(indexed.family.code);
  EXPECT_EQ(families, (std::vector<std::string>{"PIC", "PII", "SCD", "PRDID", "SYM", "INF", "IND",
                                                "RST", "CUR"}));
  EXPECT_EQ(kCategoryIndex.family.code, "CAT");
  for (const IndexedFamily& indexed : kGroupIndexes) EXPECT_TRUE(indexed.family.indexed);
}

TEST(TagTableTest, TagNamesTakeTheirTablesParts) {
  struct Case {
    std::string family;
    std::string bg;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"CAT", "TV", {"CAIEN"}},
      {"PIC", "TV", {"ICPTVEN", "ICUTVEN", "ICSTVEN", "CPSTVEN"}},
      {"PIC", "ABC", {"ICPABCEN", "ICUABCEN", "ICSABCEN", "CPSABCEN"}},
      {"PII", "TV", {"IIPTVEN", "IIUTVEN", "IISTVEN", "IPSTVEN"}},
      {"SCD", "TV", {"SPSTVEN", "SCSTVEN", "SPCTVEN", "SCITVEN"}},
      {"PRDID", "TV", {"PRPUTV", "PRPTV", "PRSTV", "PRPSTV"}},
      {"PRDID", "ABC", {"PRPUABC", "PRPABC", "PRSABC", "PRPSABC"}},
      {"SYM", "TV", {"SYSTVEN", "SIDTVEN"}},
      {"INF", "TV", {"INITVEN", "IESTVEN"}},
      {"IND", "TV", {"IPNTVEN", "IPITVEN", "IIITVEN"}},
      {"RST", "TV", {"RSITVEN"}},
      {"CUR", "TV", {"CUITVEN", "CESTVEN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family + c.bg);
    // The category family is not among kGroupIndexes, so it is chosen up front; a mistyped family
    // code leaves the pointer null and ends the test at the ASSERT below.
    const IndexedFamily* found = c.family == "CAT" ? &kCategoryIndex : nullptr;
    for (const IndexedFamily& indexed : kGroupIndexes) {
      if (indexed.family.code == c.family) found = &indexed;
    }
    ASSERT_NE(found, nullptr);
    const auto tags = tag_definitions(*found, c.bg, "EN");
    EXPECT_EQ(names(tags), c.names);
    for (const auto& tag : tags) {
      // The longest names reach the limit exactly: ICP + ABC + EN gives ICPABCEN, 8 characters.
      EXPECT_LE(tag.name.size(), 8u);
      EXPECT_TRUE(tag.filter.empty());
      EXPECT_EQ(tag.order, 0);
    }
  }
}

TEST(TagTableTest, KeysAndDuplicatePolicies) {
  struct Case {
    std::string tag;
    std::string key;
    int16_t duplicates;
  };
  const Case cases[] = {
      {"ICPTVEN", "P_PRD_ID", engine::kDuplicatesKept},
      {"ICUTVEN", "P_PRD_ID", engine::kDuplicatesLeftOut},
      {"IIUTVEN", "P_PRD_ID", engine::kDuplicatesLeftOut},
      {"PRPUTV", "P_PRD_ID", engine::kDuplicatesLeftOut},
      {"PRPSTV", "P_PRD_ID + S_PRD_ID", engine::kDuplicatesKept},
      {"SPSTVEN", "PRODUCT_ID + CAT_ID + SYMPTOM_ID", engine::kDuplicatesKept},
      {"SIDTVEN", "CAT_ID + DESCR", engine::kDuplicatesKept},
      {"CESTVEN", "EXP_STATUS", engine::kDuplicatesKept},
      {"IPITVEN", "PRODUCT_ID + INFO_ID", engine::kDuplicatesKept},
  };
  // Pools the tags of the nine group families for TV, so that a case can name a tag without its
  // family; CAT's tag is not in the pool.
  std::vector<engine::TagDefinition> all;
  for (const IndexedFamily& indexed : kGroupIndexes) {
    for (auto& tag : tag_definitions(indexed, "TV", "EN")) all.push_back(std::move(tag));
  }
  int left_out = 0;
  // Each comparison adds 0 or 1. The total catches a tag that wrongly leaves duplicates out even
  // when it has no case of its own above.
  for (const auto& tag : all) left_out += tag.duplicates == engine::kDuplicatesLeftOut;
  EXPECT_EQ(left_out, 3);  // ICU, IIU and PRPU only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.name == c.tag; });
    // Must be an ASSERT, because the lines below dereference the iterator.
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->key_expression, c.key);
    EXPECT_EQ(it->duplicates, c.duplicates);
  }
}

}  // namespace
}  // namespace db
