/*
 * Places the text editor and its label on the screen and swaps the key hint on the title line
 * around each editor run.
 */
#include "browser/edit/editor_area.h"

#include <cstdint>

#include "browser/header_rows.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kLabelRow = 7;
constexpr int kLabelColumn = 2;
constexpr int kLabelAttribute = 2;
constexpr std::uint8_t kShade = 0xB0;

constexpr int kEditorRow = 8;
constexpr int kEditorColumn = 2;
constexpr int kEditorRows = 13;
constexpr int kEditorColumns = 71;

constexpr int kEditorHint = 0x4f;
constexpr int kGeneralHint = 0x02;

}  // namespace

// Keep LENGTH within kEditorLabelWidth: clear_editor_label shades only that many columns, so a
// longer label would leave its end behind.
void write_editor_label(const std::string& label, int length) {
  ui::ui_screen_write(kLabelRow, kLabelColumn, kLabelAttribute, label, length);
}

void clear_editor_label() {
  ui::ui_palette_select(1);
  ui::ui_screen_fill(kLabelRow, kLabelColumn, kEditorLabelWidth, kShade, 0);
  // Palette 0 is selected again so that later output does not use the shading palette.
  ui::ui_palette_select(0);
}

int run_editor_area(std::string& text, std::size_t size, unsigned flags) {
  show_title_line(kEditorHint, kTitleRow);
  // The flags go in before the editor starts, and its result is held until the general hint is
  // back.
  ui::ui_editor_set_flags(flags);
  const int result = ui::ui_text_edit(kEditorRow, kEditorColumn, kEditorRows, kEditorColumns, text, size);
  show_title_line(kGeneralHint, kTitleRow);
  return result;
}

}  // namespace vantor
