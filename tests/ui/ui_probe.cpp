// A small program that shows the user-interface library's screens one scenario at a time, for
// the screen tests (tests/ui/test_ui_screens.py). Each scenario writes what it saw on row 24
// ("RESULT ...") and waits for a key between steps. Not shipped.
//
//   ui_probe SCENARIO [library file]     library file: sym_EN.cwa in the current directory
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/ui/ui.h"

namespace {

using ui::LogicalKey;

void say(const std::string& text) {
  ui::ui_screen_write(24, 0, 0, text, 80);
  ui::ui_window_refresh();
}

void background() {
  for (int row = 0; row < 24; ++row) ui::ui_screen_fill(row, 0, 80, '.', 0);
}

// Windows that overlap, a window closed under another, screen writes over a window.
void windows() {
  background();
  const int first = ui::ui_window_create("First", 2, 2, 10, 30, 0, 0, ui::kStyleFramed);
  ui::ui_window_select(first);
  ui::ui_window_print(0, 0, "in the first window, cut at the right edge of it");
  ui::ui_window_print_attr(1, 0, 2, "100% literal");
  say("STEP 1");
  ui::ui_wait_key();
  const int second = ui::ui_window_create("Second", 5, 10, 8, 30, 0, 0,
                                          ui::kStyleFramed | ui::kStyleDoubleFrame | ui::kStyleCaptionCentred);
  ui::ui_window_select(second);
  ui::ui_window_print_wrapped(0, 1, "a text wrapped at the edge of the second window");
  ui::ui_screen_write(6, 0, 2, "DIRECT", 6);
  say("STEP 2");
  ui::ui_wait_key();
  ui::ui_window_close(first);
  say("STEP 3 current=" + std::to_string(ui::ui_window_current() == second));
  ui::ui_wait_key();
  ui::ui_window_select(second);
  ui::ui_window_set_title("Renamed");
  ui::ui_window_draw_frame();
  ui::ui_palette_select(1);
  ui::ui_window_fill(0, 0, 2, 28, 0xB0, 0);
  ui::ui_palette_select(0);
  say("STEP 4");
  ui::ui_wait_key();
  ui::ui_window_close(second);
  say("STEP 5");
  ui::ui_wait_key();
}

std::string marked_texts() {
  std::string out;
  for (ui::ListEntry* e = ui::ui_list_first(); e != nullptr; e = e->next) {
    if (e->marked()) out += " " + e->text;
  }
  return out;
}

// A pick list of 20 entries in five rows, sorted case-blind, with marks and a Shift F5 hot key
// that marks and moves on; a second showing after the hot key is removed.
void pick() {
  background();
  ui::ui_list_set_scroll_marks(0x1E, 0x1F);
  ui::ui_list_new();
  const char* names[] = {"washer", "Dryer", "apple", "Stop",  "oven",   "kettle", "iron",
                         "fan",    "grill", "heater", "juicer", "lamp", "mixer",  "blender",
                         "cooker", "drill", "Echo",  "quartz", "radio", "toaster"};
  for (const char* name : names) ui::ui_list_append(name, std::string(name) + "-data");
  ui::ui_key_set_handler(LogicalKey::kShiftF5, [] {
    ui::ui_event_push(ui::EventKind::kKey, LogicalKey::kF5);
    ui::ui_event_push(ui::EventKind::kKey, LogicalKey::kDown);
  });
  const auto action = [](unsigned key, ui::ListEntry* entry, int index) {
    if (key == ui::kPickEscape) return 1;
    say("CHOSE " + entry->text + " " + std::to_string(index) + " key=" + std::to_string(key) + " data=" +
        *entry->data_text());
    return entry->text == "Stop" ? 7 : -1;
  };
  const int result = ui::ui_list_pick(0x0b, 3, 10, 5, 20, 0x1002, 0x111, action);
  say("RESULT " + std::to_string(result) + " MARKED" + marked_texts());
  ui::ui_wait_key();
  ui::ui_key_remove_handler(LogicalKey::kShiftF5);
  ui::ui_event_push(ui::EventKind::kKey, LogicalKey::kDown);
  const int again = ui::ui_list_pick(ui::kNoTitle, 3, 40, 4, 20, 2, 0x11, action);
  say("AGAIN " + std::to_string(again) + " MARKED" + marked_texts());
  ui::ui_wait_key();
  ui::ui_list_free();
}

// The message box, a notice, the busy notice and its replacement, yes/no and a form.
void boxes() {
  background();
  ui::ui_message_box(0x0e, 5, 40);
  say("BOX CLOSED");
  ui::ui_wait_key();
  const int notice = ui::ui_message_box_ex(0x07, ui::kNoTitle, false, ui::kCentred, 50, 2);
  say("NOTICE SHOWN");
  ui::ui_wait_key();
  ui::ui_notice_close(notice);
  ui::ui_busy_show(6, 6);
  say("BUSY SHOWN");
  ui::ui_wait_key();
  ui::ui_message_set_format(ui::kFirstSlot, "Cure Number %s will be deleted.\nAre you sure?", "900001");
  ui::ui_message_box(ui::kFirstSlot, 12, 27);
  say("BUSY REPLACED");
  ui::ui_wait_key();
  const int yes = ui::ui_ask_yes_no(ui::kFirstSlot, ui::kCentred, ui::kCentred, 1, 0, -1);
  say("YESNO " + std::to_string(yes));
  ui::ui_wait_key();
  ui::Form* form = ui::ui_form_create(ui::ui_message_get(0x4a), ui::kCentred, ui::kCentred, 17);
  ui::ui_form_add_field(form, ui::ui_message_get(0x8009), "", 17, 0);
  ui::ui_form_add_field(form, ui::ui_message_get(0x800e), "", 17, 1);
  const int chosen = ui::ui_form_run(form);
  ui::ui_form_free(form);
  say("FORM " + std::to_string(chosen));
  ui::ui_wait_key();
  ui::ui_show_error_report(-60, "Opening File", "CURABEN.DBF");
  say("REPORTED");
  ui::ui_wait_key();
}

// Asks the yes/no question and the two-choice form again and again: F10 after an answer goes on
// from the questions to the forms, and from the forms to the end.
void answers() {
  ui::ui_message_set(ui::kFirstSlot, "Copy cure number 900001 to AB-100 ?");
  do {
    say("YESNO " + std::to_string(ui::ui_ask_yes_no(ui::kFirstSlot, ui::kCentred, ui::kCentred, 1, 0, -1)));
  } while (ui::ui_wait_key() != LogicalKey::kF10);
  do {
    ui::Form* form = ui::ui_form_create(ui::ui_message_get(0x8051), ui::kCentred, ui::kCentred, 14);
    ui::ui_form_add_field(form, ui::ui_message_get(0x800e), "", 14, 1);
    ui::ui_form_add_field(form, ui::ui_message_get(0x8009), "", 14, 0);
    ui::ui_form_add_field(form, "Later", "L", 14, 5);
    say("FORM " + std::to_string(ui::ui_form_run(form)));
    ui::ui_form_free(form);
  } while (ui::ui_wait_key() != LogicalKey::kF10);
}

// Reports every key; Alt F10 asks the exit question, whose yes runs the exit handler.
void keys() {
  ui::ui_set_exit_handler([] { std::ofstream("exit-handler-ran") << "yes\n"; });
  ui::ui_set_exit_message(0);
  say("READY");
  while (true) {
    const LogicalKey key = ui::ui_wait_key();
    if (key == LogicalKey::kF10) break;
    say("KEY " + std::to_string(static_cast<int>(key)));
  }
  say("CONFIRM " + std::to_string(ui::ui_confirm_exit()));
  ui::ui_wait_key();
}

// The date field twice (pre-filled, flags 0x4003), then a symptom field whose list procedure
// picks from a list and whose done procedure lets the user go on after each accepted text.
void prompt() {
  background();
  for (int round = 1; round <= 2; ++round) {
    std::string date = "2024-05-07";
    const unsigned ending = ui::ui_prompt_string(13, 50, 11, ui::kNoTitle, date, 10, 0x4003);
    say("DATE " + std::to_string(ending) + " [" + date + "]");
    ui::ui_wait_key();
  }
  const ui::PromptListProc list = [](std::string& field) {
    if (ui::ui_list_push() != 0) return;
    for (const char* name : {"Drum noisy", "Door stuck", "No power"}) ui::ui_list_append(name);
    ui::ui_list_pick(0x01, 7, 40, 3, 20, 0x1002, 0x11, [&field](unsigned key, ui::ListEntry* entry, int) {
      if (key == ui::kPickEnter) field = entry->text;
      return 1;
    });
    ui::ui_list_pop();
  };
  int accepted = 0;
  const ui::PromptDoneProc done = [&accepted](unsigned ending, std::string& field) {
    if (ending != ui::kPromptAccepted) return 1;
    say("DONE " + std::to_string(++accepted) + " [" + field + "]");
    return -1;
  };
  std::string symptom;
  const unsigned ending = ui::ui_prompt_string(19, 2, 70, 0x48, symptom, 71, 0, list, done);
  say("SYMPTOM " + std::to_string(ending) + " " + std::to_string(symptom.size()) + " [" + symptom + "]");
  ui::ui_wait_key();
}

// A text with its line feeds shown as "|".
std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', '|');
  return text;
}

