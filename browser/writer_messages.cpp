#include "browser/writer_messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/program.h"
#include "database/database.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kMessageSlot = -2;
constexpr int kMessageRow = 12;
constexpr int kMessageColumn = 27;

class ScreenWriterReporter final : public WriterReporter {
 public:
  void missing_record(std::string_view text) override {
    ui::ui_message_set(kMessageSlot, text);  // cut to the slot's size
    ui::ui_message_box(kMessageSlot, kMessageRow, kMessageColumn);
  }
  void library_message(int number) override {
    ui::ui_message_box(number, kMessageRow, kMessageColumn);
  }
  std::string message_text(int number) override { return ui::ui_message_get(number); }
  void console_line(std::string_view text) override { ui::ui_console_write(text); }
  [[noreturn]] void end_program(std::string_view text, int status) override {
    // The line goes to the terminal once it is given back, where the user can read it.
    ui::ui_shutdown();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    db::db_close_all(engine_context());
    std::exit(status);
  }

  // While a writer changes tables, Alt F10 only notes that the user wants to leave; the question
  // comes once the writer has closed its tables, at the next wait, as anywhere else.
  void write_started() override {
    leave_asked_ = false;
    ui::ui_set_exit_message(-1);
    ui::ui_key_set_handler(ui::LogicalKey::kAltF10, [this] { leave_asked_ = true; });
  }
  void write_finished() override {
    ui::ui_key_remove_handler(ui::LogicalKey::kAltF10);
    ui::ui_set_exit_message(kExitQuestionMessage);
    if (leave_asked_) ui::ui_event_push(ui::EventKind::kKey, ui::LogicalKey::kAltF10);
    leave_asked_ = false;
  }

 private:
  bool leave_asked_ = false;
};

}  // namespace

WriterReporter& screen_writer_reporter() {
  static ScreenWriterReporter reporter;
  return reporter;
}

WriterContext screen_writer_context() {
  return WriterContext{engine_context(), selection, screen_writer_reporter()};
}

}  // namespace vantor
