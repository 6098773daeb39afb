/*
 * Finds the groups that have local data to restore, and counts, checks and deletes their local
 * tables on disk. One array fixes the order of the seven tables, and the count, the layout check
 * and the deletion all walk it from the front, so a half-finished deletion shows as a run of
 * missing leading tables. The count has the meaning that the layout check expects for its first
 * index.
 */
#include "utilities/restorix/local_groups.h"

#include <string>
#include <vector>

#include "database/console_progress.h"
#include "database/field_layout.h"
#include "database/layout.h"
#include "database/trim.h"
#include "platform/dos/file_names.h"
#include "platform/ui/list/ui_list.h"

namespace restorix {
namespace {

// The local tables in restore and deletion order, with whether a memo file goes with the table.
struct LocalFile {
  const db::TableFamily& family;
  bool memo;
  const db::TableFamily& main;  // the table its records go to
};
// The position here gives the counts and FIRST their meaning: 3 says that LPRD, LSYM and LCUR are
// gone and LRST is next. A changed order would misread a deletion that stopped half-way.
const LocalFile kLocalFiles[kLocalTableCount] = {
    {db::kLprd, false, db::kPrdid}, {db::kLsym, false, db::kSym}, {db::kLcur, true, db::kCur},
    {db::kLrst, false, db::kRst},   {db::kLscd, false, db::kScd}, {db::kLinf, true, db::kInf},
    {db::kLind, false, db::kInd},
};

std::vector<engine::FieldInfo> field_list(engine::EngineContext& ctx, const std::string& name) {
  engine::Table* table = engine::table_open(ctx, name);
  engine::error_exit_check(ctx);
  std::vector<engine::FieldInfo> fields = engine::field_info_list(*table);
  static_cast<void>(engine::table_close(table));  // opened read-only: nothing to write back
  return fields;
}

// The code comes back untrimmed, so list_local_groups compares both tables in their stored form
// and trims only the text it shows.
std::string group_code_field(engine::EngineContext& ctx, engine::Table& table) {
  engine::Field* code = engine::field_by_number(table, db::kBgsCodeField);
  engine::error_exit_check(ctx);
  return std::string(engine::field_get_memo(*code));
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
    // BGS is scanned from its top for each LBGS record. The break keeps a code that BGS holds
    // twice from being listed twice, and a code without a match is left out.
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

int deleted_local_tables(std::string_view bg) {
  if (!is_plain_group_code(bg)) return 0;
  int deleted = 0;
  // The bound is tested first, so the index stays below 7. The count stops at the first table
  // found: with LPRD present and LSYM missing it is 0. Memo files are not looked at.
  while (deleted < kLocalTableCount &&
         !dos::find_file(db::table_name(kLocalFiles[deleted].family, bg, "") + ".DBF")) {
    ++deleted;
  }
  return deleted;
}

bool local_tables_absent(std::string_view bg) {
  if (!is_plain_group_code(bg)) return false;
  for (const LocalFile& local : kLocalFiles) {
    if (dos::find_file(db::table_name(local.family, bg, "") + ".DBF")) return false;
  }
  return true;
}

std::optional<int> check_local_layouts(engine::EngineContext& ctx, std::string_view bg,
                                       std::string_view lang, int first) {
  // Tables before FIRST are not opened, because opening a deleted one would end the program. With
  // FIRST at 7 the loop does not run and the result is nullopt.
  for (int i = first; i < kLocalTableCount; ++i) {
    const std::string local = db::table_name(kLocalFiles[i].family, bg, "");
    const std::string main = db::table_name(kLocalFiles[i].main, bg, lang);
    if (const auto difference = db::field_list_difference(field_list(ctx, local), field_list(ctx, main))) {
      db::console_message("Local table %s does not match %s (%s)\n", local.c_str(), main.c_str(),
                          difference->c_str());
      return 1;
    }
  }
  return std::nullopt;
}

std::optional<int> delete_local_tables(std::string_view bg) {
  const bool plain = is_plain_group_code(bg);
  // The plain test comes first, so a code that is not plain reaches the message without touching
  // the disk, and the first table already stops the deletion.
  auto remove_or_report = [plain](const std::string& name) -> std::optional<int> {
    if (plain && dos::remove_any_case(name)) return std::nullopt;
    db::console_message("Can not delete file %s\n", name.c_str());
    return 1;
  };
  // The walk starts at LPRD even after a stopped run. That picks up a memo file whose table went
  // just before the stop, which deleted_local_tables would not show.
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
