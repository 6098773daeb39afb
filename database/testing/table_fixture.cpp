/*
 * Writes and reads whole tables through the engine for tests, and alters an index file's bytes to
 * imitate an interrupted writer. Each table operation has a FixtureEngine of its own, so no engine
 * state passes from one call to the next. Engine failures latch in the context, and check turns
 * them into exceptions carrying the first reported text.
 */
#include "database/testing/table_fixture.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace fixture {
namespace {

// Keeps the first error report so that it can go into the exception; the fixture never waits for
// a key and writes nothing to the terminal.
class CapturingReporter final : public engine::ErrorReporter {
 public:
  void report(engine::ResultCode code, std::string_view message, std::string_view context) override {
    // Later reports are often consequences of the first, so the first is the one kept.
    if (!text.empty()) return;
    text = "engine error " + std::to_string(static_cast<int>(code)) + " " + std::string(message) +
           " (" + std::string(context) + ")";
  }
  std::string text;
};

// An engine context of the fixture's own, freed on every way out.
class FixtureEngine {
 public:
  FixtureEngine() {
    engine::engine_init(ctx_);
    ctx_.auto_index_open = false;
    ctx_.reporter = &reporter_;
  }
  ~FixtureEngine() { engine::engine_free(ctx_); }
  // The context holds a pointer to the reporter inside the same object, so a copy would point into
  // the original.
  FixtureEngine(const FixtureEngine&) = delete;
  FixtureEngine& operator=(const FixtureEngine&) = delete;

  engine::EngineContext& ctx() { return ctx_; }

  // Throws when the engine has latched an error.
  void check(std::string_view what) {
    if (engine::error_code(ctx_) == engine::ResultCode::kSuccess) return;
    throw std::runtime_error("fixture: " + std::string(what) + ": " + reporter_.text);
  }

 private:
  CapturingReporter reporter_;
  engine::EngineContext ctx_;
};

// The check comes before the dereference, so a failed open throws. The table belongs to the
// engine's context and must not be used after eng is gone.
engine::Table& open_table(FixtureEngine& eng, std::string_view name) {
  engine::Table* table = engine::table_open(eng.ctx(), name);
  eng.check("open " + std::string(name));
  return *table;
}

std::string trim_trailing_blanks(std::string_view text) {
  // A text of blanks only has no last non-blank character and becomes empty; "M-1  " becomes
  // "M-1".
  std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace

void write_table(std::string_view name, std::span<const engine::FieldInfo> fields,
                 std::span<const Row> rows, std::span<const engine::TagDefinition> tags) {
  FixtureEngine eng;
  const std::string what = "write " + std::string(name);
  engine::Table* table = engine::table_create(eng.ctx(), name, fields);
  eng.check(what);
  static_cast<void>(engine::record_append_start(*table, 0));  // failures latch; checked below
  for (const Row& row : rows) {
    if (row.size() > fields.size()) {
      throw std::runtime_error("fixture: " + what + ": a row has more texts than the table fields");
    }
    static_cast<void>(engine::record_blank(*table));
    // Texts go to fields by position, and engine field numbers start at 1. A row shorter than the
    // field list leaves the remaining fields as record_blank set them.
    for (std::size_t i = 0; i < row.size(); ++i) {
      engine::Field* field = engine::field_by_number(*table, static_cast<int>(i + 1));
      eng.check(what);
      static_cast<void>(fields[i].type == 'M' ? engine::field_assign_memo(*field, row[i])
                                              : engine::field_assign_string(*field, row[i]));
    }
    static_cast<void>(engine::record_append(*table));
    eng.check(what);
  }
  // The index is created after the last append, so its tags are built from all the rows.
  if (!tags.empty()) {
    static_cast<void>(engine::index_create(*table, name, tags));
    eng.check(what + ".MDX");
  }
  // Closed explicitly, since a failure in the engine's cleanup in the destructor would go
  // unreported.
  if (engine::table_close_all(eng.ctx()) != 0) {
    throw std::runtime_error("fixture: " + what + ": closing failed");
  }
  eng.check(what);
}

std::vector<Row> read_table(std::string_view name, Texts texts) {
  FixtureEngine eng;
  engine::Table& table = open_table(eng, name);
  const std::vector<engine::FieldInfo> fields = engine::field_info_list(table);
  std::vector<Row> rows;
  // An error ends this loop just as the end of the table does; the check after it tells the two
  // apart, so a partial result is never returned.
  for (auto r = engine::table_top(table); r == engine::ResultCode::kSuccess && !engine::table_eof(table);
       r = engine::table_skip(table, 1)) {
    Row row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      engine::Field* field = engine::field_by_number(table, static_cast<int>(i + 1));
      eng.check("read " + std::string(name));
      std::string_view text = fields[i].type == 'M' ? engine::field_get_memo(*field)
                                                    : engine::field_get_string(*field);
      row.push_back(texts == Texts::kTrimmed ? trim_trailing_blanks(text) : std::string(text));
    }
    rows.push_back(std::move(row));
  }
  eng.check("read " + std::string(name));
  return rows;
}

std::vector<engine::FieldInfo> read_field_list(std::string_view name) {
  FixtureEngine eng;
  return engine::field_info_list(open_table(eng, name));
}

void leave_index_being_written(std::string_view name) {
  // The header's upkeep mark holds its state byte at 52; the tag table starts at 544 with 32 bytes
  // an entry, each opening with the page of the tag's header, whose first 4 bytes are its root.
  constexpr std::size_t kStateByte = 52;
  constexpr std::size_t kTagTable = 544;
  constexpr std::size_t kTagEntry = 32;
  constexpr std::size_t kPage = 512;
  const std::string file = std::string(name) + ".MDX";
  std::string bytes = dos::testing::read_file(file);
  const auto u32_at = [&](std::size_t offset) {
    uint32_t value = 0;
    // Assembles a little-endian number: bytes 02 01 00 00 give 258. The cast to unsigned char
    // prevents sign extension, and at() throws when the file is too short.
    for (std::size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<unsigned char>(bytes.at(offset + i))} << (8 * i);
    return value;
  };
  // Tag entries hold page numbers, so page 4 means byte offset 2048. The file needs at least two
  // tags, because the second supplies the wrong root.
  const std::size_t first_header = u32_at(kTagTable) * kPage;
  const std::size_t second_header = u32_at(kTagTable + kTagEntry) * kPage;
  // The first tag now leads to the second tag's root, so its entries are no longer its own.
  bytes.replace(first_header, 4, bytes.substr(second_header, 4));
  bytes.at(kStateByte) = 'W';
  dos::testing::write_file(file, bytes);
}

// Gives the eight digits a D field stores: 10 January 2025 becomes "20250110".
std::string date_text(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

std::string date_text_from_today(int days) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, hence the two corrections.
  const std::chrono::year_month_day today{std::chrono::year{local.tm_year + 1900},
                                          std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                          std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  // Adding on a day count carries over month and year ends: one day after 20250131 is 20250201.
  // Negative values go back.
  return date_text(std::chrono::sys_days{today} + std::chrono::days{days});
}

}  // namespace fixture