// The editor as the cure editor runs it: a text of 20 lines and a long one, edited and stored
// or dropped, then shown view-only; a small buffer; a text longer than its buffer.
void editor() {
  for (int row = 0; row < 24; ++row) ui::ui_screen_fill(row, 0, 80, 0xB0, 1);
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
  text += std::string(90, '-') + "END";
  for (const unsigned flags : {ui::kEditorEdit, ui::kEditorEdit, ui::kEditorViewOnly}) {
    ui::ui_editor_set_flags(flags);
    ui::ui_screen_write(23, 0, 2, ui::ui_message_get(0x4f), 80);
    const int result = ui::ui_text_edit(8, 2, 13, 71, text, 8192);
    say("EDITED " + std::to_string(result) + " " + std::to_string(text.size()) + " [" + one_line(text).substr(0, 40) + "]");
    ui::ui_wait_key();
  }
  ui::ui_editor_set_flags(ui::kEditorEdit);
  std::string small = "12345";
  const int result = ui::ui_text_edit(8, 2, 13, 71, small, 8);
  say("SMALL " + std::to_string(result) + " [" + one_line(small) + "]");
  ui::ui_wait_key();
  std::string long_text(20, 'x');
  say("LONG " + std::to_string(ui::ui_text_edit(8, 2, 13, 71, long_text, 19)));
  ui::ui_wait_key();
}

