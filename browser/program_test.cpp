/*
 * Checks that FreshList leaves the earlier list current again, both when it gets a list of its own
 * and when the stack of saved lists is full. The full case runs on a fake terminal with typed
 * keys, because the refusal waits in a message box; the plain case needs only the list functions.
 */
#include "browser/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/main_menu.h"
#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

std::vector<std::string> current_texts() {
  std::vector<std::string> texts;
  for (const ui::ListEntry* entry : ui::ui_list_entries()) texts.push_back(entry->text);
  return texts;
}

// The library on a fake terminal, with as many lists saved as it can hold and the list on the
// screen current.
class FullListStack : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::LibraryFile file;
    file.palettes[0] = ui::Palette{};
    file.messages = {{ui::kListLimitMessage, "Too many lists"}};
    ui::detail::start_library(std::move(file), &terminal, &terminal);
    ui::ui_list_new();
    // The saves come first and the text after them, so the text is in the current list, the one a
    // refused FreshList must leave alone.
    for (std::size_t saved = 0; saved < ui::kMaxSavedLists; ++saved) ASSERT_EQ(ui::ui_list_push(), 0);
    ui::ui_list_append("on the screen");
  }
  void TearDown() override {
    EXPECT_TRUE(terminal.keys.empty()) << "keys left over";
    ui::ui_list_new();
    // Popping until it fails empties the stack, so the next test starts with no saved lists.
    while (ui::ui_list_pop() == 0) {
    }
    ui::detail::stop_library();
  }

  ui::detail::FakeTerminal terminal;
};

TEST_F(FullListStack, ATwelfthListIsRefusedInABoxAndTheShownListStays) {
  terminal.type({ui::LogicalKey::kEnter});  // the box waits for a key
  {
    FreshList list;
    EXPECT_TRUE(list.refused());
    EXPECT_EQ(current_texts(), std::vector<std::string>{"on the screen"});
  }
  EXPECT_EQ(current_texts(), std::vector<std::string>{"on the screen"});
  ASSERT_EQ(ui::ui_list_pop(), 0);  // the saved lists are all still there
}

TEST_F(FullListStack, TheMainMenuGoesBackWithoutShowingItself) {
  // This key answers the box of the refusal; TearDown fails if it is left over.
  terminal.type({ui::LogicalKey::kEnter});
  run_main_menu();
  EXPECT_EQ(current_texts(), std::vector<std::string>{"on the screen"});
}

TEST(FreshListTest, SavesTheCurrentListAndBringsItBack) {
  ui::ui_list_new();
  ui::ui_list_append("outer");
  {
    FreshList list;
    EXPECT_FALSE(list.refused());
    EXPECT_EQ(ui::ui_list_count(), 0u);
    ui::ui_list_append("fresh");
  }
  EXPECT_EQ(current_texts(), std::vector<std::string>{"outer"});
  ui::ui_list_new();
}

}  // namespace
}  // namespace vantor
