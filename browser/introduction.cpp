/*
 * Shows a start screen and waits for the user to go on or leave. run_introduction loads the text
 * file of the language, which read_introduction turns into padded CP437 lines, then adds the line
 * with the last update date from the table and refreshes the window. A missing or empty file just
 * leaves the text out; the rest still runs.
 */
#include "browser/introduction.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "browser/detail/open_table.h"
#include "browser/row_text.h"
#include "database/trim.h"
#include "platform/dos/file_names.h"
#include "platform/ui/cp437.h"
#include "platform/ui/ui.h"

namespace vantor {

namespace {

// The file as a text-mode read gives it: each CR LF pair becomes one line feed.
std::string text_mode(std::string_view file) {
  std::string text;
  text.reserve(file.size());
  for (std::size_t i = 0; i < file.size(); ++i) {
    // A carriage return without a line feed right behind it is kept.
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    text.push_back(file[i]);
  }
  return text;
}

}  // namespace

std::string read_introduction(std::string_view file) {
  // Converting first makes each character one byte, so the limits below count characters.
  const std::string characters = ui::utf8_or_cp437_to_cp437(text_mode(file));
  std::string_view rest = characters;
  std::string text;
  for (int lines = 0; lines < kIntroLines && !rest.empty(); ++lines) {
    // A line of 100 characters comes as pieces of 69 and 31, and the cut to 66 drops the last 3 of
    // the first piece. A line of exactly 69 leaves its line feed for the next read, which gives a
    // blank line.
    const std::size_t feed = rest.substr(0, kIntroReadLength).find('\n');
    const std::size_t taken = feed == std::string_view::npos ? std::min(kIntroReadLength, rest.size()) : feed + 1;
    const std::string_view piece = rest.substr(0, feed == std::string_view::npos ? taken : feed);
    rest.remove_prefix(taken);
    text += left_in(piece, kIntroWidth) + "\n";
  }
  return text;
}

std::string load_introduction(std::string_view language) {
  const auto name = dos::find_file("intro_" + std::string(language) + ".txt");
  if (!name) return {};
  // Binary, so that text_mode alone handles the line ends.
  std::ifstream in(*name, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return read_introduction(bytes.str());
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
  // The width is the label plus 14: two outer blanks, ": " and 10 for the date.
  ui::ui_screen_write(kLastUpdateRow, 7, 5, line, static_cast<int>(label.size() + 14));
  const std::string beside = " " + ui::ui_message_get(0x27) + " ";
  const int width = static_cast<int>(beside.size());
  // Ends at column 72 whatever its length: a text of 20 starts at 53.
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
    // A declined exit goes back to waiting, as does any other key.
    if (key == ui::LogicalKey::kEscape && ui::ui_confirm_exit() == 1) return false;
  }
}

}  // namespace vantor
