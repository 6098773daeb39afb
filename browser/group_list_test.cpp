/*
 * Checks the group list and the single-group lookup against a four-record BGS table. SetUp writes
 * the table before starting the database and leaves an empty current list; TearDown frees the list
 * and closes the tables. current_list turns the UI list into plain vectors, so that texts and
 * codes are compared together and in order.
 */
#include "browser/group_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database.h"
#include "database/testing/table_fixture.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {
namespace {

const engine::FieldInfo kBgsFields[] = {{"BG_DESCR", 'C', 30}, {"BG_CODE", 'C', 3}};

// BGS in record order; a two-character code is stored blank-padded to three.
const fixture::Row kBgsRows[] = {
    {"Washing machines", "WMA"},
    {"dishwashers", "DWX"},
    {"Coffee makers", "ABC"},
    {"Televisions   ", "TV"},
};

struct Listed {
  std::vector<std::string> texts;
  std::vector<std::string> codes;
  bool operator==(const Listed&) const = default;
};

Listed current_list() {
  Listed listed;
  for (const ui::ListEntry* entry : ui::ui_list_entries()) {
    listed.texts.push_back(entry->text);
    // The marker makes an entry without a code show up as a difference and keeps both vectors the
    // same length.
    listed.codes.push_back(entry->data_text() ? *entry->data_text() : "<none>");
  }
  return listed;
}

class GroupListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_table("BGS", kBgsFields, kBgsRows);
    db::db_start(ctx_);
    ui::ui_list_set_default_compare(ui::compare_null);
    ui::ui_list_new();
  }
  void TearDown() override {
    ui::ui_list_free();
    db::db_close_all(ctx_);
  }

  // Declared before the context, so the directory is destroyed after it.
  fixture::TempDatabaseDir dir_;
  engine::EngineContext ctx_;
};

TEST_F(GroupListTest, ListsGroupsSortedByDescription) {
  // The widest values are trimmed lengths: "Washing machines" has 16 characters, "Coffee makers"
  // 13. With DWX, XY, TV the build stops at XY, although TV would not match either.
  const struct {
    const char* name;
    std::vector<std::string> codes;
    Listed listed;
    std::size_t widest;
    std::optional<std::string> unknown;
  } cases[] = {
      {"every group", {},
       {{"Coffee makers", "dishwashers", "Televisions", "Washing machines"}, {"ABC", "DWX", "TV", "WMA"}}, 16, {}},
      {"the /B groups, sorted", {"WMA", "ABC"}, {{"Coffee makers", "Washing machines"}, {"ABC", "WMA"}}, 16, {}},
      {"a longer code matches its first three characters", {"ABCD"}, {{"Coffee makers"}, {"ABC"}}, 13, {}},
      {"a code is looked for in command-line order", {"DWX", "XY", "TV"}, {}, 0, "XY"},
      {"a two-character code does not match a blank-padded one", {"ABC", "TV"}, {}, 0, "TV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ui_list_new();
    const GroupListResult result = list_product_groups(ctx_, c.codes);
    EXPECT_EQ(result.unknown_code, c.unknown);
    // After an unknown code the list may be partly filled: DWX is already appended when XY fails.
    // Only the reported code is compared then.
    if (!c.unknown) {
      EXPECT_EQ(current_list(), c.listed);
      EXPECT_EQ(result.widest, c.widest);
    }
  }
}

TEST_F(GroupListTest, FindsTheTextOfOneGroup) {
  // This entry stands for the caller's list; it must survive both successful and failed lookups.
  ui::ui_list_append("kept", std::string("entry"));
  const struct {
    const char* code;
    std::optional<std::string> text;
  } cases[] = {
      {"WMA", "Washing machines"},
      {"ABC", "Coffee makers"},
      {"TV", std::nullopt},    // stored blank-padded: "TV " is not "TV"
      {"ABCD", std::nullopt},  // listed through its first three characters, but not the same code
      {"XY", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(find_group_text(ctx_, c.code), c.text);
    // ASSERT stops the test here, so the next line does not dereference the first entry of an
    // empty list.
    ASSERT_EQ(ui::ui_list_count(), 1u);  // the caller's list is back
    EXPECT_EQ(ui::ui_list_first()->text, "kept");
  }
}

}  // namespace
}  // namespace vantor
