#include "browser/introduction.h"

#include <fstream>

#include "browser/detail/open_table.h"
#include "browser/row_text.h"
#include "database/trim.h"
#include "platform/dos/file_names.h"
#include "platform/ui/ui.h"

namespace vantor {

std::string read_introduction(std::istream& in) {
  std::string text;
  for (int lines = 0; lines < kIntroLines; ++lines) {
    std::string piece;
    char c = 0;
    while (piece.size() < kIntroReadLength && in.get(c)) {
      piece.push_back(c);
      if (c == '\n') break;
    }
    if (piece.empty()) break;
    if (piece.back() == '\n') piece.pop_back();
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    text += left_in(piece, kIntroWidth) + "\n";
  }
  return text;
}

std::string load_introduction(std::string_view language) {
  const auto name = dos::find_file("intro_" + std::string(language) + ".txt");
  if (!name) return {};
  std::ifstream in(*name, std::ios::binary);
  if (!in) return {};
  return read_introduction(in);
}

std::string last_update_text(engine::EngineContext& ctx, std::string_view language) {
  engine::Table* table = engine::table_open(ctx, "lastupd");
  engine::error_exit_check(ctx);
  engine::Field* date = engine::field_by_number(*table, 1);
  engine::Field* language_id = engine::field_by_number(*table, 2);
  engine::error_exit_check(ctx);
  std::string text;
  for (auto moved = engine::table_top(*table); detail::on_record(moved, *table);
       moved = engine::table_skip(*table, 1)) {
    if (db::trim_right(engine::field_get_string(*language_id)) == language) {
      text = engine::date_format(engine::field_get_string(*date), "CCYY-MM-DD");
      break;
    }
  }
  static_cast<void>(engine::table_close(table));  // read only: nothing to write back
  return text;
}

namespace {

constexpr int kLastUpdateRow = 21;

void show_last_update_line(engine::EngineContext& ctx, std::string_view language) {
  const std::string& label = ui::ui_message_get(0x20);
  const std::string line = " " + label + ": " + right_in(last_update_text(ctx, language), 10) + " ";
  ui::ui_screen_write(kLastUpdateRow, 7, 5, line, static_cast<int>(label.size() + 14));
  const std::string beside = " " + ui::ui_message_get(0x27) + " ";
  const int width = static_cast<int>(beside.size());
  ui::ui_screen_write(kLastUpdateRow, 73 - width, 2, beside, width);
}

}  // namespace

bool run_introduction(engine::EngineContext& ctx, std::string_view language) {
  const std::string text = load_introduction(language);
  if (!text.empty()) ui::ui_window_print_wrapped(2, 6, text);
  show_last_update_line(ctx, language);
  ui::ui_window_refresh();
  for (;;) {
    const ui::LogicalKey key = ui::ui_wait_key();
    if (key == ui::LogicalKey::kEnter) return true;
    if (key == ui::LogicalKey::kEscape && ui::ui_confirm_exit() == 1) return false;
  }
}

}  // namespace vantor
