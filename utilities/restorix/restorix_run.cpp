#include "utilities/restorix/restorix_run.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "database/console_progress.h"
#include "database/database.h"
#include "database/language_code.h"
#include "database/table_access.h"
#include "platform/dos/clock.h"
#include "platform/dos/file_attributes.h"
#include "platform/dos/file_names.h"
#include "platform/dos/local_flag.h"
#include "platform/dos/text_file.h"
#include "platform/ui/list/ui_list.h"
#include "utilities/restorix/local_groups.h"
#include "utilities/restorix/restore_passes.h"

namespace restorix {
namespace {

constexpr std::string_view kPassHeader = "Processing BG:     ";
constexpr int kPassHeaderLength = 19;

// A fresh, empty current UI list for the lifetime of the object; the list that was current comes
// back afterwards.
class SavedList {
 public:
  SavedList() {
    [[maybe_unused]] const int saved = ui::ui_list_push();
    assert(saved == 0);  // the program saves at most two lists at a time
    ui::ui_list_set_default_compare(ui::compare_null);
    ui::ui_list_new();
  }
  ~SavedList() { ui::ui_list_pop(); }
  SavedList(const SavedList&) = delete;
  SavedList& operator=(const SavedList&) = delete;
};

// The number of identifier types of the group (the entries IDTYP<bg> gives).
int identifier_type_count(engine::EngineContext& ctx, std::string_view bg) {
  const SavedList types;
  db::load_identifier_types(ctx, bg);
  return static_cast<int>(ui::ui_list_count());
}

// One step of a group's restore: its progress text (erased by its own length) and its pass.
struct RestoreStep {
  std::string_view text;
  std::function<PassResult(const RestoreRun&, std::string_view bg, int id_type_count)> pass;
};

// In the order of the local tables they read (local_groups.h).
const RestoreStep kRestoreSteps[kLocalTableCount] = {
    {"Restoring product identifiers ...", restore_product_identifiers},
    {"Restoring symptoms ...",
     [](const RestoreRun& run, std::string_view bg, int) { return restore_symptoms(run, bg); }},
    {"Restoring cures ...",
     [](const RestoreRun& run, std::string_view bg, int) { return restore_cures(run, bg); }},
    {"Restoring restrictions ...",
     [](const RestoreRun& run, std::string_view bg, int) { return restore_restrictions(run, bg); }},
    {"Restoring sc_data ...", restore_symptom_cure_links},
    {"Restoring infos ...",
     [](const RestoreRun& run, std::string_view bg, int) { return restore_infos(run, bg); }},
    {"Restoring info_data ...", restore_info_links},
};

int length_of(std::string_view text) { return static_cast<int>(text.size()); }

int group_not_restored(std::string_view bg) {
  db::console_message("Local data of BG %s not restored\n", std::string(bg).c_str());
  return kMessageStatus;
}

// Restores one group and deletes its local tables once every pass has succeeded. The passes of
// the tables that an earlier run deleted after restoring them are passed over.
std::optional<int> restore_group(const RestoreRun& run, db::ConsoleProgress& progress,
                                 std::string_view bg, int id_type_count) {
  const int deleted = deleted_local_tables(bg);
  if (auto stop = check_local_layouts(run.ctx, bg, run.lang, deleted)) return stop;
  for (int i = deleted; i < kLocalTableCount; ++i) {
    const RestoreStep& step = kRestoreSteps[i];
    progress.write(step.text);
    const PassResult result = step.pass(run, bg, id_type_count);
    if (result.stop) return result.stop;
    engine::error_exit_check(run.ctx);
    if (!result.clean) return group_not_restored(bg);
    progress.erase(length_of(step.text));
  }
  constexpr std::string_view kDeleting = "Deleting L_files ...";
  progress.write(kDeleting);
  if (auto stop = delete_local_tables(bg)) return stop;
  progress.erase(length_of(kDeleting));
  return std::nullopt;
}

// Restorix's pass frame over the listed groups: the header, each group's code, the closing line.
std::optional<int> for_each_local_group(
    const RestoreRun& run, std::string_view closing_line,
    const std::function<std::optional<int>(db::ConsoleProgress&, std::string_view bg, int count)>&
        work) {
  db::ConsoleProgress progress;
  progress.write(kPassHeader);
  {
    const SavedList groups;
    list_local_groups(run.ctx);
    for (const ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
      const std::string bg = entry->text;
      if (!is_plain_group_code(bg)) return group_not_restored(bg);
      const int count = identifier_type_count(run.ctx, bg);
      progress.group(bg);
      if (auto stop = work(progress, bg, count)) return stop;
    }
  }
  progress.erase(kPassHeaderLength);
  progress.write(closing_line);
  return std::nullopt;
}

std::string export_file_name(char drive, std::string_view lang) {
  return std::string(1, drive) + ":EXP_" + std::string(lang) + ".000";
}

// LOCAL.FLG is made as a new file, whole or not at all, never through a link; the message names
// the error of the failed step, read before anything else can change it.
std::optional<int> create_local_flag() {
  const dos::DosDate today = dos::current_date();
  char line[64];
  std::snprintf(line, sizeof line, "Local symptoms moved at %4.4d-%2.2d-%2.2d\n", today.year,
                today.month, today.day);
  if (!dos::create_whole_file(dos::kLocalFlagFile, line)) {
    const int error = errno;
    std::printf("Can not open LOCAL.FLG file (%s)\n", std::strerror(error));
    return kMessageStatus;
  }
  if (!dos::set_read_only("LOCAL.TXT")) std::perror("LOCAL.TXT file not found\n");
  return std::nullopt;
}

// The export file of this run, made new on the drive: an export file an earlier run left there
// is kept under the next free extension, so that no entry whose mark is blank is lost. Its last
// entry goes to ENTRY_ON_DRIVE. Nullopt after the message when the file cannot be made.
std::optional<dos::TextFile> new_export_file(const std::string& export_name,
                                             std::string& entry_on_drive) {
  const std::optional<std::string> kept = dos::keep_under_next_extension(export_name);
  if (kept && !kept->empty()) {
    entry_on_drive = db::last_export_entry(dos::read_text_file(*kept).value_or(""));
  }
  std::optional<dos::TextFile> file;
  if (kept) file = dos::TextFile::create_new(export_name);
  if (!file) std::printf("Can not open Export File %s", export_name.c_str());
  return file;
}

}  // namespace

std::optional<int> restore_local_data(const RestoreRun& run) {
  return for_each_local_group(
      run, "Local data restored.\n",
      [&](db::ConsoleProgress& progress, std::string_view bg, int count) -> std::optional<int> {
        if (local_tables_absent(bg)) return std::nullopt;
        return restore_group(run, progress, bg, count);
      });
}

std::optional<int> export_local_data(const RestoreRun& run, const db::ExportFile& out) {
  constexpr std::string_view kCures = "Exporting cures ...";
  constexpr std::string_view kInfos = "Exporting infos ...";
  return for_each_local_group(
      run, "Local data exported.\n",
      [&](db::ConsoleProgress& progress, std::string_view bg, int count) -> std::optional<int> {
        progress.write(kCures);
        if (auto stop = db::export_cures(run.ctx, out, bg, run.lang, count)) return stop;
        progress.erase(length_of(kCures));
        progress.write(kInfos);
        if (auto stop = db::export_infos(run.ctx, out, bg, run.lang, count)) return stop;
        progress.erase(length_of(kInfos));
        return std::nullopt;
      });
}

int run_restorix(engine::EngineContext& ctx, char export_drive) {
  const std::string lang = db::find_language_code();
  const int local_flag_state = dos::local_flag_state();
  db::db_start(ctx);
  // Nothing to restore (a second run after a finished one): the engine reports the missing
  // LBGS.DBF before the export file on the drive is touched.
  if (!dos::find_file("LBGS.DBF")) {
    static_cast<void>(engine::table_open(ctx, "lbgs"));
    engine::error_exit_check(ctx);
  }

  const std::string export_name = export_file_name(export_drive, lang);
  std::string entry_on_drive;
  std::optional<dos::TextFile> export_file = new_export_file(export_name, entry_on_drive);
  if (!export_file) return kMessageStatus;
  const RestoreRun run{ctx, lang, local_flag_state};
  if (auto stop = restore_local_data(run)) return *stop;
  if (auto stop = export_local_data(run, {*export_file, export_name, &entry_on_drive})) return *stop;
  if (!export_file->close()) {
    std::printf("Can not write Export File %s\n", export_name.c_str());
    return kMessageStatus;
  }
  if (db::db_close_all(ctx) != 0) engine::error_exit_check(ctx);

  // LOCAL.FLG comes before LBGS.DBF goes: a run that ends between the two is finished by the
  // next one, which finds LBGS.DBF and nothing left to restore.
  if (local_flag_state == dos::kLocalFlagAbsent) {
    if (auto stop = create_local_flag()) return *stop;
  }
  const std::optional<std::string> local_groups = dos::find_file("LBGS.DBF");
  if (!local_groups || std::remove(local_groups->c_str()) != 0) {
    std::printf("Can not delete file LBGS.DBF\n");
    return kMessageStatus;
  }
  return 0;
}

}  // namespace restorix
