#include "utilities/stashwick/save_passes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "database/console_progress.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/dos/file_names.h"
#include "platform/dos/local_flag.h"
#include "platform/ui/list/ui_list.h"

namespace stashwick {
namespace {

using engine::ResultCode;

constexpr std::string_view kInconsistent = "Inconsistent database!\n";

// Ends the program after a message of its own.
[[noreturn]] void stop(std::string_view message) {
  db::console_message("%.*s", static_cast<int>(message.size()), message.data());
  std::exit(1);
}

// Opens a table and ends the program through the exit check when that fails.
engine::Table& open_checked(engine::EngineContext& ctx, std::string_view name) {
  engine::Table* table = engine::table_open(ctx, name);
  engine::error_exit_check(ctx);
  return *table;
}

engine::Field& field(engine::EngineContext& ctx, engine::Table& table, int number) {
  engine::Field* f = engine::field_by_number(table, number);
  engine::error_exit_check(ctx);
  return *f;
}

std::string text_of(engine::EngineContext& ctx, engine::Table& table, int number) {
  return std::string(engine::field_get_string(field(ctx, table, number)));
}

// A local table open for a series of appends, closed when the object goes. Each append fills the
// fields of the given numbers (memo fields through the memo file) and leaves the others blank. A
// failed append stays latched in the engine and ends the run at the next exit check.
class LocalAppender {
 public:
  LocalAppender(engine::EngineContext& ctx, std::string_view name)
      : ctx_(ctx), table_(open_checked(ctx, name)) {
    static_cast<void>(engine::record_append_start(table_, 0));
  }
  ~LocalAppender() { static_cast<void>(engine::table_close(&table_)); }
  LocalAppender(const LocalAppender&) = delete;
  LocalAppender& operator=(const LocalAppender&) = delete;

  void append(std::initializer_list<std::pair<int, std::string_view>> values) {
    static_cast<void>(engine::record_blank(table_));
    for (const auto& [number, text] : values) {
      engine::Field& f = field(ctx_, table_, number);
      static_cast<void>(engine::field_info(f).type == 'M' ? engine::field_assign_memo(f, text)
                                                          : engine::field_assign_string(f, text));
    }
    static_cast<void>(engine::record_append(table_));
  }

