// The engine's side of the index compatibility test (index_compat_check.py): writes, in the
// current directory, tables whose index files have been created and then changed (appends, key
// changes, deletions, a pack), and for every tag BASE.TAG.ours.txt: the tag's entries in our walk
// order, one "key recno" line each, the key bytes at full length.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"

namespace {

using engine::FieldInfo;
using engine::ResultCode;
using engine::Table;
using engine::TagDefinition;

// Builds three tables from one seeded random sequence, indexes each one once its first rows are
// in, then goes on changing it so that the index has to follow. At the end every tag is walked
// from first to last into a text file of its own. main holds the table definitions and passes one
// generator through all of them, so a draw added or moved anywhere changes all the data after it.
// The first failure is reported on stderr and ends the run with exit code 1.
TagDefinition tag(const char* name, const char* expression, int16_t duplicates = 0) {
  TagDefinition definition;
  definition.name = name;
  definition.key_expression = expression;
  definition.duplicates = duplicates;
  return definition;
}

struct CompatTable {
  const char* name;
  std::vector<FieldInfo> fields;
  std::vector<TagDefinition> tags;
  int rows;
};

// A field text from a small set, so that keys repeat; some blank, some with CP437 letters.
std::string random_text(std::mt19937& random, const FieldInfo& field) {
  // One draw chooses the kind of text, and the limits are cumulative: 0-2 blank, 3-5 a CP437
  // letter, 6-8 lower case, the rest ordinary. Date fields leave after the blank test, so they
  // hold a blank or a date and nothing else.
  const auto pick = random() % 100;
  if (pick < 3) return "";
  // Adding 0 to 27 stays within one month, so the digits always form a real date.
  if (field.type == 'D') return std::to_string(20200101 + random() % 28);
  // The literal is split because a hex escape swallows every hex digit after it, and B and C are
  // hex digits.
  if (pick < 6) return "\x8e" "BC-" + std::to_string(random() % 9);
  if (pick < 9) return "lower-" + std::to_string(random() % 9);
  // A field narrower than four gets one digit: CAT_ID, three wide, takes CA0 to CA8.
  return field.name.substr(0, 2) + std::to_string(random() % (field.length < 4 ? 9 : 300));
}

bool fail(const char* what) {
  std::fprintf(stderr, "index_compat_tool: %s failed\n", what);
  return false;
}

bool assign_random(Table& table, const CompatTable& table_def, std::mt19937& random, int field) {
  // Fields count from 0 in the definition and from 1 in the engine.
  return !is_error(engine::field_assign_string(*engine::field_by_number(table, field + 1),
                                               random_text(random, table_def.fields[field])));
}

bool write_table(engine::EngineContext& ctx, const CompatTable& table_def, std::mt19937& random) {
  Table* table = engine::table_create(ctx, table_def.name, table_def.fields);
  if (table == nullptr || is_error(engine::record_append_start(*table, 0))) return fail("create");
  const auto append = [&] {
    if (is_error(engine::record_blank(*table))) return false;
    for (std::size_t f = 0; f < table_def.fields.size(); ++f) {
      if (!assign_random(*table, table_def, random, static_cast<int>(f))) return false;
    }
    return !is_error(engine::record_append(*table));
  };
  for (int i = 0; i < table_def.rows; ++i) {
    if (!append()) return fail("append");
  }
  engine::Index* index = engine::index_create(*table, "", table_def.tags);
  if (index == nullptr) return fail("index_create");
  // Changes after the build: appends, key changes and deletions, then a pack and more changes.
  for (int round = 0; round < 2; ++round) {
    // For 4000 rows each round makes 1000 appends and 1333 changes, of which every seventh, 191 in
    // all, also deletes its record.
    for (int i = 0; i < table_def.rows / 4; ++i) {
      if (!append()) return fail("append");
    }
    for (int i = 0; i < table_def.rows / 3; ++i) {
      // The number is a distance from the top, so 0 means the first record; the count is read
      // afresh because appends and the pack alter it.
      const long recno = static_cast<long>(random() % engine::record_count(*table));
      if (is_error(engine::table_top(*table)) || is_error(engine::table_skip(*table, recno)) ||
          !assign_random(*table, table_def, random, static_cast<int>(random() % table_def.fields.size()))) {
        return fail("change");
      }
      if (i % 7 == 0 && is_error(engine::record_delete(*table))) return fail("delete");
    }
    // Packing after the first round only lets the second round change a table that has already
    // been packed.
    if (round == 0 && is_error(engine::table_pack(*table))) return fail("pack");
  }
  if (is_error(engine::table_skip(*table, 0))) return fail("write back");
  for (const auto& each : index->tags()) {
    // Binary mode keeps each line end a single byte and passes the key bytes through unchanged.
    std::ofstream out(std::string(table_def.name) + "." + std::string(each->name()) + ".ours.txt",
                      std::ios::binary);
    engine::detail::TagEntry entry;
    // The entry just read is both the place to go on from and the object that receives the next
    // one.
    for (ResultCode r = each->first(entry); r == ResultCode::kSuccess;
         r = each->next(entry, entry)) {
      out << entry.key << ' ' << entry.recno << '\n';
    }
  }
  return engine::table_close(table) == ResultCode::kSuccess || fail("close");
}

}  // namespace

int main() {
  const std::vector<CompatTable> tables = {
      {"SCDTVEN",
       {{"PRODUCT_ID", 'C', 20, 0}, {"CAT_ID", 'C', 3, 0}, {"SYMPTOM_ID", 'C', 4, 0},
        {"CURE_ID", 'C', 6, 0}, {"SC_SPARE", 'C', 1, 0}, {"SC_REF", 'C', 20, 0}},
       {tag("SPSTVEN", "PRODUCT_ID + CAT_ID + SYMPTOM_ID"), tag("SCSTVEN", "CAT_ID + SYMPTOM_ID"),
        tag("SPCTVEN", "PRODUCT_ID + CURE_ID"), tag("SCITVEN", "CURE_ID")},
       4000},
      {"PRDIDTV",
       {{"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}},
       {tag("PRPUTV", "P_PRD_ID", engine::kDuplicatesLeftOut), tag("PRPTV", "P_PRD_ID"),
        tag("PRSTV", "S_PRD_ID"), tag("PRPSTV", "P_PRD_ID + S_PRD_ID")},
       3000},
      {"PICTVEN",
       {{"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}, {"P_CLASS", 'C', 1, 0},
        {"S_CLASS", 'C', 1, 0}, {"P_DATE", 'D', 8, 0}, {"S_DATE", 'D', 8, 0}},
       {tag("ICPTVEN", "P_PRD_ID"), tag("ICUTVEN", "P_PRD_ID", engine::kDuplicatesLeftOut),
        tag("CPSTVEN", "P_PRD_ID + S_PRD_ID"), tag("DATTVEN", "P_CLASS + P_DATE")},
       1500},
  };
  engine::EngineContext ctx;
  engine::engine_init(ctx);
  ctx.auto_index_open = false;
  // The standard fixes the output of mt19937 for a given seed, and plain remainders are used on
  // it, so each run draws the same values.
  std::mt19937 random(31);
  for (const CompatTable& table_def : tables) {
    if (!write_table(ctx, table_def, random)) return 1;
  }
  return 0;
}
