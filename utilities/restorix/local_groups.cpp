#include "utilities/restorix/local_groups.h"

#include <string>

#include "database/console_progress.h"
#include "database/layout.h"
#include "database/trim.h"
#include "platform/dos/file_names.h"
#include "platform/ui/list/ui_list.h"

namespace restorix {
namespace {

// The local tables in the order in which they are deleted, with whether a memo file goes with
// the table.
struct LocalFile {
  const db::TableFamily& family;
  bool memo;
};
const LocalFile kLocalFiles[] = {
    {db::kLprd, false}, {db::kLscd, false}, {db::kLcur, true}, {db::kLrst, false},
    {db::kLsym, false}, {db::kLind, false}, {db::kLinf, true},
};

std::string group_code_field(engine::EngineContext& ctx, engine::Table& table) {
  engine::Field* code = engine::field_by_number(table, db::kBgsCodeField);
  engine::error_exit_check(ctx);
  return std::string(engine::field_get_memo(*code));
}

// Removes NAME from the current directory, found whatever its case.
bool remove_file(const std::string& name) {
  const std::optional<std::string> found = dos::find_file(name);
  return found && std::remove(found->c_str()) == 0;
}

}  // namespace

void list_local_groups(engine::EngineContext& ctx) {
  engine::Table* groups = engine::table_open(ctx, "bgs");
  engine::error_exit_check(ctx);
  engine::Table* local_groups = engine::table_open(ctx, "lbgs");
  engine::error_exit_check(ctx);
  for (engine::ResultCode at = engine::table_top(*local_groups); at == engine::ResultCode::kSuccess;
       at = engine::table_skip(*local_groups, 1)) {
    const std::string saved = group_code_field(ctx, *local_groups);
    for (engine::ResultCode group = engine::table_top(*groups);
         group == engine::ResultCode::kSuccess; group = engine::table_skip(*groups, 1)) {
      if (group_code_field(ctx, *groups) == saved) {
        ui::ui_list_append(db::trim_right(saved));
        break;
      }
    }
  }
  static_cast<void>(engine::table_close(groups));  // read-only tables: nothing to write back
  static_cast<void>(engine::table_close(local_groups));
  ui::ui_list_sort(ui::compare_text);
}

bool is_plain_group_code(std::string_view bg) { return dos::is_plain_name(bg); }

bool local_tables_absent(std::string_view bg) {
  if (!is_plain_group_code(bg)) return false;
  for (const LocalFile& local : kLocalFiles) {
    if (dos::find_file(db::table_name(local.family, bg, "") + ".DBF")) return false;
  }
  return true;
}

std::optional<int> delete_local_tables(std::string_view bg) {
  const bool plain = is_plain_group_code(bg);
  auto remove_or_report = [plain](const std::string& name) -> std::optional<int> {
    if (plain && remove_file(name)) return std::nullopt;
    db::console_message("Can not delete file %s\n", name.c_str());
    return 1;
  };
  for (const LocalFile& local : kLocalFiles) {
    const std::string table = db::table_name(local.family, bg, "");
    if (auto stop = remove_or_report(table + ".DBF")) return stop;
    if (local.memo) {
      if (auto stop = remove_or_report(table + ".DBT")) return stop;
    }
  }
  return std::nullopt;
}

}  // namespace restorix