 private:
  engine::EngineContext& ctx_;
  engine::Table& table_;
};

// Appends one record to the table NAME, opened and closed for it.
void append_record(engine::EngineContext& ctx, std::string_view name,
                   std::initializer_list<std::pair<int, std::string_view>> values) {
  LocalAppender(ctx, name).append(values);
}

// Creates TARGET with exactly the field list of SOURCE, and no index file.
void copy_table_layout(engine::EngineContext& ctx, std::string_view source, std::string_view target) {
  engine::Table& table = open_checked(ctx, source);
  const std::vector<engine::FieldInfo> fields = engine::field_info_list(table);
  // An existing target is refused and latched; the next exit check ends the run.
  static_cast<void>(engine::table_create(ctx, target, fields));
  static_cast<void>(engine::table_close_all(ctx));
}

// TEXT cut or blank-padded to WIDTH characters.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// While the run works, every local table has a name of its own: its name with a "~" in front,
// which no table of the database has. The tables get their names only once everything is saved,
// LBGS last, so that a run that stops half-way leaves no LBGS.DBF that refuses the next run.
constexpr std::string_view kWorkPrefix = "~";

std::string work_name(std::string_view table) { return std::string(kWorkPrefix) + std::string(table); }

std::string group_table(const db::TableFamily& family, std::string_view bg) {
  return work_name(db::table_name(family, bg, ""));
}

// The local families of a group with their sources, and whether a memo file goes with the table.
struct LocalCopy {
  const db::TableFamily& source;
  const db::TableFamily& target;
  bool memo;
};
const LocalCopy kLocalCopies[] = {
    {db::kPrdid, db::kLprd, false}, {db::kScd, db::kLscd, false}, {db::kCur, db::kLcur, true},
    {db::kRst, db::kLrst, false},   {db::kSym, db::kLsym, false}, {db::kInd, db::kLind, false},
    {db::kInf, db::kLinf, true}};

// Gives the table NAME (with its memo file) its own name, replacing what a run that stopped
// half-way left under that name.
void put_in_place(std::string_view name, bool memo) {
  const std::string table(name);
  const auto rename = [&](const char* extension) {
    if (!dos::rename_any_case(work_name(table) + extension, table + extension)) {
      stop("Can not rename " + work_name(table) + extension + " (" + std::strerror(errno) + ")\n");
    }
  };
  if (memo) rename(".DBT");  // the memo file first: its table names the pair as finished
  rename(".DBF");
}

// Removes every work table that a run which stopped half-way left.
void remove_work_tables() {
  for (const std::string& name : dos::find_all(std::string(kWorkPrefix) + "L*.DB?")) {
    if (!dos::remove_any_case(name)) {
      stop("Can not delete file " + name + " (" + std::strerror(errno) + ")\n");
    }
  }
}

// The key of a cure's symptom in tag SYS: category and symptom number at their full widths, or,
// in a database without LOCAL.FLG, only the first three characters of the number (the older
// three-digit local numbers), which the seek takes as a prefix.
std::string symptom_key(const SaveRun& run, std::string_view cat_id, std::string_view symptom_id) {
  const std::size_t number_width = run.local_flag_state == dos::kLocalFlagAbsent ? 3 : 4;
  return padded(cat_id, 3) + padded(symptom_id, number_width);
}

// The text of the table's field 3 (DESCR) without trailing blanks.
std::string symptom_text(const SaveRun& run, std::string_view bg, std::string_view cat_id,
                         std::string_view symptom_id) {
  db::TaggedTable sym = db::open_table_tagged(run.ctx, db::kSym.code, db::kSymSymptomTag, bg, run.lang);
  if (engine::table_seek(*sym.table, symptom_key(run, cat_id, symptom_id)) != ResultCode::kSuccess) {
    stop(kInconsistent);
  }
  std::string text(db::trim_right(engine::field_get_string(field(run.ctx, *sym.table, 3))));
  static_cast<void>(engine::index_close(sym.index));
  static_cast<void>(engine::table_close(sym.table));
  return text;
}

// The text of the cure's first restriction without trailing blanks, or nullopt when it has none.
std::optional<std::string> restriction_text(const SaveRun& run, std::string_view bg,
                                            std::string_view cure_id) {
  db::TaggedTable rst = db::open_table_tagged(run.ctx, db::kRst.code, db::kRstCureTag, bg, run.lang);
  std::optional<std::string> text;
  if (engine::table_seek(*rst.table, cure_id) == ResultCode::kSuccess) {
    text.emplace(db::trim_right(engine::field_get_string(field(run.ctx, *rst.table, 2))));
  }
  static_cast<void>(engine::index_close(rst.index));
  static_cast<void>(engine::table_close(rst.table));
  return text;
}

// The category and symptom of a cure's first link.
struct CureSymptom {
  std::string cat_id;
  std::string symptom_id;
};

// Saves the SCD links of the cure into LSCD, each with the category and symptom of the first
// link, and the identifier pairs of each link into LPRD. Returns the category and symptom of the
// first link; a cure without a link ends the program.
CureSymptom save_cure_links(const SaveRun& run, std::string_view bg, std::string_view cure_id,
                            std::size_t identifier_types) {
  db::TaggedTable scd = db::open_table_tagged(run.ctx, db::kScd.code, db::kScdCureTag, bg, run.lang);
  std::optional<CureSymptom> first;
  for (ResultCode r = engine::table_seek(*scd.table, cure_id);
       r == ResultCode::kSuccess && db::equal_after_trim(text_of(run.ctx, *scd.table, 4), cure_id);
       r = engine::table_skip(*scd.table, 1)) {
    const std::string product_id = text_of(run.ctx, *scd.table, 1);
    if (!first) first = CureSymptom{text_of(run.ctx, *scd.table, 2), text_of(run.ctx, *scd.table, 3)};
    save_local_product(run, bg, product_id, identifier_types);
    append_record(run.ctx, group_table(db::kLscd, bg),
                  {{1, product_id}, {2, first->cat_id}, {3, first->symptom_id}, {4, cure_id}});
  }
  if (!first) stop(kInconsistent);
  static_cast<void>(engine::index_close(scd.index));
  static_cast<void>(engine::table_close(scd.table));
  return *first;
}

// Saves the links, symptom, first restriction and identifiers of a local cure.
void save_cure(const SaveRun& run, std::string_view bg, std::string_view cure_id,
               std::size_t identifier_types) {
  const CureSymptom symptom = save_cure_links(run, bg, cure_id, identifier_types);
  const std::string description = symptom_text(run, bg, symptom.cat_id, symptom.symptom_id);
  append_record(run.ctx, group_table(db::kLsym, bg),
                {{1, symptom.symptom_id}, {2, symptom.cat_id}, {3, description}});

  if (const std::optional<std::string> restriction = restriction_text(run, bg, cure_id)) {
    append_record(run.ctx, group_table(db::kLrst, bg), {{1, cure_id}, {2, *restriction}});
  }
}

// Saves the links and identifiers of a local information.
void save_info(const SaveRun& run, std::string_view bg, std::string_view info_id,
               std::size_t identifier_types) {
  db::TaggedTable ind = db::open_table_tagged(run.ctx, db::kInd.code, db::kIndInfoTag, bg, run.lang);
  bool linked = false;
  for (ResultCode r = engine::table_seek(*ind.table, info_id);
       r == ResultCode::kSuccess && db::equal_after_trim(text_of(run.ctx, *ind.table, 2), info_id);
       r = engine::table_skip(*ind.table, 1)) {
    linked = true;
    const std::string product_id = text_of(run.ctx, *ind.table, 1);
    save_local_product(run, bg, product_id, identifier_types);
    append_record(run.ctx, group_table(db::kLind, bg), {{1, product_id}, {2, info_id}});
  }
  if (!linked) stop(kInconsistent);
  static_cast<void>(engine::index_close(ind.index));
  static_cast<void>(engine::table_close(ind.table));
}

using RecordSaver = void (*)(const SaveRun&, std::string_view, std::string_view, std::size_t);

// Walks the main table FAMILY of the group on its number tag from the first local number on; every
// record whose number is local goes into the local table LOCAL_FAMILY (number, memo text, change
// date and export mark as stored), and SAVE_RECORD saves what belongs to it. Source tables are
// opened writable, as in every pass that writes.
void save_local_records(const SaveRun& run, std::string_view bg, const db::TableFamily& family,
                        std::string_view number_tag, const db::TableFamily& local_family,
                        std::size_t identifier_types, RecordSaver save_record) {
  run.ctx.read_only_open = false;
  db::TaggedTable source = db::open_table_tagged(run.ctx, family.code, number_tag, bg, run.lang);
  engine::Table& table = *source.table;
  static_cast<void>(engine::table_seek(table, "900000"));  // positions on the first local key
  while (!engine::table_eof(table)) {
    const std::string number = text_of(run.ctx, table, 1);
    if (db::is_local_number(number)) {
      const std::string text(engine::field_get_memo(field(run.ctx, table, 2)));
      append_record(run.ctx, group_table(local_family, bg),
                    {{1, number}, {2, text}, {4, text_of(run.ctx, table, 4)}, {5, text_of(run.ctx, table, 5)}});
      save_record(run, bg, number, identifier_types);
    }
    static_cast<void>(engine::table_skip(table, 1));
    // A latched error leaves the table where it stands; end here rather than walk on forever.
    engine::error_exit_check(run.ctx);
  }
  static_cast<void>(engine::table_close_all(run.ctx));
  run.ctx.read_only_open = true;
}

// The number of identifier types of the group: the entries load_identifier_types gives.
std::size_t count_identifier_types(const SaveRun& run, std::string_view bg) {
  static_cast<void>(ui::ui_list_push());  // two lists saved at most here, far below the limit
  db::load_identifier_types(run.ctx, bg);
  const std::size_t count = ui::ui_list_count();
  ui::ui_list_pop();  // frees the type list with its data
  return count;
}

}  // namespace

void save_local_data(const SaveRun& run) {
  db::ConsoleProgress progress;
  constexpr std::string_view kCreatingLbgs = "Creating LBGS.DBF file";
  progress.write(kCreatingLbgs);
  if (dos::find_file(std::string(db::kLbgs.code) + ".DBF")) {
    // The local data of an earlier save is still there: the engine refuses to make LBGS.DBF anew,
    // and its error ends the run at the next exit check.
    copy_table_layout(run.ctx, db::kBgs.code, db::kLbgs.code);
  } else {
    remove_work_tables();
    create_local_tables(run, std::nullopt);
  }
  progress.erase(static_cast<int>(kCreatingLbgs.size()));

  progress.write(db::kGroupPassHeader);
  static_cast<void>(ui::ui_list_push());  // the first saved list: the limit is far off
  ui::ui_list_set_default_compare(ui::compare_null);
  static_cast<void>(list_product_groups(run));  // the widest description is of no use here

  constexpr std::string_view kCreatingTables = "Creating L_files";
  constexpr std::string_view kSavingCures = "Saving local cures";
  constexpr std::string_view kSavingInfos = "Saving local infos";
  std::vector<std::string> groups;
  for (ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
    const std::string bg = *entry->data_text();
    groups.push_back(bg);
    append_local_group(run, bg);
    const std::size_t identifier_types = count_identifier_types(run, bg);
    progress.group(bg);
    // The first two step texts are only stepped back over: the next one, as long, overwrites them.
    progress.write(kCreatingTables);
    create_local_tables(run, bg);
    progress.back(static_cast<int>(kCreatingTables.size()));
    progress.write(kSavingCures);
    save_local_cures(run, bg, identifier_types);
    progress.back(static_cast<int>(kSavingCures.size()));
    progress.write(kSavingInfos);
    save_local_infos(run, bg, identifier_types);
    progress.erase(static_cast<int>(kSavingInfos.size()));
  }
  ui::ui_list_pop();  // frees the group list with its codes

  // A write that failed after the last exit check must not end in the closing line.
  engine::error_exit_check(run.ctx);
  for (const std::string& bg : groups) {
    for (const LocalCopy& copy : kLocalCopies) put_in_place(db::table_name(copy.target, bg, ""), copy.memo);
  }
  put_in_place(db::kLbgs.code, false);
  progress.erase(static_cast<int>(db::kGroupPassHeader.size()));
  progress.write("Local data saved.\n");
}

void create_local_tables(const SaveRun& run, std::optional<std::string_view> bg) {
  if (!bg) {
    copy_table_layout(run.ctx, db::kBgs.code, work_name(db::kLbgs.code));
    return;
  }
  for (const LocalCopy& copy : kLocalCopies) {
    copy_table_layout(run.ctx, db::table_name(copy.source, *bg, run.lang), group_table(copy.target, *bg));
  }
}

void append_local_group(const SaveRun& run, std::string_view bg) {
  run.ctx.read_only_open = false;
  append_record(run.ctx, work_name(db::kLbgs.code), {{db::kBgsCodeField, bg}});
  run.ctx.read_only_open = true;
}

void save_local_cures(const SaveRun& run, std::string_view bg, std::size_t identifier_types) {
  save_local_records(run, bg, db::kCur, db::kCurNumberTag, db::kLcur, identifier_types, save_cure);
}

void save_local_infos(const SaveRun& run, std::string_view bg, std::size_t identifier_types) {
  save_local_records(run, bg, db::kInf, db::kInfNumberTag, db::kLinf, identifier_types, save_info);
}

void save_local_product(const SaveRun& run, std::string_view bg, std::string_view identifier,
                        std::size_t identifier_types) {
  LocalAppender lprd(run.ctx, group_table(db::kLprd, bg));
  if (identifier_types == 1) {
    lprd.append({{1, identifier}});
    return;
  }
  db::TaggedTable prdid = db::open_table_tagged(run.ctx, db::kPrdid.code, db::kPrdidPrimaryTag, bg, "");
  bool listed = false;
  for (ResultCode r = engine::table_seek(*prdid.table, identifier);
       r == ResultCode::kSuccess && db::equal_after_trim(text_of(run.ctx, *prdid.table, 1), identifier);
       r = engine::table_skip(*prdid.table, 1)) {
    listed = true;
    lprd.append({{1, identifier}, {2, text_of(run.ctx, *prdid.table, 2)}});
  }
  if (!listed) {
    engine::Tag* secondary = engine::tag_find(*prdid.table, db::table_name(db::kPrdidSecondaryTag, bg, ""));
    engine::error_exit_check(run.ctx);
    static_cast<void>(engine::tag_select(*prdid.table, secondary));
    if (engine::table_seek(*prdid.table, identifier) == ResultCode::kSuccess) {
      listed = true;
      lprd.append({{1, text_of(run.ctx, *prdid.table, 1)}, {2, identifier}});
    }
  }
  static_cast<void>(engine::index_close(prdid.index));
  static_cast<void>(engine::table_close(prdid.table));
  if (!listed) {
    stop("Product_id " + std::string(identifier) + " at BG " + std::string(bg) +
         " not listed within PRDID file!\n");
  }
}

std::size_t list_product_groups(const SaveRun& run) {
  engine::Table& bgs = open_checked(run.ctx, "bgs");
  std::size_t widest = 0;
  for (ResultCode r = engine::table_top(bgs); r == ResultCode::kSuccess && !engine::table_eof(bgs);
       r = engine::table_skip(bgs, 1)) {
    std::string code(db::trim_right(engine::field_get_memo(field(run.ctx, bgs, db::kBgsCodeField))));
    const std::string_view description =
        db::trim_right(engine::field_get_string(field(run.ctx, bgs, db::kBgsDescriptionField)));
    widest = std::max(widest, description.size());
    ui::ui_list_append(description, std::move(code));
  }
  static_cast<void>(engine::table_close(&bgs));
  ui::ui_list_sort(ui::compare_text);
  return widest;
}

}  // namespace stashwick
