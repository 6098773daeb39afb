/*
 * Gives the fuzz targets their working directory, input file, context and read loop. A target
 * enters the directory first, since the input is written and the table opened by relative names,
 * then starts a context and reads what it opened.
 */
#include "platform/engine/fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine::fuzz {

namespace fs = std::filesystem;

void enter_work_directory(std::initializer_list<const char*> reference_files) {
  // Later calls return at once and ignore their list, so all inputs of a process share one
  // directory.
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::string pattern = (fs::temp_directory_path() / "engine-fuzz.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  for (const char* file : reference_files) {
    const fs::path from = fs::path(SHARED_DIR) / "testdata" / file;
    fs::copy_file(from, fs::path(pattern) / from.filename(), fs::copy_options::overwrite_existing);
    // copy_file carries the source's mode over, so a copy of a read-only file would be read-only
    // too.
    fs::permissions(fs::path(pattern) / from.filename(), fs::perms::owner_write,
                    fs::perm_options::add);
  }
  fs::current_path(pattern);
}

void write_file(const std::string& name, const uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The settings follow engine_init because it resets them. The reporter is kept by address and must
// outlive the context.
void start_context(EngineContext& ctx, SilentReporter& reporter) {
  engine_init(ctx);
  ctx.auto_index_open = false;
  ctx.read_only_open = true;
  ctx.reporter = &reporter;
}

void read_every_record(Table& table) {
  const std::vector<FieldInfo> fields = field_info_list(table);
  for (ResultCode r = table_top(table); r == ResultCode::kSuccess; r = table_skip(table, 1)) {
    for (int n = 1; n <= static_cast<int>(fields.size()); ++n) {
      Field* field = field_by_number(table, n);
      if (field == nullptr) return;
      static_cast<void>(field_get_string(*field));
      static_cast<void>(field_get_memo(*field));
    }
    static_cast<void>(record_deleted(table));
  }
}

}  // namespace engine::fuzz
