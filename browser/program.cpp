/*
 * Holds the engine context and list positions that the screens share, and ties the closing of a
 * window or list to the end of an object's life. The positions without a group apply until
 * choose_list_positions is called.
 */
#include "browser/program.h"

#include <cstdlib>

#include "database/database.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr ListPositions kWithoutGroup{{2, 2}, {7, 2}, {16, 2}, {7, 22}};
constexpr ListPositions kWithGroup{{2, 2}, {0, 0}, {7, 2}, {7, 22}};

ListPositions chosen_positions = kWithoutGroup;

constexpr unsigned kFullScreenStyle = 0x5002;
constexpr unsigned char kShade = 0xB0;

}  // namespace

engine::EngineContext& engine_context() {
  static engine::EngineContext context;
  return context;
}

void choose_list_positions(bool group_preselected) {
  chosen_positions = group_preselected ? kWithGroup : kWithoutGroup;
}

const ListPositions& list_positions() { return chosen_positions; }

int open_full_screen_window() {
  return ui::ui_window_create("   Vantora II   ", ui::kCentred, ui::kCentred, 24, 80, 20, 78,
                              kFullScreenStyle);
}

void end_after_window_failure() {
  // std::exit does not destroy objects on the stack, so no EditScreen closes its window here; the
  // library and the tables are shut by hand first.
  ui::ui_shutdown();
  db::db_close_all(engine_context());
  std::exit(1);
}

// previous_ is declared before handle_, so the current window is noted before the new one opens.
EditScreen::EditScreen() : previous_(ui::ui_window_current()), handle_(open_full_screen_window()) {
  if (handle_ < 0) end_after_window_failure();
  ui::ui_window_select(handle_);
  ui::ui_palette_select(1);
  ui::ui_window_fill(0, 0, 21, 78, kShade, 0);
  ui::ui_palette_select(0);
  ui::ui_window_refresh();
}

EditScreen::~EditScreen() {
  ui::ui_window_close(handle_);
  ui::ui_window_select(previous_);
  ui::ui_window_refresh();
}

FreshList::FreshList(ui::CompareProc compare) : saved_(ui::ui_list_push() == 0) {
  if (!saved_) {
    ui::ui_message_box(ui::kListLimitMessage, 12, 27);
    return;
  }
  ui::ui_list_set_default_compare(compare);
}

FreshList::~FreshList() {
  // After a refused push nothing was saved, and a pop would take off a list that belongs further
  // out.
  if (saved_) ui::ui_list_pop();
}

}  // namespace vantor
