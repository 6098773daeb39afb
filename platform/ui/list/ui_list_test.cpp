/*
 * Drives the current UI list through its free functions and checks sorting, saving and restoring,
 * ownership of entry data, and marks. The list and the stack of saved lists are state that the
 * tests share, so the fixture empties both before each one. Order is mostly checked by walking the
 * next links, which shows that a sort relinks the entries as well as reordering them.
 */
#include "platform/ui/list/ui_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

// Texts of the current list, walked along the next links.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (ListEntry* e = ui_list_first(); e != nullptr; e = e->next) out.push_back(e->text);
  return out;
}

class UiListTest : public ::testing::Test {
 protected:
  // Pops until it fails, since a failed assertion in an earlier test can leave saved lists behind;
  // the new list then replaces whatever the last pop brought back.
  void SetUp() override {
    while (ui_list_pop() == 0) {
    }
    ui_list_set_default_compare(compare_text);
    ui_list_new();
  }
};

TEST_F(UiListTest, SortOrders) {
  struct Case {
    CompareProc compare;
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // Texts equal but for case keep the order they were added in: Dryer came before DRYER and stays
  // there, so the sort must be stable.
  const Case cases[] = {
      {compare_text, {"washer", "Dryer", "apple", "DRYER"}, {"apple", "Dryer", "DRYER", "washer"}},
      {compare_text, {"ab", "a", "AB ", "b"}, {"a", "ab", "AB ", "b"}},
      {compare_text, {"\x8E", "z"}, {"z", "\x8E"}},  // CP437 bytes order above ASCII
      {compare_null, {"c", "a", "b"}, {"c", "a", "b"}},
  };
  for (const Case& c : cases) {
    ui_list_new();
    for (const auto& t : c.in) ui_list_append(t);
    ui_list_sort(c.compare);
    EXPECT_EQ(texts(), c.out);
    EXPECT_EQ(ui_list_count(), c.out.size());
    ASSERT_EQ(ui_list_entries().size(), c.out.size());
    // The entry that ends up last may have had a follower before the sort, so its link must be
    // cleared.
    EXPECT_EQ(ui_list_entries().back()->next, nullptr);
  }
}

TEST_F(UiListTest, PushSavesAndPopRestores) {
  ui_list_append("outer");
  ui_list_set_default_compare(compare_null);
  ASSERT_EQ(ui_list_push(), 0);
  EXPECT_EQ(ui_list_count(), 0u);
  EXPECT_EQ(ui_list_compare(), compare_null);
  ui_list_append("inner");
  ASSERT_EQ(ui_list_pop(), 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"outer"});
  EXPECT_EQ(ui_list_pop(), -1);
}

TEST_F(UiListTest, TwelfthPushIsRefused) {
  for (std::size_t i = 0; i < kMaxSavedLists; ++i) {
    ui_list_append("level " + std::to_string(i));
    ASSERT_EQ(ui_list_push(), 0) << i;
  }
  ui_list_append("top");
  // With the stack full, a refused push must leave the current list alone, so top is still there
  // afterwards.
  EXPECT_EQ(ui_list_push(), -1);
  EXPECT_EQ(texts(), std::vector<std::string>{"top"});
  // The test comes before the decrement, so the body sees the unsigned index run from
  // kMaxSavedLists - 1 down to 0.
  for (std::size_t i = kMaxSavedLists; i-- > 0;) {
    ASSERT_EQ(ui_list_pop(), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{"level " + std::to_string(i)});
  }
}

TEST_F(UiListTest, DataIsOwnedAndFreedWithTheList) {
  auto payload = std::make_shared<int>(7);
  ui_list_append("with data", payload);
  ui_list_append("code", std::string("P_PRD_ID"));
  // One reference is the local one, the other the entry's.
  EXPECT_EQ(payload.use_count(), 2);
  ASSERT_NE(ui_list_first()->next->data_text(), nullptr);
  EXPECT_EQ(*ui_list_first()->next->data_text(), "P_PRD_ID");
  EXPECT_EQ(ui_list_first()->data_text(), nullptr);

  ui_list_first()->data.reset();  // a menu clears its data before freeing
  EXPECT_EQ(payload.use_count(), 1);
  ui_list_append("again", payload);
  ui_list_free();
  EXPECT_EQ(payload.use_count(), 1);
  EXPECT_EQ(ui_list_first(), nullptr);
}

TEST_F(UiListTest, InsertFirstAndMarks) {
  ui_list_set_default_compare(compare_null);
  ui_list_new();
  ui_list_append("A123");
  ui_list_append("B456");
  ui_list_insert_first("ALL");
  EXPECT_EQ(texts(), (std::vector<std::string>{"ALL", "A123", "B456"}));
  ListEntry* second = ui_list_first()->next;
  second->set_marked(true);
  EXPECT_TRUE(second->marked());
  EXPECT_EQ(second->flags & 0x01, 0x01);
  second->set_marked(false);
  EXPECT_FALSE(second->marked());
}

}  // namespace
}  // namespace ui
