// What the tests of Vantor's list builders and collectors share: a fresh database directory with an
// engine context started as the program starts it, tables written with the index files of the fixed
// index definition, and a ListNotices that records what the user would be told.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "browser/list_notices.h"
#include "browser/selection.h"
#include "database/database.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/testing/reference_layout.h"
#include "database/testing/table_fixture.h"
#include "platform/engine/engine.h"
#include "platform/ui/list/ui_list.h"

namespace vantor::testing {

inline constexpr std::string_view kGroup = "TV";
inline constexpr std::string_view kLanguage = "EN";

// Change dates around the selection date that the tests set: kSelectionDays from today lies
// between kOld and kRecent.
inline const std::string kRecent = fixture::date_text_from_today(-1);
inline const std::string kOld = fixture::date_text_from_today(-30);
inline constexpr int kSelectionDays = -10;

// The identifier as the identifier fields store it: blank-padded to 20 characters.
inline std::string padded(std::string_view identifier) {
  std::string text(identifier);
  text.resize(db::kIdentifierWidth, ' ');
  return text;
}

// Writes the family's table for kGroup and kLanguage with its complete index file.
inline void write_indexed_table(const db::TableFamily& family,
                                const std::vector<engine::FieldInfo>& fields,
                                const std::vector<fixture::Row>& rows) {
  const db::IndexedFamily* indexed = nullptr;
  if (family.code == db::kCategoryIndex.family.code) indexed = &db::kCategoryIndex;
  for (const db::IndexedFamily& candidate : db::kGroupIndexes) {
    if (candidate.family.code == family.code) indexed = &candidate;
  }
  ASSERT_NE(indexed, nullptr) << family.code;
  fixture::write_table(db::table_name(family, kGroup, kLanguage), fields, rows,
                       db::tag_definitions(*indexed, kGroup, kLanguage));
}

class RecordingNotices : public ListNotices {
 public:
  void record_limit_reached() override { ++limit_notices; }
  void console_write(std::string_view text) override { console.emplace_back(text); }
  void wait_any() override { console.emplace_back("<wait>"); }

  int limit_notices = 0;
  std::vector<std::string> console;  // each text written, and "<wait>" for each key wait
};

// Each test runs in an empty database directory with a fresh selection and an empty current list.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::db_start(ctx_);
    selection = Selection{};
    while (ui::ui_list_pop() == 0) {
    }
    ui::ui_list_set_default_compare(ui::compare_null);
    ui::ui_list_new();
  }
  void TearDown() override {
    ui::ui_list_free();
    EXPECT_EQ(engine::error_code(ctx_), engine::ResultCode::kSuccess);
    static_cast<void>(db::db_close_all(ctx_));
  }

  // Sets the selection date to the day that lies DAYS from today.
  static void set_selection_date(int days) {
    selection.date_day = engine::date_to_day_number(fixture::date_text_from_today(days));
  }

  // The texts, and the data texts, of the current list in order.
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
      out.push_back(entry->text);
    }
    return out;
  }
  static std::vector<std::string> data_texts() {
    std::vector<std::string> out;
    for (const ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
      out.push_back(entry->data_text() != nullptr ? *entry->data_text() : "<none>");
    }
    return out;
  }

  fixture::TempDatabaseDir dir_;
  engine::EngineContext ctx_;
  RecordingNotices notices_;
};

}  // namespace vantor::testing
