/*
 * Runs boxes, questions, forms, message slots and key waits against a fake terminal. Tests of
 * blocking calls queue their keys first, since the call takes them while it waits. What a box
 * shows is gone once the call returns, so several tests bind F2 to a handler that inspects the
 * screen from inside the wait, and queue F2 ahead of the answering key. The flag such a handler
 * sets proves that it ran at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/detail/fake_terminal.h"
#include "platform/ui/ui.h"

namespace ui::detail {
namespace {

using BoxTest = LibraryTest;

// Whether a text shows anywhere on the screen.
bool on_screen(std::string_view wanted) {
  // Rows are searched one by one, so a text that wraps onto a second row is not found as a whole.
  for (int r = 0; r < kScreenRows; ++r) {
    std::string row;
    for (int c = 0; c < kScreenColumns; ++c) row.push_back(static_cast<char>(library().screen.at(r, c).ch));
    if (row.find(wanted) != std::string::npos) return true;
  }
  return false;
}

TEST_F(BoxTest, MessageBoxWaitsAndTakesTheBusyNoticesPlace) {
  ui_busy_show(6, 6);
  // The box starts at row 6, column 6; one row of frame above, and one column of frame plus a
  // blank at the left, put the text at 7, 8.
  EXPECT_EQ(text(7, 8, 4), "Busy");
  bool seen = false;
  ui_key_set_handler(LogicalKey::kF2, [&] { seen = on_screen("Nothing to show.") && !on_screen("Busy"); });
  // F2 runs its handler without ending the wait; Enter is the key that closes the box.
  terminal.type({LogicalKey::kF2, LogicalKey::kEnter});
  ui_message_box(0x0e, 5, 40);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(on_screen("Nothing to show."));
  EXPECT_FALSE(on_screen("Busy"));
  EXPECT_EQ(library().busy_notice, -1);
}

TEST_F(BoxTest, BoxesStayOnTheScreen) {
  ui_message_set(kFirstSlot, "a text of forty characters for the box.");
  const int handle = ui_message_box_ex(kFirstSlot, 0x0b, false, 5, 60, 2);
  ASSERT_GE(handle, 0);
  const Window& box = *window(handle);
  // The text has 39 characters and the box 4 columns more, 43 in all. From column 60 it would end
  // at 103, so it has to start at 37.
  EXPECT_EQ(box.outer.column + box.outer.columns, 80);  // moved left to fit
  EXPECT_EQ(box.outer.row, 5);
  EXPECT_EQ(attr(6, box.outer.column + 2), 0x20);        // palette 2, role 0
  EXPECT_TRUE(on_screen("Groups"));                       // the caption
  // The count is taken before any key wait, so the one present comes from the notice itself.
  EXPECT_EQ(terminal.presents, 1);  // shown at once: no wait follows a notice
  ui_notice_close(handle);
  EXPECT_FALSE(on_screen("forty"));
  EXPECT_EQ(ui_message_box_ex(kFirstSlot, kNoTitle, false, kCentred, kCentred, 2) >= 0, true);
}

TEST_F(BoxTest, YesNoAnswers) {
  struct Case {
    int yes_first;
    std::vector<LogicalKey> keys;
    int answer;
  };
  // Enter alone takes the left button, whichever answer that is. Tab and Shift Tab cancel out,
  // letters answer at once in either case, and keys without a meaning, such as q and Down, leave
  // the highlight where it was.
  const Case cases[] = {
      {1, {LogicalKey::kEnter}, 1},
      {0, {LogicalKey::kEnter}, 0},
      {1, {LogicalKey::kRight, LogicalKey::kEnter}, 0},
      {0, {LogicalKey::kRight, LogicalKey::kEnter}, 1},
      {1, {LogicalKey::kTab, LogicalKey::kShiftTab, LogicalKey::kEnter}, 1},
      {1, {LogicalKey::kEscape}, 0},
      {1, {character_key('n')}, 0},
      {0, {character_key('Y')}, 1},
      {1, {character_key('q'), LogicalKey::kDown, LogicalKey::kEnter}, 1},
  };
  ui_message_set(kFirstSlot, "Cure Number 900001 will be deleted.\nAre you sure?");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yes_first << "/" << c.keys.size() << "/" << c.answer);
    // Assigning replaces the whole queue, so no key left from one case can answer the next.
    terminal.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(ui_ask_yes_no(kFirstSlot, kCentred, kCentred, c.yes_first, 0, -1), c.answer);
    EXPECT_FALSE(on_screen("Are you sure?"));
  }
}

TEST_F(BoxTest, ATextTallerThanTheScreenKeepsTheAnswersInSight) {
  std::string tall;
  for (int i = 0; i < 30; ++i) tall += "line " + std::to_string(i) + "\n";
  ui_message_set(kFirstSlot, tall);
  bool checked = false;
  ui_key_set_handler(LogicalKey::kF2, [&] {
    EXPECT_TRUE(on_screen(" Yes "));
    EXPECT_TRUE(on_screen("line 0 "));
    EXPECT_FALSE(on_screen("line 29"));
    checked = true;
  });
  terminal.type({LogicalKey::kF2, character_key('y')});
  EXPECT_EQ(ui_ask_yes_no(kFirstSlot, kCentred, kCentred, 1, 0, -1), 1);
  EXPECT_TRUE(checked);
}

TEST_F(BoxTest, FormAnswers) {
  struct Case {
    std::vector<LogicalKey> keys;
    int value;
  };
  // The values 0, 1 and 4 show that a form returns the value of the field and not its position, as
  // Maybe is the third field. Up from the first field wraps to the last; three Tabs come round to
  // No, and Shift Tab then steps back to Maybe. Escape gives 0 even after a move to Yes, and the
  // letter m answers without Enter.
  const Case cases[] = {
      {{LogicalKey::kEnter}, 0},
      {{LogicalKey::kDown, LogicalKey::kEnter}, 1},
      {{LogicalKey::kUp, LogicalKey::kEnter}, 4},
      {{LogicalKey::kEscape}, 0},
      {{LogicalKey::kDown, LogicalKey::kEscape}, 0},
      {{character_key('m')}, 4},
      {{LogicalKey::kTab, LogicalKey::kTab, LogicalKey::kTab, LogicalKey::kShiftTab, LogicalKey::kEnter}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.keys.size()));
    Form* form = ui_form_create("Add a restriction?", kCentred, kCentred, 17);
    ui_form_add_field(form, "No", "", 17, 0);
    ui_form_add_field(form, "Yes", "", 17, 1);
    ui_form_add_field(form, "Maybe", "M", 17, 4);
    terminal.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(ui_form_run(form), c.value);
    ui_form_free(form);
    EXPECT_FALSE(on_screen("restriction?"));
  }
  // Each case freed its own form, so none may be left registered.
  EXPECT_TRUE(library().forms.empty());
}

TEST_F(BoxTest, FormShowsItsTitleWrappedAndTheChosenField) {
  // The title has 18 characters and the form is 17 wide, so it must wrap; the handler therefore
  // looks for the two parts separately.
  Form* form = ui_form_create("Add a restriction?", kCentred, kCentred, 17);
  ui_form_add_field(form, "No", "", 17, 0);
  ui_form_add_field(form, "Yes", "", 17, 1);
  bool checked = false;
  ui_key_set_handler(LogicalKey::kF2, [&] {
    EXPECT_TRUE(on_screen("Add a"));
    EXPECT_TRUE(on_screen("restriction?"));
    checked = true;
  });
  terminal.type({LogicalKey::kF2, LogicalKey::kEnter});
  EXPECT_EQ(ui_form_run(form), 0);
  EXPECT_TRUE(checked);
  ui_form_free(form);
}

TEST_F(BoxTest, MessageSlots) {
  EXPECT_EQ(ui_message_get(0x0b), "Groups");
  EXPECT_EQ(ui_message_get(0x7777), "");
  ui_message_set(kFirstSlot, "first");
  ui_message_set(kLastSlot, "last");
  // Slot numbers run downwards, so one less than the last slot lies outside the range, and setting
  // it must change nothing.
  ui_message_set(kLastSlot - 1, "no such slot");
  ui_message_set(0x0b, "not a slot");
  EXPECT_EQ(ui_message_get(kFirstSlot), "first");
  EXPECT_EQ(ui_message_get(kLastSlot), "last");
  EXPECT_EQ(ui_message_get(kLastSlot - 1), "");
  EXPECT_EQ(ui_message_get(0x0b), "Groups");
  ui_message_set_format(-4, "Cure_id %s not found in CUR%s%s", "900001", "AB", "EN");
  EXPECT_EQ(ui_message_get(-4), "Cure_id 900001 not found in CURABEN");
  // Longer than a slot: both setters must cut the text to one less than the slot size, which here
  // drops the whole tail.
  const std::string long_text(2000, 'z');
  ui_message_set_format(-4, "%s%s", long_text.c_str(), "tail");
  EXPECT_EQ(ui_message_get(-4), std::string(kMessageSlotSize - 1, 'z'));
  ui_message_set(-5, long_text);
  EXPECT_EQ(ui_message_get(-5).size(), kMessageSlotSize - 1);
}

TEST_F(BoxTest, ExitQuestionAndAltF10) {
  bool question_shown = false;
  ui_key_set_handler(LogicalKey::kF2, [&] { question_shown = on_screen("Leave?") && on_screen("Really?"); });
  terminal.type({LogicalKey::kF2, LogicalKey::kEnter});
  EXPECT_EQ(ui_confirm_exit(), 1);
  EXPECT_TRUE(question_shown);
  terminal.type({LogicalKey::kEscape});
  EXPECT_EQ(ui_confirm_exit(), 0);

  // Before ui_set_exit_message, Alt F10 is an ordinary key.
  terminal.type({LogicalKey::kAltF10});
  EXPECT_EQ(ui_wait_key(), LogicalKey::kAltF10);
  // After it, Alt F10 asks inside the wait; a refusal goes on waiting.
  ui_set_exit_message(0);
  // The first two keys are used up by the exit question, so the wait returns the third.
  terminal.type({LogicalKey::kAltF10, character_key('n'), LogicalKey::kUp});
  EXPECT_EQ(ui_wait_key(), LogicalKey::kUp);
}

TEST_F(BoxTest, ErrorReport) {
  bool checked = false;
  ui_key_set_handler(LogicalKey::kF2, [&] {
    EXPECT_TRUE(on_screen("Error -60: Opening File"));
    EXPECT_TRUE(on_screen("CURABEN.DBF"));
    EXPECT_TRUE(on_screen("Press a key ..."));
    checked = true;
  });
  terminal.type({LogicalKey::kF2, LogicalKey::kEnter});
  EXPECT_TRUE(ui_show_error_report(-60, "Opening File", "CURABEN.DBF"));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(on_screen("Opening File"));
  // No key is queued for the call that follows: without a running library the report must return
  // at once.
  stop_library();
  EXPECT_FALSE(ui_show_error_report(-60, "Opening File", "CURABEN.DBF"));
}

TEST_F(BoxTest, QueuedEventsComeFirstAndHotKeysRunInsideWaits) {
  int runs = 0;
  ui_key_set_handler(LogicalKey::kShiftF7, [&] { ++runs; });
  // These keys are typed before the Tab is pushed, yet the pushed event must come out first. The
  // hot key is then handled inside the second wait, which returns Down.
  terminal.type({LogicalKey::kShiftF7, LogicalKey::kDown});
  ui_event_push(EventKind::kKey, LogicalKey::kTab);
  ui_event_push(EventKind::kMouse, LogicalKey::kEnter);  // only keys are queued
  EXPECT_EQ(ui_wait_key(), LogicalKey::kTab);
  EXPECT_EQ(ui_wait_key(), LogicalKey::kDown);
  EXPECT_EQ(runs, 1);
  ui_key_set_handler(LogicalKey::kShiftF7, nullptr);  // an empty procedure removes it
  terminal.type({LogicalKey::kShiftF7});
  EXPECT_EQ(ui_wait_key(), LogicalKey::kShiftF7);
}

}  // namespace
}  // namespace ui::detail
