#include "browser/writer_messages.h"

#include <gtest/gtest.h>

#include "browser/program.h"
#include "platform/ui/detail/fake_terminal.h"

namespace vantor {
namespace {

using ui::LogicalKey;

class WriterMessagesTest : public ui::detail::LibraryTest {
 protected:
  static bool on_screen(std::string_view wanted) {
    for (int row = 0; row < 25; ++row) {
      if (text(row, 0, 80).find(wanted) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(WriterMessagesTest, AltF10DuringAWriteIsAskedOnceTheWriterIsDone) {
  ui::ui_set_exit_message(kExitQuestionMessage);
  WriterReporter& reporter = screen_writer_reporter();
  int checks = 0;
  ui::ui_key_set_handler(LogicalKey::kF2, [&] {
    EXPECT_TRUE(on_screen("Cure_id 900001 not found in CURTVEN"));
    EXPECT_EQ(text(13, 29, 7), "Cure_id");  // inside the box at row 12, column 27
    EXPECT_FALSE(on_screen("Leave?"));
    ++checks;
  });
  reporter.write_started();
  // Alt F10 while the box waits: no question; the next key closes the box.
  terminal.type({LogicalKey::kAltF10, LogicalKey::kF2, LogicalKey::kEnter});
  reporter.missing_record("Cure_id 900001 not found in CURTVEN");
  EXPECT_EQ(checks, 1);
  reporter.write_finished();

  // The writer is done: the next wait asks; No goes on waiting.
  ui::ui_key_set_handler(LogicalKey::kF2, [&] {
    EXPECT_TRUE(on_screen("Leave?"));
    ++checks;
  });
  terminal.type({LogicalKey::kF2, ui::character_key('n'), LogicalKey::kUp});
  EXPECT_EQ(ui::ui_wait_key(), LogicalKey::kUp);
  EXPECT_EQ(checks, 2);

  // A write without Alt F10 leaves nothing to ask, and Alt F10 asks again as before.
  reporter.write_started();
  reporter.write_finished();
  terminal.type({LogicalKey::kDown});
  EXPECT_EQ(ui::ui_wait_key(), LogicalKey::kDown);
  terminal.type({LogicalKey::kAltF10, LogicalKey::kF2, ui::character_key('n'), LogicalKey::kUp});
  EXPECT_EQ(ui::ui_wait_key(), LogicalKey::kUp);
  EXPECT_EQ(checks, 3);
  ui::ui_key_remove_handler(LogicalKey::kF2);
}

TEST_F(WriterMessagesTest, AMissingRecordTextIsCutToTheSlot) {
  // A key built from a stored field can be of any length; the slot takes what fits.
  const std::string long_text = "Seekval " + std::string(2000, 'k') + " not found in SYMTVEN";
  terminal.type({LogicalKey::kEnter});
  screen_writer_reporter().missing_record(long_text);
  EXPECT_EQ(ui::ui_message_get(-2), long_text.substr(0, ui::kMessageSlotSize - 1));
}

}  // namespace
}  // namespace vantor
