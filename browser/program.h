// What every screen of Vantor shares: the program's one engine context, the screen positions of
// the pick lists, the full-screen window, and the end of the program after a window that cannot
// open.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {

// The engine context of the whole run.
engine::EngineContext& engine_context();

// The message that follows the lead of the exit question Alt F10 asks.
inline constexpr int kExitQuestionMessage = 0;

// A (row, column) pair of a pick list's position.
struct ScreenPosition {
  int row = 0;
  int column = 0;
};

// The positions of the main menu (0), the group list (1), the identifier type list (2) and the
// identifier lists (3), chosen once at start-up by whether a group is preselected.
struct ListPositions {
  ScreenPosition main_menu;
  ScreenPosition group_list;
  ScreenPosition identifier_type_list;
  ScreenPosition identifier_list;
};
void choose_list_positions(bool group_preselected);
const ListPositions& list_positions();

// Opens a full-screen window as the main window and the edit screen have it ("   Vantora II   ",
// centred, 24 rows by 80 columns); returns its handle, negative when it cannot open.
int open_full_screen_window();

// Ends the program after a window that could not open: the terminal restored, the tables
// closed, status 1.
[[noreturn]] void end_after_window_failure();

// The edit screen, the background of the pick-list chain: a full-screen window whose interior
// is shaded with 0xB0 in palette 1. Closing it puts back what was under it and makes the window
// that was current before current again.
class EditScreen {
 public:
  EditScreen();
  ~EditScreen();
  EditScreen(const EditScreen&) = delete;
  EditScreen& operator=(const EditScreen&) = delete;

 private:
  int previous_;
  int handle_;
};

// A pick list built fresh for one showing: saves the current UI list and starts an empty one that
// keeps the order of insertion (or sorts by COMPARE); the destructor frees it and brings the saved
// one back. When the library holds as many saved lists as it can, the list is refused: the
// refusal is shown in a message box, the current list (the one on the screen) stays as it is, and
// the flow goes back one step as if the user had left the list with Escape.
class FreshList {
 public:
  explicit FreshList(ui::CompareProc compare = ui::compare_null);
  ~FreshList();
  FreshList(const FreshList&) = delete;
  FreshList& operator=(const FreshList&) = delete;

  bool refused() const { return !saved_; }

 private:
  bool saved_;
};

}  // namespace vantor
