#include "database/missing_indexes.h"

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "database/writer_lock.h"
#include "platform/dos/file_attributes.h"
#include "platform/dos/file_names.h"

namespace db {
namespace {

// SIGINT, SIGTERM and SIGHUP held back for the lifetime of the object; one that came meanwhile
// takes effect when it ends.
class InterruptsHeld {
 public:
  InterruptsHeld() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal_number);
    sigprocmask(SIG_BLOCK, &interrupts, &previous_);
  }
  ~InterruptsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Opens the table NAME for writing, whatever the context's setting; null on failure (latched).
engine::Table* open_for_writing(engine::EngineContext& ctx, std::string_view name) {
  const bool read_only = ctx.read_only_open;
  ctx.read_only_open = false;
  engine::Table* table = engine::table_open(ctx, name);
  ctx.read_only_open = read_only;
  return table;
}

// The base names of the index files of the current directory that are marked as being written
// and may be made current: a file or table kept read-only is read as it stands.
std::vector<std::string> marked_index_files() {
  std::vector<std::string> names;
  for (std::string& file : dos::find_all("*.MDX")) {
    file.resize(file.size() - 4);
    const bool read_only = dos::is_read_only(file + ".MDX") || dos::is_read_only(file + ".DBF");
    if (!read_only && engine::index_marked_being_written(file)) names.push_back(std::move(file));
  }
  return names;
}

// Creates the index file of one table under the table's own name. A table that cannot be opened
// gets none; the engine has shown the error and keeps it latched, so later opens fail at once.
// The engine builds index files only for tables opened for writing, so the table is opened so
// for this one step; it is only read, and closing it unchanged writes nothing back.
//
// The file is made under a temporary name and renamed into place; what a killed run left under
// that name is removed first. The signals that end the program wait until the file is made, so
// an interrupt ends the run between two files and leaves nothing half made.
// True when the file was made.
bool create_index_file(engine::EngineContext& ctx, const IndexedFamily& indexed, std::string_view bg,
                       std::string_view lang) {
  const std::string name = table_name(indexed.family, bg, lang);
  const std::vector<engine::TagDefinition> tags = tag_definitions(indexed, bg, lang);
  engine::Table* table = open_for_writing(ctx, name);
  if (table == nullptr) return false;
  bool made = false;
  {
    const InterruptsHeld held;
    const std::string temporary = name + ".MDX.tmp";
    if (!dos::remove_any_case(temporary)) {
      // The notice before has no line feed: the message gets a line of its own.
      std::printf("\nCan not remove %s (%s)\n", temporary.c_str(), std::strerror(errno));
    } else if (engine::Index* index = engine::index_create(*table, name, tags)) {
      made = engine::index_close(index) == engine::ResultCode::kSuccess;
    }
  }
  static_cast<void>(engine::table_close(table));  // a failure stays latched in the context
  return made;
}

}  // namespace

bool index_file_exists(std::string_view name) {
  const auto file_name = dos::find_file(std::string(name) + ".mdx");
  if (!file_name) return false;
  std::FILE* file = std::fopen(file_name->c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool make_marked_indexes_current(engine::EngineContext& ctx) {
  bool current = true;
  for (const std::string& name : marked_index_files()) {
    // Opening the file for writing builds it anew from the table; the table is only read, and
    // closing it unchanged writes nothing back.
    engine::Table* table = open_for_writing(ctx, name);
    engine::Index* index = table == nullptr ? nullptr : engine::index_open(*table, name);
    if (index == nullptr || engine::index_close(index) != engine::ResultCode::kSuccess) current = false;
    if (table != nullptr) static_cast<void>(engine::table_close(table));  // a failure stays latched
  }
  return current && engine::error_code(ctx) == engine::ResultCode::kSuccess;
}

bool rebuild_missing_indexes(engine::EngineContext& ctx, std::string_view lang) {
  if (index_file_exists(table_name(kCategoryIndex.family, {}, lang))) return true;

  engine::Table* groups = engine::table_open(ctx, table_name(kBgs, {}, {}));
  if (groups == nullptr) return false;
  bool complete = true;
  engine::Field* code_field = engine::field_by_number(*groups, kBgsCodeField);
  if (code_field != nullptr) {
    for (engine::ResultCode at = engine::table_top(*groups);
         at == engine::ResultCode::kSuccess && !engine::table_eof(*groups);
         at = engine::table_skip(*groups, 1)) {
      // The code outlives the field buffer: the table stays put while the group is processed,
      // but a copy keeps that independent of the engine.
      const std::string bg(trim_right(engine::field_get_string(*code_field)));
      for (const IndexedFamily& indexed : kGroupIndexes) {
        if (!index_file_exists(table_name(indexed.family, bg, lang)) &&
            !create_index_file(ctx, indexed, bg, lang)) {
          complete = false;
        }
      }
    }
  }
  if (code_field == nullptr) complete = false;
  static_cast<void>(engine::table_close(groups));
  // The category index file says that nothing is left to make, so it comes last and only when
  // every other file was made: a run that stopped before it leaves the rest to the next run.
  return complete && engine::error_code(ctx) == engine::ResultCode::kSuccess &&
         create_index_file(ctx, kCategoryIndex, {}, lang);
}

bool db_start_making_indexes(engine::EngineContext& ctx, std::string_view lang) {
  db_start(ctx);
  // Browsing needs no lock: it is taken only when there are index files to make or to repair.
  const bool nothing_to_make = index_file_exists(table_name(kCategoryIndex.family, {}, lang));
  const bool nothing_to_repair = marked_index_files().empty();
  const WriterLock lock = nothing_to_make && nothing_to_repair ? WriterLock() : WriterLock::take();
  // Marked files under another program's lock are that writer's work in progress: left alone.
  if (lock.refused() && !nothing_to_make) {
    std::printf("%s\n", lock.message().c_str());
    return false;
  }
  std::fputs("Verifying/Making indexes; please wait ...", stdout);
  std::fflush(stdout);
  // With the lock held no writer runs: a mark left now is a killed writer's. Errors stay latched.
  if (!nothing_to_repair && !lock.refused()) static_cast<void>(make_marked_indexes_current(ctx));
  if (!nothing_to_make) static_cast<void>(rebuild_missing_indexes(ctx, lang));
  return true;
}

}  // namespace db
