// Our text-mode user-interface library: one 80x25 screen of CP437 cells, windows that put back
// what was under them when they close, pick lists over the current UI list, message boxes,
// notices, yes/no questions, two-choice forms, message texts by number, hot keys and a queue of
// events. It runs on the terminal through platform/ui/terminal; everything else here draws into
// the screen model only.
//
// Conventions of every operation:
// - Rows and columns count from 0. A row or column of kCentred (255) centres a box on the screen.
// - Texts are CP437 bytes and are shown literally (a "%" is a percent sign); only
//   ui_message_set_format takes a format.
// - Attributes are roles of the current palette (0 text, 1 chosen entry, 2 marks and status
//   rows, 3 frames, 4 captions, 5 emphasis, 6 marked entry, 7 marked and chosen entry); the
//   library file gives each palette's colours.
// - Message numbers: 0 and up the program's messages, kSystemMessage (0x8000) and up the
//   library's own, -2 to -11 the user slots; kNoTitle (-1) stands for no text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/list/ui_list.h"

namespace ui {

// --- Keys and events ----------------------------------------------------------------------------

// The keys the library reports. A typed character is reported as kCharacterBase plus its CP437
// byte (see character_key); a key the library does not know is never reported.
enum class LogicalKey : int {
  kEscape = 0,
  kF1 = 1,
  kF2 = 2,
  kF3 = 3,
  kF4 = 4,
  kF6 = 5,
  kF7 = 6,
  kEnter = 7,
  kF8 = 8,
  kF5 = 9,
  kTab = 10,
  kShiftTab = 11,
  kUp = 12,
  kDown = 13,
  kLeft = 14,
  kRight = 15,
  kHome = 16,
  kEnd = 17,
  kInsert = 18,
  kDelete = 19,
  kPageUp = 20,
  kPageDown = 21,
  kBackspace = 22,
  kF9 = 23,
  kF10 = 24,
  kF11 = 25,
  kF12 = 26,
  kKeypadPlus = 27,
  kShiftF5 = 28,
  kShiftF6 = 29,
  kShiftF7 = 30,
  kAltF10 = 31,
  kCharacterBase = 0x100,
};

constexpr LogicalKey character_key(std::uint8_t cp437) {
  return static_cast<LogicalKey>(static_cast<int>(LogicalKey::kCharacterBase) + cp437);
}
constexpr bool is_character(LogicalKey key) {
  return static_cast<int>(key) >= static_cast<int>(LogicalKey::kCharacterBase) &&
         static_cast<int>(key) < static_cast<int>(LogicalKey::kCharacterBase) + 0x100;
}
// The CP437 byte of a character key.
constexpr std::uint8_t key_character(LogicalKey key) {
  return static_cast<std::uint8_t>(static_cast<int>(key) - static_cast<int>(LogicalKey::kCharacterBase));
}

enum class EventKind : int {
  kNone = 0,
  kKey = 3,     // a logical key
  kMouse = 4,   // a mouse event
  kResize = 5,  // the terminal changed its size (the library redraws; widgets never see it)
};

// What a mouse event reports (MouseEvent::buttons, bits).
inline constexpr unsigned kMouseClick = 0x01;        // the left button pressed and let go
inline constexpr unsigned kMouseDoubleClick = 0x02;  // the left button clicked twice in a row
inline constexpr unsigned kMouseWheelUp = 0x04;      // the wheel turned one notch away from the user
inline constexpr unsigned kMouseWheelDown = 0x08;    // one notch towards the user

struct MouseEvent {
  int row = 0;           // screen cell of the pointer
  int column = 0;
  unsigned buttons = 0;  // kMouse* bits
};

struct Event {
  EventKind kind = EventKind::kNone;
  LogicalKey key = LogicalKey::kEscape;  // kKey only
  MouseEvent mouse;                      // kMouse only
};

// Waits for the next key, drawing the screen first. A turn of the mouse wheel is reported as Up
// or Down, so that text shown by the program scrolls with it; other mouse events are passed
// over. Alt F10 (once ui_set_exit_message is set), F1 (help) and installed hot keys are handled
// inside every wait.
LogicalKey ui_wait_key();

// Waits for the next key or mouse event (mouse events come only while the mouse is on: unless the
// environment variable CWMOUSE is NO). Handles the same keys inside as ui_wait_key.
Event ui_wait_any();

// Queues an event; the waits take queued events before they read the terminal. Only kKey
// events may be queued.
void ui_event_push(EventKind kind, LogicalKey key);

// Installs a hot-key procedure: while installed, every wait runs it in place of reporting the
// key. A second call for the same key replaces the procedure.
using HotKeyProc = std::function<void()>;
void ui_key_set_handler(LogicalKey key, HotKeyProc proc);
// Removes the hot-key procedure of a key (nothing happens when none is installed).
void ui_key_remove_handler(LogicalKey key);

// --- Help ---------------------------------------------------------------------------------------

// Help topics of the library file: F1 shows the text of the current topic in a box that Escape
// closes, or the general help when the library file has no text for that topic.
inline constexpr int kHelpGeneral = 0;
inline constexpr int kHelpPrompt = 1;   // the one-line prompt (while one runs)
inline constexpr int kHelpEditor = 2;   // the text editor
inline constexpr int kHelpViewer = 3;   // the text editor, view only

// Makes a topic current for the screen that follows; returns the topic that was current, for
// the screen to put back when it ends.
int ui_help_set_topic(int topic);

// --- Start and end ------------------------------------------------------------------------------

// Starts the library: reads the library file (and SYS$ERR.DTA from the current directory or the
// PATH), takes over the terminal and clears the screen. A library that cannot start writes why
// (naming the file and line of a malformed file, or the terminal's size) to standard output and
// ends the program with status 1.
void ui_init(std::string_view library_file);

// Gives the terminal back as it was. Also runs at exit() and on SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2 and SIGALRM.
void ui_shutdown();

// Whether the library is started (the screen is up).
bool ui_active();

// The procedure the library calls before it ends the program itself (Alt F10 confirmed).
void ui_set_exit_handler(std::function<void()> handler);

// Enables Alt F10: from now on it asks the exit question, system message 0x8047 followed by the
// text of `message`; yes runs the exit handler, shuts down and ends the program with status 0.
void ui_set_exit_message(int message);

// Asks the exit question; 1 when the user confirms, else 0. Nothing else happens.
int ui_confirm_exit();

// --- Messages -----------------------------------------------------------------------------------

inline constexpr int kNoTitle = -1;
inline constexpr int kFirstSlot = -2;
inline constexpr int kLastSlot = -11;
inline constexpr int kSystemMessage = 0x8000;
inline constexpr std::size_t kMessageSlotSize = 512;  // a slot's text holds at most this less one
// The system message that tells the user a list was refused: kMaxSavedLists lists are saved.
inline constexpr int kListLimitMessage = kSystemMessage + 0x62;

// The text of a message or slot; the empty text for a number the library file lacks. The
// reference stays valid until that slot is set again.
const std::string& ui_message_get(int number);

// Sets a user slot (-2 to -11) to a copy of the text, cut to the slot's size. Other numbers are
// left alone.
void ui_message_set(int slot, std::string_view text);

// Formats into a user slot, printf-style, bounded to the slot's size.
void ui_message_set_format(int slot, const char* format, ...) __attribute__((format(printf, 2, 3)));

// --- Palettes -----------------------------------------------------------------------------------

// Selects the palette whose roles later writes use (the library file's palette 0 until set).
// An unknown palette falls back to palette 0.
void ui_palette_select(int palette);
int ui_palette_current();

// --- Windows ------------------------------------------------------------------------------------

inline constexpr int kCentred = 255;

// Window and list box styles (bits).
inline constexpr unsigned kStyleFramed = 0x0002;          // a frame around the interior
inline constexpr unsigned kStyleDoubleFrame = 0x1000;     // the frame in double lines
inline constexpr unsigned kStyleCaptionCentred = 0x4000;  // the caption centred on the top line

// Opens a window of rows x columns at (row, column), frame included, saving what is under it.
// text_rows x text_columns is the text area inside the frame that wrapped text fills (0 or more
// than the interior: the whole interior). The interior is cleared. The window is not made
// current. Returns its handle (0 and up), or -1 when it does not fit on the screen.
int ui_window_create(std::string_view title, int row, int column, int rows, int columns, int text_rows,
                     int text_columns, unsigned style);

// Makes a window current: the window operations below work on it. Returns 0, or -1 for an
// unknown handle.
int ui_window_select(int handle);
// The current window's handle, or -1 when none is.
int ui_window_current();
// Shows the screen as drawn so far on the terminal.
void ui_window_refresh();
// Closes a window and puts back what was under it (also under a window that is not on top).
// When it was current, the topmost window left becomes current (never a box of the library's
// own such as a notice). Returns 0, or -1.
int ui_window_close(int handle);

// Blanks the interior of the current window in role 0.
void ui_window_clear();
// Fills rows x columns of the current window's interior from (row, column) with a character.
void ui_window_fill(int row, int column, int rows, int columns, std::uint8_t ch, int attribute);
// Sets the caption of the current window (copied); ui_window_draw_frame shows it.
void ui_window_set_title(std::string_view title);
// Draws the frame of the current window with its caption.
void ui_window_draw_frame();
// Writes text at (row, column) of the current window's interior, cut at its right edge.
void ui_window_print(int row, int column, std::string_view text);
void ui_window_print_attr(int row, int column, int attribute, std::string_view text);
// Writes text word-wrapped from (row, column): each line feed and each wrap continues on the
// next row at the same column; lines end at the text area's right edge.
void ui_window_print_wrapped(int row, int column, std::string_view text);

// --- Direct screen output (over every window; nothing clips it but the screen) -----------------

// Writes exactly `length` characters: the text, cut or followed by blanks.
void ui_screen_write(int row, int column, int attribute, std::string_view text, int length);
// Writes `count` copies of a character from (row, column).
void ui_screen_fill(int row, int column, int count, std::uint8_t ch, int attribute);

// Writes a console line: while the library is started, over the screen from the text cursor,
// each byte shown as its CP437 character in the attribute the cell already has (a line feed goes
// to the start of the next row, the 80th column wraps, the last row is never scrolled), leaving
// the cursor behind the text and showing the screen at once; the next drawing of that part of
// the screen covers it. Without the library, the text goes to standard output, flushed.
void ui_console_write(std::string_view cp437_text);

// --- Pick lists ---------------------------------------------------------------------------------

// Keys that reach the action procedure (key flags), and the key values it receives.
inline constexpr unsigned kPickEscape = 0x01;
inline constexpr unsigned kPickEnter = 0x10;
inline constexpr unsigned kPickTab = 0x40;
inline constexpr unsigned kPickMark = 0x100;  // F5 toggles the mark of the entry under the cursor

// An action procedure: the key (kPickEscape, kPickEnter or kPickTab), the entry under the cursor
// (null only for Escape on an empty list) and the entry's position in the list as shown (0 the
// first). It returns -1 to keep the list; any other value ends it and is the pick's result.
using PickAction = std::function<int(unsigned key, ListEntry* entry, int index)>;

// Shows the current UI list in a box at (row, column), `rows` entries high and `width` columns
// wide, frame included, after sorting it with the list's compare procedure. Up, Down, PgUp, PgDn,
// Home and End move; typed characters search for the entries beginning with them (letters
// without regard to case); the keys of `key_flags` reach the action. `title` is a message
// number, a slot or kNoTitle. A box that would leave the screen is moved (and cut) onto it.
// Returns the action's ending value, or -1 when the box cannot open (too narrow for its frame).
int ui_list_pick(int title, int row, int column, int rows, int width, unsigned list_style, unsigned key_flags,
                 PickAction action);

// The characters a pick list shows on its frame when entries lie above or below (0x18 and 0x19
// until set).
void ui_list_set_scroll_marks(std::uint8_t up, std::uint8_t down);

// --- Boxes --------------------------------------------------------------------------------------

// Shows a message in a box at (row, column) and waits for a key. A busy notice on the screen is
// closed first.
void ui_message_box(int message, int row, int column);

// Shows a message in a box in a palette, with a caption (a message number or kNoTitle). Waiting:
// as ui_message_box, returns 0. Not waiting: leaves the notice on the screen and returns its
// handle for ui_notice_close (-1 when it cannot be shown).
int ui_message_box_ex(int message, int title, bool wait, int row, int column, int palette);
// Closes a notice of ui_message_box_ex.
void ui_notice_close(int handle);

// Shows the busy notice (system message 0x8010) at (row, column), in place of one still shown.
void ui_busy_show(int row, int column);
// Closes the busy notice, if one is shown.
void ui_busy_close();

// Asks a yes/no question in a box at (row, column): the message, then the yes and no answers
// (system messages 0x800e and 0x8009), yes first when `yes_first` is 1. Left and Right choose
// an answer, Tab and Shift Tab the other one, Enter or an answer's first letter chooses. Returns 1 for yes; 0 for no, for Escape and
// when the box cannot be shown. `palette` is the box's palette; `help` the help topic while the
// question is asked (-1: the current one).
int ui_ask_yes_no(int message, int row, int column, int yes_first = 1, int palette = 3, int help = -1);

// Shows an error report in a box in the middle of the screen: "Error <code>: <message>", the
// context line, "Press a key ..." and waits for a key. A program passes its database engine's
// reports here while the screen is up (from its engine::ErrorReporter). Returns false, showing
// nothing, when the library is not started; the caller then reports the error its own way.
bool ui_show_error_report(int code, std::string_view message, std::string_view context);

// --- Forms --------------------------------------------------------------------------------------

struct Form;

// A form of choice fields under a title, `width` columns wide with its frame, at (row, column).
// The library owns it until ui_form_free.
Form* ui_form_create(std::string_view title, int row, int column, int width);
// Adds a choice: its label, a hot-key text (its first character chooses it; "" for none), the
// field width (the form's width or less) and the value ui_form_run returns for it.
void ui_form_add_field(Form* form, std::string_view label, std::string_view hot_key, int width, int value);
// Runs the form: Up, Down, Tab and Shift Tab move between the choices, Enter or a hot key
// chooses. Returns the chosen field's value; 0 when the user leaves with Escape or the form
// cannot be shown.
int ui_form_run(Form* form);
void ui_form_free(Form* form);

// --- One-line prompt ----------------------------------------------------------------------------

// How a prompt ended (its result, and the first argument of its done procedure).
inline constexpr unsigned kPromptAccepted = 0x1;   // Enter
inline constexpr unsigned kPromptCancelled = 0x2;  // Escape, or the prompt could not be shown

// Input flags of a prompt (bits).
inline constexpr unsigned kInputOverwrite = 0x0001;      // typing starts in overwrite mode
inline constexpr unsigned kInputCursorAtStart = 0x0002;  // the cursor starts on the first character
inline constexpr unsigned kInputReplaceOnType = 0x4000;  // a character typed first replaces the text

// The list procedure of a prompt, run on Insert and on keypad plus with the field's text, which
// it may change; the field is shown again afterwards with the cursor behind the text.
using PromptListProc = std::function<void(std::string& field)>;
// The done procedure, run when the prompt ends with the ending flag and the field's text: -1 lets
// the user edit the same text on (the cursor behind it), any other value ends the prompt.
using PromptDoneProc = std::function<int(unsigned ending, std::string& field)>;

// Edits one line of text in `field` on row `row` from `column`, `width` columns wide: the text of
// `prompt` (a message number, a slot or kNoTitle) and the field after it, which scrolls sideways
// when the text is wider. The text never grows past `max_length` bytes; typing beyond it, and a
// character below 0x20, beeps. Keys: Left, Right, Home, End, Backspace, Delete, Insert (insert or
// overwrite; the list procedure when there is one), keypad plus (the list procedure), Enter
// (accept) and Escape (cancel). `field` holds the text as edited however the prompt ends.
// Returns the ending flag of the prompt's end.
unsigned ui_prompt_string(int row, int column, int width, int prompt, std::string& field, std::size_t max_length,
                          unsigned input_flags, PromptListProc list = {}, PromptDoneProc done = {});

// --- Text editor --------------------------------------------------------------------------------

// Editor flags (ui_editor_set_flags).
inline constexpr unsigned kEditorEdit = 0x0002;      // the text can be changed
inline constexpr unsigned kEditorViewOnly = 0x0100;  // the text is shown and scrolled, never changed
// Result bit of ui_text_edit: the user chose to store the text.
inline constexpr int kEditorStore = 0x1;

// Sets the flags of the editor runs that follow (kEditorEdit until set).
void ui_editor_set_flags(unsigned flags);

// Edits a text whose lines end in line feeds in an area of rows x columns at (row, column), which
// scrolls both ways when the text is longer or wider. Keys: the cursor keys, PgUp and PgDn, Home
// and End (of the line), Insert (insert or overwrite), Delete and Backspace (joining lines at
// their ends), Enter (splits the line), Tab (a tab character, shown up to the next multiple of 8
// columns), F10 stores and Escape drops the changes; view-only, the keys scroll and F10 or Escape
// ends. The mouse wheel scrolls three lines a notch. The text never grows past `size` bytes (typing beyond beeps); a text that is longer from
// the start is refused with a message. `text` changes only when the result has kEditorStore.
int ui_text_edit(int row, int column, int rows, int columns, std::string& text, std::size_t size);

}  // namespace ui
