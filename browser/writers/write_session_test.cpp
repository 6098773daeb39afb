// Every writer takes the database's writer lock: while another program writes, none of them
// changes a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

#include "browser/writers/change_log.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/local_symptoms.h"
#include "browser/writers/restrictions.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/testing/writer_test_support.h"
#include "database/testing/reference_layout.h"
#include "database/writer_lock.h"

namespace vantor::testing {
namespace {

class WriteSessionTest : public WriterTest {};

// Every file of the directory with its bytes.
std::map<std::string, std::string> directory_bytes() {
  // Keyed by file name, two snapshots compare equal whatever order the directory iterator yields
  // its entries in. The current directory is read, so the tables under test have to lie there.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

TEST_F(WriteSessionTest, NoWriterChangesATableWhileAnotherProgramWrites) {
  selection.id_type_count = 2;
  // Rows that give the refused calls something to change: symptom 0002 has no link, so
  // delete_unused_symptom would remove it, and cure 900001 has its one link under P1, so
  // unhook_record would take away that link and the cure with it.
  write_group({
      {"PRDID", {{"P1", "S1"}}},
      {"SYM", {{"0001", "A", "Noise"}, {"0002", "A", "Hum"}}},
      {"CUR", {{"900001", "cure", "", "", " "}}},
      {"INF", {{"900001", "info", "", "", " "}}},
      {"RST", {{"900001", "restriction"}}},
      {"SCD", {{"P1", "A", "0001", "900001"}}},
      {"IND", {{"P1", "900001"}}},
      {"PIC", {{"P1", "S1"}}},
  });
  fixture::write_table("BGS", fixture::kBgsFields, std::vector<fixture::Row>{{"Television", "TV"}});
  const std::string p1 = padded("P1");
  // The calls are wrapped in functions so that none runs before the lock is held. The calls that
  // return a new number must return nullopt when they are refused.
  const std::pair<const char*, std::function<void()>> writers[] = {
      {"add_product_identifier", [&] { add_product_identifier(w(), kGroup, padded("P9"), std::nullopt); }},
      {"hook_cure", [&] { hook_cure(w(), kGroup, kLanguage, padded("P9"), std::nullopt, "A  ", "0001", "900001"); }},
      {"hook_info", [&] { hook_info(w(), kGroup, kLanguage, padded("P9"), std::nullopt, "900001"); }},
      {"delete_cure_or_info", [&] { delete_cure_or_info(w(), RecordKind::kCure, kGroup, kLanguage, "900001"); }},
      {"delete_restriction", [&] { delete_restriction(w(), kGroup, kLanguage, "900001"); }},
      {"delete_unused_symptom", [&] { delete_unused_symptom(w(), kGroup, kLanguage, "A  ", "0002"); }},
      {"unhook_record", [&] { unhook_record(w(), RecordKind::kCure, kGroup, kLanguage, p1, std::nullopt, "900001"); }},
      {"add_local_cure",
       [&] { EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, p1, std::nullopt, "A  ", "0001", "t"), std::nullopt); }},
      {"add_local_info", [&] { EXPECT_EQ(add_local_info(w(), kGroup, kLanguage, p1, std::nullopt, "t"), std::nullopt); }},
      {"edit_cure_info_text", [&] { edit_cure_info_text(w(), RecordKind::kInfo, kGroup, kLanguage, "900001", "t"); }},
      {"add_restriction", [&] { add_restriction(w(), kGroup, kLanguage, "900001", "t"); }},
      {"edit_restriction", [&] { edit_restriction(w(), kGroup, kLanguage, "900001", "t"); }},
      {"add_local_symptom", [&] { EXPECT_EQ(add_local_symptom(w(), kGroup, kLanguage, "A  ", "t"), std::nullopt); }},
      {"edit_symptom_text", [&] { edit_symptom_text(w(), kGroup, kLanguage, "A  ", "0001", "t"); }},
      {"merge_symptoms", [&] { merge_symptoms(w(), kGroup, kLanguage, "A  ", "0001", "0002"); }},
  };
  // Taken before the lock, so the comparisons below also require that holding the lock adds no
  // file to the directory and changes none.
  const std::map<std::string, std::string> before = directory_bytes();
  {
    // This same process holds the lock in place of another program, so a writer's own attempt has
    // to fail even against a holder inside its process. The end of the block releases it.
    const db::WriterLock other_program = db::WriterLock::take();
    // Without the lock the calls below would really write, and their failures would say nothing
    // about refusal.
    ASSERT_TRUE(other_program.held());
    for (const auto& [name, write] : writers) {
      SCOPED_TRACE(name);
      // Cleared for each writer, so that the exact comparison below demands one message from this
      // call alone.
      reporter_.library_messages.clear();
      write();
      EXPECT_EQ(reporter_.library_messages, std::vector<int>{kDatabaseLockedMessage});
      EXPECT_TRUE(reporter_.boxes.empty());
      // Compared inside EXPECT_TRUE, which keeps a failure from printing the bytes of whole
      // tables.
      EXPECT_TRUE(directory_bytes() == before);
    }
  }
  // Once the other program has ended, a writer writes.
  add_product_identifier(w(), kGroup, padded("P9"), std::nullopt);
  // The seeded pair P1/S1 and the new P9 make two rows.
  EXPECT_EQ(rows(db::kPrdid).size(), 2u);
}

}  // namespace
}  // namespace vantor::testing
