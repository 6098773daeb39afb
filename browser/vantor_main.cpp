// Vantor, the full-screen browser of the service knowledge base: start-up, main loop, shutdown.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "browser/command_line.h"
#include "browser/group_list.h"
#include "browser/header_rows.h"
#include "browser/introduction.h"
#include "browser/main_menu.h"
#include "browser/pick_chain.h"
#include "browser/program.h"
#include "browser/selection.h"
#include "browser/writer_messages.h"
#include "browser/writers/record_removal.h"
#include "database/database.h"
#include "platform/dos/clock.h"
#include "platform/dos/file_names.h"
#include "platform/engine/error_display.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

// Engine errors while the screen is up are shown in the library's error box; before and after,
// by the engine's own display on the terminal.
class ScreenErrorReporter : public engine::ErrorReporter {
 public:
  void report(engine::ResultCode code, std::string_view message, std::string_view context) override {
    if (ui::ui_active()) {
      ui::ui_show_error_report(static_cast<int>(code), message, context);
    } else {
      terminal_.report(code, message, context);
    }
  }

 private:
  engine::TerminalErrorReporter terminal_;
};

int print_and_end(const std::string& text, int status) {
  std::fputs(text.c_str(), stdout);
  return status;
}

std::string today_text() {
  const dos::DosDate date = dos::current_date();
  char text[16];
  std::snprintf(text, sizeof text, "%4.4d%2.2d%2.2d", date.year, date.month, date.day);
  return text;
}

// The library file of the language, when it opens for reading in the current directory.
std::optional<std::string> library_file(std::string_view language) {
  auto name = dos::find_file("sym_" + std::string(language) + ".cwa");
  if (name && !std::ifstream(*name)) name.reset();
  return name;
}

void open_main_window() {
  const int window = open_full_screen_window();
  if (window < 0) end_after_window_failure();
  ui::ui_window_select(window);
  show_title_line(2, kTitleRow);
  ui::ui_window_refresh();
}

void run_main_loop() {
  for (;;) {
    if (selection.command == CommandCode::kMainMenu) {
      run_main_menu();
    } else if (!selection.group_code) {
      pick_product_group();
    } else {
      load_identifier_labels();
      pick_identifier();
      free_identifier_labels();
    }
    if (ui::ui_confirm_exit() == 1) return;
  }
}

// The database start, and the check of a single /B group: false (after its message) when BGS
// does not hold it.
bool start_database() {
  engine::EngineContext& ctx = engine_context();
  if (!db::db_start_making_indexes(ctx, selection.language)) return false;
  static ScreenErrorReporter reporter;
  ctx.reporter = &reporter;
  if (options.group_args.size() != 1) return true;
  const std::string& code = options.group_args.front();
  selection.group_text = find_group_text(ctx, code);
  if (!selection.group_text) {
    db::db_close_all(ctx);
    std::fputs(unknown_group_text(code).c_str(), stdout);
    return false;
  }
  selection.group_code = code;
  return true;
}

void start_screen(const std::string& library) {
  // The start-up's console line ends before the screen takes over, so that the shell's next line
  // starts clean once the screen is given back.
  std::fputs("\n", stdout);
  std::fflush(stdout);
  ui::ui_init(library);
  if (selection.command == CommandCode::kCureView) selection.mode_title = ui::ui_message_get(0x21);
  if (selection.command == CommandCode::kInfoView) selection.mode_title = ui::ui_message_get(0x22);
  ui::ui_list_set_scroll_marks(0x1E, 0x1F);
  ui::ui_set_exit_handler([] { db::db_close_all(engine_context()); });
  choose_list_positions(selection.group_code.has_value());
  selection.today = today_text();
  open_main_window();
  ui::ui_set_exit_message(kExitQuestionMessage);
}

// The tables closed, the main window closed, the terminal given back.
int shut_down(int status) {
  db::db_close_all(engine_context());
  ui::ui_window_close(ui::ui_window_current());
  ui::ui_shutdown();
  return status;
}

int run(const ParseResult& parsed) {
  options = parsed.settings;
  selection.language = parsed.language;
  selection.command = parsed.command;
  selection.user_class = "A";

  // The language becomes part of file names: anything but two letters names no language version.
  const std::optional<std::string> library =
      is_valid_language(selection.language) ? library_file(selection.language) : std::nullopt;
  if (!library) return print_and_end(language_unavailable_text(selection.language), 1);
  std::fputs("Initializing Vantora II .....\n", stdout);
  std::fflush(stdout);
  if (!start_database()) return 1;

  start_screen(*library);
  // What a killed run left of a removal or a change is taken to its end before anything is shown.
  finish_cut_off_writes(screen_writer_context(), selection.language);
  if (!run_introduction(engine_context(), selection.language)) return shut_down(1);
  ui::ui_window_close(ui::ui_window_current());
  open_main_window();
  run_main_loop();
  return shut_down(0);
}

}  // namespace
}  // namespace vantor

int main(int argc, char** argv) {
  using namespace vantor;
  const std::vector<std::string_view> args(argv, argv + argc);
  const ParseResult parsed = parse_command_line(args);
  switch (parsed.outcome) {
    case ParseOutcome::kVersion:
      return print_and_end(version_text(), 0);
    case ParseOutcome::kUsage:
      return print_and_end(usage_text(parsed.settings.program_name), 1);
    case ParseOutcome::kTooManyGroups:
      return print_and_end(too_many_groups_text(), 1);
    case ParseOutcome::kUnknownMode:
      return print_and_end(unknown_mode_text(parsed.mode_keyword), 1);
    case ParseOutcome::kRun:
      break;
  }
  return run(parsed);
}