// The mouse: a pick list of 20 entries in 5 rows, then every event of ui_wait_any and every key
// of ui_wait_key (each until F10), then a message box.
void mouse() {
  background();
  ui::ui_list_new();
  for (int i = 0; i < 20; ++i) ui::ui_list_append("entry " + std::to_string(i));
  say("READY");
  const int chosen = ui::ui_list_pick(0x0b, 3, 10, 5, 20, 0x1002, 0x11, [](unsigned key, ui::ListEntry* entry, int) {
    say(key == ui::kPickEnter ? "CHOSE " + entry->text : "LEFT");
    return 1;
  });
  ui::ui_list_free();
  ui::ui_wait_key();
  say("ANY " + std::to_string(chosen));
  while (true) {
    const ui::Event event = ui::ui_wait_any();
    if (event.kind == ui::EventKind::kKey && event.key == LogicalKey::kF10) break;
    say(event.kind == ui::EventKind::kMouse ? "MOUSE " + std::to_string(event.mouse.row) + " " +
                                                  std::to_string(event.mouse.column) + " " +
                                                  std::to_string(event.mouse.buttons)
                                            : "KEY " + std::to_string(static_cast<int>(event.key)));
  }
  say("KEYS");
  while (true) {
    const LogicalKey key = ui::ui_wait_key();
    if (key == LogicalKey::kF10) break;
    say("KEY " + std::to_string(static_cast<int>(key)));
  }
  ui::ui_message_box(0x0e, 5, 40);
  say("BOX CLOSED");
  ui::ui_wait_key();
}

// Every CP437 character, 32 to a row from row 2.
void charset() {
  for (int byte = 0; byte < 256; ++byte) {
    const char ch = static_cast<char>(byte);
    ui::ui_screen_write(2 + byte / 32, 4 + byte % 32, 0, std::string_view(&ch, 1), 1);
  }
  say("CHARSET");
  ui::ui_wait_key();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ui_probe windows|pick|boxes|answers|keys|charset|prompt|editor|mouse|wait|exit [library file]\n");
    return 2;
  }
  const std::string scenario = argv[1];
  ui::ui_init(argc > 2 ? argv[2] : "sym_EN.cwa");
  if (scenario == "windows") windows();
  else if (scenario == "pick") pick();
  else if (scenario == "boxes") boxes();
  else if (scenario == "answers") answers();
  else if (scenario == "keys") keys();
  else if (scenario == "charset") charset();
  else if (scenario == "prompt") prompt();
  else if (scenario == "editor") editor();
  else if (scenario == "mouse") mouse();
  else if (scenario == "wait") {
    std::ofstream("probe.pid") << getpid() << "\n";
    say("WAITING");
    while (true) ui::ui_wait_key();
  } else if (scenario == "exit") {
    say("EXITING");
    ui::ui_wait_key();
    std::exit(3);  // the terminal must come back without ui_shutdown
  }
  ui::ui_shutdown();
  return 0;
}
