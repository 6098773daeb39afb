#include <gtest/gtest.h>

#include <string>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/library_file.h"
#include "platform/ui/text_wrap.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using K = LogicalKey;

class HelpTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    library().file.help = {{kHelpGeneral, "General help\nsecond line\n"}, {kHelpEditor, "Editor help"}};
    library().file.messages[kSystemMessage + 0x61] = " Help ";
  }

  // Records at each F2 whether a text shows on the screen.
  void watch(std::string wanted) {
    ui_key_set_handler(K::kF2, [this, wanted] {
      bool shown = false;
      for (int r = 0; r < kScreenRows; ++r) shown = shown || screen().row_text(r).find(wanted) != std::string::npos;
      seen.push_back(shown);
    });
  }
  std::vector<bool> seen;
};

TEST_F(HelpTest, F1ShowsTheGeneralHelpUntilEscape) {
  ui_screen_fill(12, 0, 80, '.', 0);
  watch("General help");
  terminal.type({K::kF1, K::kF2, K::kEnter, K::kF1, K::kF2, K::kEscape, K::kF2, K::kUp});
  EXPECT_EQ(ui_wait_key(), K::kUp);  // the help took every key before it
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(text(12, 0, 80), std::string(80, '.'));
  EXPECT_EQ(terminal.beeps, 0);
}

TEST_F(HelpTest, TheTopicOfTheScreenOrElseTheGeneralHelp) {
  struct Case {
    int topic;
    std::string shown;
  };
  const Case cases[] = {{kHelpEditor, "Editor help"}, {kHelpViewer, "General help"}, {42, "General help"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    seen.clear();
    const int before = ui_help_set_topic(c.topic);
    watch(c.shown);
    terminal.type({K::kF1, K::kF2, K::kEscape, K::kEnter});
    EXPECT_EQ(ui_wait_key(), K::kEnter);
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_EQ(ui_help_set_topic(before), c.topic);
  }
}

TEST_F(HelpTest, WidgetsShowTheirOwnHelpAndPutTheTopicBack) {
  watch("Editor help");
  std::string text = "abc";
  terminal.type({K::kF1, K::kF2, K::kEscape, K::kF2, K::kF10});
  EXPECT_EQ(ui_text_edit(8, 2, 13, 71, text, 100), kEditorStore);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(text, "abc");  // the keys went to the help, not the text
  EXPECT_EQ(ui_help_set_topic(kHelpGeneral), kHelpGeneral);

  seen.clear();
  watch("General help");
  terminal.type({K::kF1, K::kF2, K::kEscape, K::kEnter});
  EXPECT_EQ(ui_ask_yes_no(0, kCentred, kCentred, 1, 3, kHelpViewer), 1);
  EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST_F(HelpTest, ALongHelpScrollsAndNoHelpBeeps) {
  std::string long_help;
  for (int i = 1; i <= 40; ++i) long_help += "help line " + std::to_string(i) + "\n";
  library().file.help[kHelpGeneral] = long_help;
  watch("help line 40");
  terminal.type({K::kF1, K::kF2, K::kEnd, K::kF2, K::kF1, K::kEscape, K::kF2, K::kEnter});
  EXPECT_EQ(ui_wait_key(), K::kEnter);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));

  library().file.help.clear();
  terminal.type({K::kF1, K::kEnter});
  EXPECT_EQ(ui_wait_key(), K::kEnter);
  EXPECT_EQ(terminal.beeps, 1);
}

// The shipped library file has the help of every screen of the library, each line within the
// help box (a longer line would wrap in the middle of its explanation), and the editor's texts.
TEST(ShippedHelp, EveryTopicOfTheLibraryFitsItsBox) {
  LibraryFileResult read = read_library_file(std::string(DATA_DIR) + "/sym_EN.cwa");
  ASSERT_TRUE(read.file) << read.error;
  for (const int topic : {kHelpGeneral, kHelpPrompt, kHelpEditor, kHelpViewer}) {
    SCOPED_TRACE(topic);
    ASSERT_TRUE(read.file->help.contains(topic));
    const std::string& help = read.file->help.at(topic);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= help.size();) {
      const std::size_t end = std::min(help.find('\n', start), help.size());
      lines.push_back(help.substr(start, end - start));
      start = end + 1;
    }
    EXPECT_LE(widest_line(lines), static_cast<std::size_t>(kScreenColumns - 4));
  }
  for (const int message : {kSystemMessage + 0x60, kSystemMessage + 0x61}) {
    EXPECT_FALSE(read.file->messages[message].empty()) << message;
  }
  // The prompts leave room for their fields: the symptom field (70 columns) and the restriction.
  EXPECT_LE(read.file->messages[0x48].size() + 1 + 20, 70u);
  EXPECT_LE(read.file->messages[0x49].size() + 1 + 20, 74u);
}

}  // namespace
}  // namespace ui::detail
