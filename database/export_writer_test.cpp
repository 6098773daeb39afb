/*
 * Runs the export writer on table files in a temporary directory and compares the complete result.
 * write_group lays down the tables of one group, run_export exports cures and then informations
 * into a new file and returns its bytes, the console text and the stop, and export_marks reads a
 * table back to show which marks were blanked. Expected text is composed with plain line feeds and
 * goes through dos_text before the comparison. Each test makes its TempDatabaseDir before it
 * writes a table.
 */
#include "database/export_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/testing/group_tables.h"

namespace db {
namespace {

using fixture::Row;

// This form of the name only appears in the writer's messages; kExportFile is the path that is
// opened and read back.
constexpr std::string_view kExportName = "A:EXP_EN.000";
constexpr char kExportFile[] = "EXP_EN.000";

// The file as DOS text mode writes TEXT: every line feed as CR LF.
std::string dos_text(std::string_view text) {
  std::string on_disk;
  for (char c : text) {
    // A blank line therefore takes four bytes at the end of a label: "\n\n" becomes CR LF CR LF.
    if (c == '\n') on_disk += '\r';
    on_disk += c;
  }
  return on_disk;
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode leaves the CR bytes as they are on disk. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A group TV of language EN with the tables the export reads. Identifiers with two types come
// from PRDID.
struct GroupRows {
  // Each list defaults to empty, so a test names only the tables it fills. Designated initialisers
  // must follow this declaration order, and the values in a row must follow the field order noted
  // beside each list.
  std::vector<Row> links{};         // SCD: PRODUCT_ID, CAT_ID, SYMPTOM_ID, CURE_ID
  std::vector<Row> cures{};         // CUR: CURE_ID, DESCR, CLASS, CHANGE_DAT, EXP_STATUS
  std::vector<Row> symptoms{};      // SYM: SYMPTOM_ID, CAT_ID, DESCR
  std::vector<Row> restrictions{};  // RST: CURE_ID, DESCR
  std::vector<Row> pairs{};         // PRDID: P_PRD_ID, S_PRD_ID
  std::vector<Row> info_links{};    // IND: PRODUCT_ID, INFO_ID
  std::vector<Row> infos{};         // INF: INFO_ID, DESCR, IN_CLASS, CHANGE_DAT, EXP_STATUS
};

// Writes all seven tables, also those without rows: the writer opens its tables whether or not
// they hold anything, and a missing one would end the program instead of failing one test.
void write_group(const GroupRows& rows) {
  fixture::write_family_table(kScd, "TV", "EN", rows.links);
  fixture::write_family_table(kCur, "TV", "EN", rows.cures);
  fixture::write_family_table(kSym, "TV", "EN", rows.symptoms);
  fixture::write_family_table(kRst, "TV", "EN", rows.restrictions);
  fixture::write_family_table(kPrdid, "TV", "EN", rows.pairs);
  fixture::write_family_table(kInd, "TV", "EN", rows.info_links);
  fixture::write_family_table(kInf, "TV", "EN", rows.infos);
}

// One export of group TV into EXP_EN.000: the file's bytes, the console output and how it ended.
struct ExportRun {
  std::string file;
  std::string console;
  ExportStop stop;
};

ExportRun run_export(int id_type_count) {
  engine::EngineContext ctx;
  db_start(ctx);
  // The mark test exports twice in one directory and expects the second file to be empty, so
  // create has to start the file anew rather than append.
  std::optional<dos::TextFile> file = dos::TextFile::create(kExportFile);
  EXPECT_TRUE(file.has_value());
  // entry_on_drive stays null, so finish_entry writes each entry and skips none as already on the
  // drive.
  const ExportFile out{*file, std::string(kExportName)};
  ExportRun run;
  testing::internal::CaptureStdout();
  run.stop = export_cures(ctx, out, "TV", "EN", id_type_count);
  // A stop in the cures ends the run, so the informations are not exported after it and the first
  // status is kept.
  if (!run.stop) run.stop = export_infos(ctx, out, "TV", "EN", id_type_count);
  run.console = testing::internal::GetCapturedStdout();
  static_cast<void>(file->close());
  // After a stop the export functions return with their tables still open; they are closed here so
  // that export_marks can read the tables afterwards.
  static_cast<void>(db_close_all(ctx));
  run.file = read_file(kExportFile);
  return run;
}

// Returns the EXP_STATUS of each row in table order, not export order. It is row[4] because rows
// count from 0, while the writer's kExportField counts from 1; the position is the same in CUR and
// INF. A blanked mark comes back as an empty string.
std::vector<std::string> export_marks(const db::TableFamily& family) {
  std::vector<std::string> marks;
  for (const Row& row : fixture::read_table(table_name(family, "TV", "EN")))
    marks.push_back(row[4]);
  return marks;
}

// The cure entry the export writes, line by line.
struct CureEntry {
  // fault_area must be given in its stored width, "B  " for category B, because the writer puts
  // the category out untrimmed. The symptom and restriction are trimmed there and are given
  // without padding.
  std::string number{}, status{}, chassis{}, restriction{}, type_numbers{}, fault_area{}, symptom{},
      text{};
};

std::string cure_entry(const CureEntry& e) {
  // An empty value also drops the blank after the colon: CHASSIS alone gives "CHASSIS :", with 123
  // it gives "CHASSIS : 123".
  auto labelled = [](std::string_view head, const std::string& value) {
    return std::string(head) + (value.empty() ? " :\n\n" : " : " + value + "\n\n");
  };
  return "LOCAL CURE NUMBER : " + e.number + "\n\nSTATUS : " + e.status + "\n\n" +
         labelled("CHASSIS", e.chassis) + labelled("RESTRICTIONS", e.restriction) +
         labelled("TYPENUMBER(S)", e.type_numbers) + "FAULT AREA : " + e.fault_area +
         "\n\nREFERENCE NUMBER : TV-\n\nINFORMATION TYPE : 1\n\nSYMPTOM :\n" + e.symptom +
         "\n\nCURE :\n" + e.text + "\nINFORMATION END\n\n";
}

// The percent signs in the memo and symptom texts show that record text is never used as a format
// string, where 7%s would be replaced. The information has no link row and is still exported with
// an empty label, whereas a cure without one stops the run.
TEST(ExportWriterTest, OneIdentifierTypeEntryByteForByte) {
  fixture::TempDatabaseDir dir;
  write_group({
      .links = {{"X1", "A", "9001", "900001"},
                {"Y2", "A", "9001", "900001"},
                {"Z3", "A", "9001", "900001"},
                {"X1", "A", "9001", "900001"}},
      .cures = {{"900001", "Replace the fuse.\nCheck at 100% load.", "", "20240309", "A"}},
      .symptoms = {{"9001", "A", "No picture, 50% brightness"}},
      .restrictions = {{"900001", "Only sets made before 2020"}},
      .infos = {{"900011", "Menu code 7%s opens the service menu.", "", "20240309", "A"}},
  });
  // With a count of 1 all identifiers go under TYPENUMBER(S), and label_lines does not look at
  // PRDID at all.
  const ExportRun run = run_export(1);
  EXPECT_EQ(run.console, "");
  EXPECT_FALSE(run.stop.has_value());
  // The last link row comes first; a repeated identifier is listed again.
  EXPECT_EQ(run.file, dos_text("LOCAL CURE NUMBER : 900001\n\n"
                               "STATUS : Added\n\n"
                               "CHASSIS :\n\n"
                               "RESTRICTIONS : Only sets made before 2020\n\n"
                               "TYPENUMBER(S) : X1, Z3, Y2, X1\n\n"
                               "FAULT AREA : A  \n\n"
                               "REFERENCE NUMBER : TV-\n\n"
                               "INFORMATION TYPE : 1\n\n"
                               "SYMPTOM :\n"
                               "No picture, 50% brightness\n\n"
                               "CURE :\n"
                               "Replace the fuse.\n"
                               "Check at 100% load.\n"
                               "INFORMATION END\n\n"
                               "LOCAL INFO NUMBER : 900011\n\n"
                               "STATUS : Added\n\n"
                               "CHASSIS :\n\n"
                               "RESTRICTIONS :\n\n"
                               "TYPENUMBER(S) :\n\n"
                               "REFERENCE NUMBER : TV-\n\n"
                               "INFORMATION TYPE : 2\n\n"
                               "INFORMATION :\n"
                               "Menu code 7%s opens the service menu.\n"
                               "INFORMATION END\n\n"));
}

// The rows are deliberately not in mark order. The writer seeks one letter at a time, so both "A"
// cures come first, 900002 before 800001 as in the table, then E, C, R and S; the informations
// follow in the order A, C, E.
TEST(ExportWriterTest, MarksComeInTheirOrderAndAreBlankedOnce) {
  fixture::TempDatabaseDir dir;
  std::vector<Row> links{};
  for (const char* number :
       {"900001", "900002", "900003", "900004", "900005", "800001", "900006"}) {
    // Each cure needs a link to a symptom that exists, or the run would stop at the first one
    // lacking it. Category B and symptom 0012 form the key "B  0012".
    links.push_back({"X1", "B", "0012", number});
  }
  write_group({
      .links = links,
      .cures = {{"900001", "c1", "", "", "C"},
                {"900002", "c2", "", "", "A"},
                {"900003", "c3", "", "", "E"},
                {"900004", "c4", "", "", "S"},
                {"900005", "c5", "", "", "R"},
                {"800001", "central", "", "", "A"},
                {"900006", "c6", "", "", "X"}},
      .symptoms = {{"0012", "B", "Hum"}},
      .info_links = {{"X1", "900011"}, {"X1", "900012"}, {"X1", "900013"}},
      .infos = {{"900011", "i1", "", "", "E"},
                {"900012", "i2", "", "", "A"},
                {"900013", "i3", "", "", "C"}},
  });
  const ExportRun first = run_export(1);
  ASSERT_FALSE(first.stop.has_value());
  std::vector<std::string> numbers;
  // The search also hits "REFERENCE NUMBER : TV-", so the six bytes before each hit decide: " CURE
  // " and " INFO " are kept, "RENCE " is not. The first hit lies inside "LOCAL CURE NUMBER", which
  // leaves room for stepping back six bytes.
  for (std::size_t at = first.file.find("NUMBER : 9"); at != std::string::npos;
       at = first.file.find("NUMBER : ", at + 1)) {
    const std::size_t value = at + std::string_view("NUMBER : ").size();
    if (first.file.compare(at - 6, 6, " CURE ") == 0 ||
        first.file.compare(at - 6, 6, " INFO ") == 0) {
      numbers.push_back(first.file.substr(value, 6));
    }
  }
  // A central cure with a mark goes with the local ones; an unknown letter is left alone.
  EXPECT_EQ(numbers, (std::vector<std::string>{"900002", "800001", "900003", "900001", "900005",
                                               "900004", "900012", "900013", "900011"}));
  EXPECT_EQ(export_marks(kCur), (std::vector<std::string>{"", "", "", "", "", "", "X"}));
  EXPECT_EQ(export_marks(kInf), (std::vector<std::string>{"", "", ""}));

  // A restriction edited and then deleted: the status says so and the restriction is empty.
  EXPECT_NE(first.file.find(dos_text(cure_entry({.number = "900005",
                                                 .status = "Restriction edited",
                                                 .type_numbers = "X1",
                                                 .fault_area = "B  ",
                                                 .symptom = "Hum",
                                                 .text = "c5"}))),
            std::string::npos);
  EXPECT_NE(first.file.find(dos_text("STATUS : Symptom edited\n\n")), std::string::npos);

  // The first run blanked all the marks the writer seeks, so the second finds nothing to export,
  // even though 900006 still carries its X.
  const ExportRun second = run_export(1);
  EXPECT_FALSE(second.stop.has_value());
  EXPECT_EQ(second.file, "");
}

// In the last case the rows S1 and 123 give the list "123, S1", since each new identifier goes in
// front. 123 is primary, so both stand under CHASSIS, although S1 alone would go under
// TYPENUMBER(S).
TEST(ExportWriterTest, TwoIdentifierTypesLabelByTheKindOfTheFirstIdentifier) {
  struct Case {
    const char* name;
    std::vector<Row> links;
    std::string chassis;
    std::string type_numbers;
  };
  const Case cases[] = {
      {"primary", {{"123", "A", "0001", "900001"}}, "123", ""},
      {"secondary", {{"S1", "A", "0001", "900001"}}, "", "S1"},
      // "12" begins the primary "123" but is itself a secondary identifier.
      {"secondary that begins a primary", {{"12", "A", "0001", "900001"}}, "", "12"},
      // The list is in reverse row order: its first identifier decides for all.
      {"last row decides",
       {{"S1", "A", "0001", "900001"}, {"123", "A", "0001", "900001"}},
       "123, S1",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop, so that each case starts without the tables and export file of the one
    // before.
    fixture::TempDatabaseDir dir;
    write_group({.links = c.links,
                 .cures = {{"900001", "Text", "", "", "E"}},
                 .symptoms = {{"0001", "A", "Dead"}},
                 .pairs = {{"123", "S1"}, {"123", "12"}}});
    const ExportRun run = run_export(2);
    ASSERT_FALSE(run.stop.has_value());
    EXPECT_EQ(run.file, dos_text(cure_entry({.number = "900001",
                                             .status = "Edited",
                                             .chassis = c.chassis,
                                             .type_numbers = c.type_numbers,
                                             .fault_area = "A  ",
                                             .symptom = "Dead",
                                             .text = "Text"})));
  }
}

// The lookup trims the identifier and pads it to 20 characters, so the bare and the padded 123
// give the same key. The padded 12 has a blank where the stored key has a 3, and is therefore not
// found as its beginning.
TEST(ExportWriterTest, IdentifierKindComparesTheWholeIdentifier) {
  struct Case {
    const char* identifier;
    int kind;
  };
  const Case cases[] = {
      {"123", kPrimaryIdentifier},  {"123                 ", kPrimaryIdentifier},
      {"12", kSecondaryIdentifier}, {"1234", kSecondaryIdentifier},
      {"S1", kSecondaryIdentifier},
  };
  fixture::TempDatabaseDir dir;
  fixture::write_family_table(kPrdid, "TV", "", std::vector<Row>{{"123", "S1"}, {"123", "12"}});
  engine::EngineContext ctx;
  db_start(ctx);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(identifier_kind(ctx, "TV", c.identifier), c.kind);
  }
  // identifier_kind closes PRDID again on each call, so repeated lookups on one context leave
  // nothing behind that would spoil the closing.
  EXPECT_EQ(db_close_all(ctx), 0);
}

// Both cases stop inside write_cure_entry before finish_entry, the only place that blanks a mark.
// The lines collected so far still reach the file, so it ends in an incomplete entry while the
// record stays marked for a later export.
TEST(ExportWriterTest, AnEntryThatCannotBeCompletedStopsTheRunAndKeepsItsMark) {
  struct Case {
    const char* name;
    GroupRows rows;
    std::string file;
    std::string console;
  };
  // Both entries share this beginning: without a restriction row the label stays empty, and with
  // one identifier type so does CHASSIS. The first case then fails at the link lookup, the second
  // only at the symptom, after the fault area and reference lines.
  const std::string head =
      "LOCAL CURE NUMBER : 900001\n\nSTATUS : Added\n\nCHASSIS :\n\nRESTRICTIONS :\n\n";
  const Case cases[] = {
      {"cure without link",
       {.cures = {{"900001", "Text", "", "", "A"}}},
       head + "TYPENUMBER(S) :\n\n",
       "Cure_id 900001 not found in SCDTVEN"},
      {"symptom missing",
       {.links = {{"X1", "A", "9001", "900001"}}, .cures = {{"900001", "Text", "", "", "A"}}},
       head + "TYPENUMBER(S) : X1\n\nFAULT AREA : A  \n\nREFERENCE NUMBER : TV-\n\n"
              "INFORMATION TYPE : 1\n\nSYMPTOM :\n",
       "Seekval A  9001 not found in SYMTVEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    write_group(c.rows);
    const ExportRun run = run_export(1);
    EXPECT_EQ(run.stop, std::optional<int>(1));
    EXPECT_EQ(run.console, c.console);
    EXPECT_EQ(run.file, dos_text(c.file));
    EXPECT_EQ(export_marks(kCur), std::vector<std::string>{"A"});
  }
}

TEST(ExportWriterTest, AFailedWriteKeepsTheMark) {
  fixture::TempDatabaseDir dir;
  write_group({.links = {{"X1", "A", "0001", "900001"}},
               .cures = {{"900001", "Text", "", "", "A"}},
               .symptoms = {{"0001", "A", "Dead"}}});
  // On Linux /dev/full can be opened, but writes to it fail for lack of space. The link puts it
  // under the export file's name, so the failure comes from the write and not from create.
  std::filesystem::create_symlink("/dev/full", kExportFile);
  // The steps of run_export are repeated here without reading the file back, because /dev/full
  // delivers zero bytes without end and read_file would not return.
  engine::EngineContext ctx;
  db_start(ctx);
  std::optional<dos::TextFile> file = dos::TextFile::create(kExportFile);
  ASSERT_TRUE(file.has_value());
  testing::internal::CaptureStdout();
  const ExportStop stop = export_cures(ctx, {*file, std::string(kExportName)}, "TV", "EN", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can not write Export File A:EXP_EN.000\n");
  EXPECT_EQ(stop, std::optional<int>(1));
  static_cast<void>(db_close_all(ctx));
  // The write is tried before blank_mark, so a failed one leaves the A in place and the cure can
  // be exported again.
  EXPECT_EQ(export_marks(kCur), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace db
