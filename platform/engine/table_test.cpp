/*
 * Exercises the table layer on real files: creating, opening, walking, changing, packing and
 * closing, and the way errors latch. A typical test enters a temporary directory, builds its input
 * with make_table, then acts through a context of its own and compares result codes, positions and
 * file bytes. An error stays latched in its context, so loops over failing cases start a fresh
 * context for each case. Expected sizes follow one layout: 32 header bytes, 32 per field, a
 * terminator, records that begin with a deletion flag, and an end mark.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/detail/coding.h"
#include "platform/engine/detail/table.h"
#include "platform/engine/engine.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

using testing::read_bytes;
using testing::ScopedTempDir;
using testing::TestContext;
using testing::write_bytes;

// A record of these fields takes 27 bytes: the deletion flag and 6 + 10 + 1 + 8 + 1. The memo
// field is what gives a table of this list its .DBT file.
const std::vector<FieldInfo> kCureFields = {
    {"CURE_ID", 'C', 6, 0},    {"DESCR", 'M', 10, 0},    {"CLASS", 'C', 1, 0},
    {"CHANGE_DAT", 'D', 8, 0}, {"EXP_STATUS", 'C', 1, 0},
};
// Gives a header of 32 + 2 * 32 + 1 = 97 bytes and records of 1 + 20 + 20 = 41 bytes. Byte offsets
// and sizes in the tests below rest on these lengths, so changing the list means recalculating
// them.
const std::vector<FieldInfo> kPairFields = {{"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}};

// Creates the table and appends one record per row (texts in field order; memo fields get memo
// texts), then closes it.
void make_table(std::string_view name, const std::vector<FieldInfo>& fields,
                const std::vector<std::vector<std::string>>& rows) {
  // The ASSERT macros leave the function with a plain return, so the helper has to return void. A
  // failure here ends only the helper: the calling test is marked as failed but runs on.
  TestContext t;
  Table* table = table_create(t.ctx, name, fields);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
  for (const auto& row : rows) {
    ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
    // A row may be shorter than the field list; the fields left over keep the blanks that
    // record_blank put there. Field numbers start at 1 while the row and the list are indexed from
    // 0.
    for (std::size_t i = 0; i < row.size(); ++i) {
      Field* field = field_by_number(*table, static_cast<int>(i + 1));
      ASSERT_NE(field, nullptr);
      ASSERT_EQ(fields[i].type == 'M' ? field_assign_memo(*field, row[i])
                                      : field_assign_string(*field, row[i]),
                ResultCode::kSuccess);
    }
    ASSERT_EQ(record_append(*table), ResultCode::kSuccess);
  }
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  ASSERT_TRUE(t.reporter.reports.empty());
}

// One positioning step of a table walk: to the top, to the bottom, or N records on.
enum class Move { kTop, kBottom, kSkip };
// The count n matters only for kSkip. The step tables below still fill it in for the other two
// moves, with 0.
ResultCode move(Table& table, Move how, long n) {
  return how == Move::kTop      ? table_top(table)
         : how == Move::kBottom ? table_bottom(table)
                                : table_skip(table, n);
}

// Every record of an open table from the top, as "flag|field|field..." with stored texts.
std::vector<std::string> dump(Table& table) {
  std::vector<std::string> out;
  // Any code other than kSuccess ends the walk, so an error cuts the list short just as the end of
  // the table does. Deleted records are listed too, marked by the flag. Afterwards the table
  // stands where the walk stopped, not where the caller had left it.
  for (ResultCode rc = table_top(table); rc == ResultCode::kSuccess; rc = table_skip(table, 1)) {
    std::string line = record_deleted(table) ? "*" : " ";
    for (int n = 1; n <= static_cast<int>(field_info_list(table).size()); ++n) {
      Field* field = field_by_number(table, n);
      line += "|";
      line += field_info(*field).type == 'M' ? field_get_memo(*field) : field_get_string(*field);
    }
    out.push_back(line);
  }
  return out;
}

// Reads the table through a new context, so the rows show what has reached the disk and not what
// another open table still holds in its buffer. Some tests call it while they have the same table
// open for exactly that reason.
std::vector<std::string> dump_file(std::string_view name) {
  TestContext t;
  Table* table = table_open(t.ctx, name);
  // One row of plain text stands for a failed open, which keeps it apart from an empty table,
  // whose list has no rows.
  if (!table) return {"not opened"};
  std::vector<std::string> rows = dump(*table);
  static_cast<void>(table_close(table));
  return rows;
}

TEST(TableCreate, WritesHeaderDescriptorsAndEndMark) {
  ScopedTempDir dir;
  make_table("pairs", kPairFields, {});
  const std::string bytes = read_bytes("PAIRS.DBF");
  // The 98 bytes are the fixed header, two descriptors, the terminator and the end mark. The size
  // is asserted first because the checks below index into the string.
  ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 1 + 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x03);
  EXPECT_EQ(detail::decode_u32(&bytes[4]), 0u);
  EXPECT_EQ(detail::decode_u16(&bytes[8]), 97);
  EXPECT_EQ(detail::decode_u16(&bytes[10]), 41);
  EXPECT_EQ(bytes[28], 0) << "no production index announced";
  // The explicit length of 11 keeps the trailing zero bytes in the expected text; without it the
  // string would end at the first of them. The whole name slot is compared, padding included.
  EXPECT_EQ(bytes.substr(32, 11), std::string("P_PRD_ID\0\0\0", 11));
  EXPECT_EQ(bytes[32 + 11], 'C');
  EXPECT_EQ(bytes[32 + 16], 20);
  EXPECT_EQ(bytes.substr(64, 8), "S_PRD_ID");
  // The terminator sits right behind the second descriptor, at 32 + 2 * 32 = 96. With no records
  // the end mark follows at once, at 97.
  EXPECT_EQ(bytes[96], 0x0D);
  EXPECT_EQ(bytes[97], 0x1A);
  EXPECT_FALSE(std::filesystem::exists("PAIRS.DBT"));
}

TEST(TableCreate, AMemoFieldGivesVersion8BAndADbaseIvMemoFile) {
  ScopedTempDir dir;
  make_table("curtven", kCureFields, {});
  const std::string table = read_bytes("CURTVEN.DBF");
  EXPECT_EQ(static_cast<unsigned char>(table[0]), 0x8B);
  // Five descriptors give a header of 193 bytes, and the record length on the next line comes to
  // 27. The memo field counts with its 10 bytes in the table, not with the length of its text.
  EXPECT_EQ(detail::decode_u16(&table[8]), 32 + 5 * 32 + 1);
  EXPECT_EQ(detail::decode_u16(&table[10]), 1 + 6 + 10 + 1 + 8 + 1);
  const std::string memo = read_bytes("CURTVEN.DBT");
  // A memo file without texts is just its header block of 512 bytes. Block numbers count from the
  // start of the file, so the first free block stored at offset 0 is 1.
  ASSERT_EQ(memo.size(), 512u);
  EXPECT_EQ(detail::decode_u32(&memo[0]), 1u);
  EXPECT_EQ(memo.substr(8, 8), std::string("CURTVEN\0", 8));
  EXPECT_EQ(memo.substr(18, 4), std::string("\x02\x01\x00\x02", 4));
}

// Feeds the list read from one open table straight into table_create, so field_info_list has to
// return a definition that creation accepts unchanged. The list covers six field types and
// includes 18 decimals in a field of 20.
TEST(TableCreate, CopiesAFieldListExactly) {
  ScopedTempDir dir;
  const std::vector<FieldInfo> fields = {{"NAME", 'C', 30, 0},  {"PRICE", 'N', 10, 2},
                                         {"RATE", 'F', 20, 18}, {"DAY", 'D', 8, 0},
                                         {"DONE", 'L', 1, 0},   {"NOTE", 'M', 10, 0}};
  make_table("SOURCE", fields, {});
  TestContext t;
  Table* source = table_open(t.ctx, "SOURCE");
  ASSERT_NE(source, nullptr);
  const std::vector<FieldInfo> list = field_info_list(*source);
  Table* copy = table_create(t.ctx, "LCOPY", list);
  ASSERT_NE(copy, nullptr);
  const std::vector<FieldInfo> copied = field_info_list(*copy);
  ASSERT_EQ(copied.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_EQ(copied[i].name, fields[i].name);
    EXPECT_EQ(copied[i].type, fields[i].type);
    EXPECT_EQ(copied[i].length, fields[i].length);
    EXPECT_EQ(copied[i].decimals, fields[i].decimals);
  }
  // Closes source and copy together; a result of 0 means that no error occurred.
  EXPECT_EQ(table_close_all(t.ctx), 0);
  EXPECT_TRUE(std::filesystem::exists("LCOPY.DBT"));
}

TEST(TableCreate, RefusesAnExistingFileWhateverItsCase) {
  ScopedTempDir dir;
  write_bytes("lbgs.dbf", "keep me");
  TestContext t;
  EXPECT_EQ(table_create(t.ctx, "LBGS", kPairFields), nullptr);
  EXPECT_EQ(error_code(t.ctx), ResultCode::kCreatingFile);
  EXPECT_EQ(read_bytes("lbgs.dbf"), "keep me");
  EXPECT_FALSE(std::filesystem::exists("LBGS.DBF"));
}

// Each list breaks a rule, and the refusal has to come before a file is made. The last list is
// built from fields of 254 bytes to break the limit on the whole record: 16 * 254 + 1 for the
// deletion flag is 4065, over 4000, while 15 such fields would give only 3811. The pair "A" and
// "a" shows that names are compared without regard to case.
TEST(TableCreate, RefusesFieldListsNoTableCanHold) {
  struct Case {
    const char* what;
    std::vector<FieldInfo> fields;
  } const cases[] = {
      {"no field", {}},
      {"name of 11 characters", {{"ABCDEFGHIJK", 'C', 1, 0}}},
      {"empty name", {{"", 'C', 1, 0}}},
      {"name with a blank", {{"A B", 'C', 1, 0}}},
      {"same name twice", {{"A", 'C', 1, 0}, {"a", 'C', 2, 0}}},
      {"unknown type", {{"A", 'X', 1, 0}}},
      {"date of 10", {{"A", 'D', 10, 0}}},
      {"character of 255", {{"A", 'C', 255, 0}}},
      {"record over 4000 bytes",
       {{"A", 'C', 254, 0}, {"B", 'C', 254, 0}, {"C", 'C', 254, 0}, {"D", 'C', 254, 0},
        {"E", 'C', 254, 0}, {"F", 'C', 254, 0}, {"G", 'C', 254, 0}, {"H", 'C', 254, 0},
        {"I", 'C', 254, 0}, {"J", 'C', 254, 0}, {"K", 'C', 254, 0}, {"L", 'C', 254, 0},
        {"M", 'C', 254, 0}, {"N", 'C', 254, 0}, {"O", 'C', 254, 0}, {"P", 'C', 254, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    TestContext t;
    EXPECT_EQ(table_create(t.ctx, "T", c.fields), nullptr);
    EXPECT_EQ(error_code(t.ctx), ResultCode::kFieldDefinition);
    EXPECT_FALSE(std::filesystem::exists("T.DBF"));
  }
}

TEST(TableNames, RefusesNamesThatAreNoPlainFileNames) {
  // The last name is built with an explicit length so that the zero byte inside it survives. As a
  // plain literal it would shrink to "BG", an ordinary name.
  const std::string names[] = {"", "../BGS", "sub/BGS", "sub\\BGS", ".BGS", "..",
                               std::string("BG\0S", 4)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ScopedTempDir dir;
    // With the directory in place, "sub/BGS" is a path that could really be created. The refusal
    // must therefore come from the form of the name and not from a missing directory.
    std::filesystem::create_directory("sub");
    TestContext t;
    EXPECT_EQ(table_open(t.ctx, name), nullptr);
    EXPECT_EQ(error_code(t.ctx), ResultCode::kOpeningFile);
    // The failed open has latched its error in the first context, where the create would merely
    // return that same code. A second context shows that table_create refuses the name by itself.
    TestContext c;
    EXPECT_EQ(table_create(c.ctx, name, kPairFields), nullptr);
    EXPECT_EQ(error_code(c.ctx), ResultCode::kOpeningFile);
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
    // The directory made above is the single entry expected, so neither call may have left a file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// Both the stored file name and the requested name vary in case, and the request may carry the
// extension or leave it out. The file is made as BGS.DBF and then renamed, so the contents are the
// same in each case.
TEST(TableOpen, FindsTheFileWhateverTheCaseOfNameAndExtension) {
  struct Case {
    const char* file;
    const char* name;
  } const cases[] = {{"BGS.DBF", "bgs"}, {"bgs.dbf", "BGS"}, {"Bgs.Dbf", "bGS"},
                     {"BGS.DBF", "BGS.DBF"}, {"bgs.dbf", "bgs.dbf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedTempDir dir;
    make_table("BGS", kPairFields, {{"group"}});
    std::filesystem::rename("BGS.DBF", c.file);
    TestContext t;
    Table* table = table_open(t.ctx, c.name);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(record_count(*table), 1);
    // "group" has 5 characters and the field 20, so the stored text comes back with 15 blanks
    // behind it.
    EXPECT_EQ(field_get_string(*field_by_number(*table, 1)), "group               ");
  }
}

// The first name has no table at all, the second has a table whose memo file was removed. Both
// must fail with the same code, and the one report has to name the table that was asked for.
TEST(TableOpen, AMissingTableOrMemoFileIsTheOpeningFileError) {
  ScopedTempDir dir;
  make_table("CUR", kCureFields, {});
  std::filesystem::remove("CUR.DBT");
  for (const char* name : {"NOSUCH", "CUR"}) {
    SCOPED_TRACE(name);
    TestContext t;
    EXPECT_EQ(table_open(t.ctx, name), nullptr);
    EXPECT_EQ(error_code(t.ctx), ResultCode::kOpeningFile);
    ASSERT_EQ(t.reporter.reports.size(), 1u);
    EXPECT_EQ(t.reporter.reports[0].message, "Opening File");
    EXPECT_NE(t.reporter.reports[0].context.find(std::string(name)), std::string::npos);
  }
}

// Covers how texts meet field widths: "TV-1" is padded to 8, "A-VERY-LONG-ID" is cut to
// "A-VERY-L", and an empty text leaves blanks. The fields P_LOCAL and EXTRA are never assigned and
// must come out blank.
TEST(RecordAppend, StoresASeriesWithBlankUnassignedFieldsAndCutOrPaddedTexts) {
  ScopedTempDir dir;
  TestContext t;
  Table* table = table_create(t.ctx, "PIC", {{{"P_PRD_ID", 'C', 8, 0}, {"P_DATE", 'D', 8, 0},
                                              {"P_LOCAL", 'C', 1, 0}, {"EXTRA", 'C', 3, 0}}});
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
  struct Row {
    const char* id;
    const char* date;
  } const rows[] = {{"TV-1", "20240309"}, {"A-VERY-LONG-ID", ""}, {"", "20000101"}};
  for (const Row& row : rows) {
    // Without this call before each row, a field could keep what the previous record held. Here
    // P_LOCAL and EXTRA depend on it, as they get no text of their own.
    ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "p_prd_id"), row.id), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_name(*table, "P_Date"), row.date), ResultCode::kSuccess);
    ASSERT_EQ(record_append(*table), ResultCode::kSuccess);
    // An append leaves the table standing on the new record, which is the last one, so its number
    // equals the count.
    EXPECT_EQ(record_number(*table), record_count(*table));
  }
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  EXPECT_EQ(dump_file("PIC"), (std::vector<std::string>{" |TV-1    |20240309| |   ",
                                                        " |A-VERY-L|        | |   ",
                                                        " |        |20000101| |   "}));
  // A record takes 1 + 8 + 8 + 1 + 3 = 21 bytes, so the file has 161 + 63 + 1 = 225. The end mark
  // counts once: a later append may not leave the earlier mark between the records.
  EXPECT_EQ(read_bytes("PIC.DBF").size(), 32u + 4 * 32 + 1 + 3 * 21 + 1);
  EXPECT_EQ(read_bytes("PIC.DBF").back(), '\x1A');
}

TEST(FieldAssign, AChangedRecordIsWrittenWhenTheTableMovesOnOrCloses) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"A"}, {"B"}, {"C"}});
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  ASSERT_EQ(table_skip(*table, 1), ResultCode::kSuccess);
  ASSERT_EQ(field_assign_string(*field_by_number(*table, 2), "second"), ResultCode::kSuccess);
  // The assigned text is readable at once, before anything has been written, because fields are
  // read from the current record's buffer.
  EXPECT_EQ(field_get_string(*field_by_number(*table, 2)), "second              ");
  ASSERT_EQ(table_skip(*table, 1), ResultCode::kSuccess);  // writes record 2
  // The table is still open here. The second context can see the new text only because the skip
  // has put it on disk.
  EXPECT_EQ(dump_file("P")[1], " |B                   |second              ");
  ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), "third"), ResultCode::kSuccess);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);  // writes record 3
  EXPECT_EQ(dump_file("P")[2], " |third               |                    ");
}

TEST(TableSkip, MovesInRecordOrderAndStopsAtBothEnds) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"1"}, {"2"}, {"3"}});
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(record_number(*table), 1) << "an open stands on the first record";
  // The steps run in sequence, each starting where the one before left the table. The end counts
  // as a position behind the last record: from there -1 gives record 3. Going too far back stops
  // on record 1 with bof set, while going too far on gives record number 0. The two extreme counts
  // catch arithmetic that overflows, such as adding LONG_MAX to record 1 or negating LONG_MIN.
  struct Step {
    const char* what;
    Move move;
    long n;
    ResultCode result;
    long recno;
    bool eof;
    bool bof;
  } const steps[] = {
      {"top", Move::kTop, 0, ResultCode::kSuccess, 1, false, false},
      {"next", Move::kSkip, 1, ResultCode::kSuccess, 2, false, false},
      {"two on", Move::kSkip, 2, ResultCode::kEof, 0, true, false},
      {"past the end stays", Move::kSkip, 1, ResultCode::kEof, 0, true, false},
      {"back from the end", Move::kSkip, -1, ResultCode::kSuccess, 3, false, false},
      {"before the start", Move::kSkip, -5, ResultCode::kBof, 1, false, true},
      {"on again", Move::kSkip, 1, ResultCode::kSuccess, 2, false, false},
      {"bottom", Move::kBottom, 0, ResultCode::kSuccess, 3, false, false},
      {"stay", Move::kSkip, 0, ResultCode::kSuccess, 3, false, false},
      {"the farthest back", Move::kSkip, LONG_MIN, ResultCode::kBof, 1, false, true},
      {"the farthest on", Move::kSkip, LONG_MAX, ResultCode::kEof, 0, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const ResultCode rc = move(*table, s.move, s.n);
    EXPECT_EQ(rc, s.result);
    EXPECT_EQ(record_number(*table), s.recno);
    EXPECT_EQ(table_eof(*table), s.eof);
    EXPECT_EQ(table_bof(*table), s.bof);
  }
  // The last step left the table at its end, so this skip stays there and the field read below
  // finds the blank record.
  ASSERT_EQ(table_skip(*table, 5), ResultCode::kEof);
  EXPECT_EQ(field_get_string(*field_by_number(*table, 1)), std::string(20, ' '))
      << "fields read blank at the end of file";
  // Seeking needs a selected tag. The code for its absence is returned like kEof and kBof and does
  // not latch, so the context is still without an error after all these moves.
  EXPECT_EQ(table_seek(*table, "1"), ResultCode::kNoTag);
  EXPECT_EQ(error_code(t.ctx), ResultCode::kSuccess) << "positions never latch";
}

// With no record to stand on, the end wins over the start: even a skip backwards gives kEof and
// not kBof.
TEST(TableSkip, AnEmptyTableIsAtItsEnd) {
  ScopedTempDir dir;
  make_table("E", kPairFields, {});
  TestContext t;
  Table* table = table_open(t.ctx, "E");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table_eof(*table));
  EXPECT_EQ(table_top(*table), ResultCode::kEof);
  EXPECT_EQ(table_bottom(*table), ResultCode::kEof);
  EXPECT_EQ(table_skip(*table, -1), ResultCode::kEof);
  EXPECT_EQ(table_skip(*table, 1), ResultCode::kEof);
}

TEST(TablePack, RemovesDeletedRecordsThatStayVisibleUntilThen) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  // Top is record 1, so skipping recno - 1 lands on the wanted record. This works for 4 and 5 only
  // because the records deleted earlier are still counted and walked over until the pack.
  for (const long recno : {2, 4, 5}) {
    ASSERT_EQ(table_top(*table), ResultCode::kSuccess);
    ASSERT_EQ(table_skip(*table, recno - 1), ResultCode::kSuccess);
    ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
    EXPECT_TRUE(record_deleted(*table));
  }
  EXPECT_EQ(record_count(*table), 5);
  // The dump leaves the table at its end, so the record number of 1 after the pack shows that
  // packing moves to the first record left.
  const std::vector<std::string> before = dump(*table);
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(before[1].substr(0, 3), "*|2");
  ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
  EXPECT_EQ(record_count(*table), 2);
  EXPECT_EQ(record_number(*table), 1);
  EXPECT_EQ(dump(*table), (std::vector<std::string>{" |1                   |                    ",
                                                    " |3                   |                    "}));
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  // Two records of 41 bytes remain, giving 97 + 82 + 1 = 180 bytes. The file itself must shrink,
  // not just the count in its header.
  EXPECT_EQ(read_bytes("P.DBF").size(), 97u + 2 * 41 + 1);
  EXPECT_EQ(dump_file("P").size(), 2u);
  EXPECT_FALSE(std::filesystem::exists("P.DBF.NEW"));
}

TEST(TablePack, KeepsMemoTextsOfTheRecordsLeft) {
  ScopedTempDir dir;
  make_table("C", kCureFields, {{"000001", "first"}, {"000002", "second"}, {"000003", "third"}});
  TestContext t;
  Table* table = table_open(t.ctx, "C");
  // An open stands on the first record, so this deletes "000001" without a move. The two records
  // behind it change their numbers in the pack but must still lead to their own memo texts.
  ASSERT_EQ(record_delete(*table), ResultCode::kSuccess);
  ASSERT_EQ(table_pack(*table), ResultCode::kSuccess);
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  const std::vector<std::string> rows = dump_file("C");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 15), " |000002|second");
  EXPECT_EQ(rows[1].substr(0, 14), " |000003|third");
}

TEST(ReadOnlyOpen, RefusesEveryChangeAndLeavesTheFileAlone) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"1"}, {"2"}});
  const std::string before = read_bytes("P.DBF");
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    ResultCode (*change)(Table&);
  } const cases[] = {
      {"assign", [](Table& t) { return field_assign_string(*field_by_number(t, 1), "x"); }},
      {"delete", [](Table& t) { return record_delete(t); }},
      {"append start", [](Table& t) { return record_append_start(t, 0); }},
      {"append", [](Table& t) { return record_append(t); }},
      {"pack", [](Table& t) { return table_pack(t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestContext t;
    // The flag has to be set before the open, since it is the open that takes it into account.
    t.ctx.read_only_open = true;
    Table* table = table_open(t.ctx, "P");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(c.change(*table), ResultCode::kReadOnly);
    EXPECT_EQ(error_code(t.ctx), ResultCode::kReadOnly);
    // The refused changes must leave nothing pending either: the bytes are compared after the
    // close, which would write a changed record.
    EXPECT_EQ(table_close_all(t.ctx), 0);
    EXPECT_EQ(read_bytes("P.DBF"), before);
  }
}

TEST(Latching, AfterAnErrorEveryMoveAndChangeReturnsItAtOnce) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"1"}, {"2"}});
  {
    // This context builds the index and is destroyed with the block, before the bytes of both
    // files are taken for comparison.
    TestContext t;
    const TagDefinition tags[] = {{"PRP", "P_PRD_ID", "", kDuplicatesKept, 0}};
    ASSERT_NE(index_create(*table_open(t.ctx, "P"), "P", tags), nullptr);
  }
  const std::string before = read_bytes("P.DBF");
  const std::string index_before = read_bytes("P.MDX");
  struct Case {
    const char* what;
    ResultCode (*call)(EngineContext&, Table&);
  } const cases[] = {
      {"top", [](EngineContext&, Table& t) { return table_top(t); }},
      {"bottom", [](EngineContext&, Table& t) { return table_bottom(t); }},
      {"skip", [](EngineContext&, Table& t) { return table_skip(t, 1); }},
      {"seek", [](EngineContext&, Table& t) { return table_seek(t, "1"); }},
      {"append start", [](EngineContext&, Table& t) { return record_append_start(t, 0); }},
      {"blank", [](EngineContext&, Table& t) { return record_blank(t); }},
      {"append", [](EngineContext&, Table& t) { return record_append(t); }},
      {"assign", [](EngineContext&, Table& t) { return field_assign_string(*field_by_number(t, 1), "x"); }},
      {"memo", [](EngineContext&, Table& t) { return field_assign_memo(*field_by_number(t, 1), "x"); }},
      {"delete", [](EngineContext&, Table& t) { return record_delete(t); }},
      {"pack", [](EngineContext&, Table& t) { return table_pack(t); }},
      {"rebuild", [](EngineContext&, Table& t) { return index_rebuild(*t.indexes().front()); }},
      {"open", [](EngineContext& ctx, Table&) {
         // An open returns a pointer and not a code, so the latched code is read to fit the common
         // signature. The create case does the same.
         return table_open(ctx, "P") ? ResultCode::kSuccess : error_code(ctx); }},
      {"create", [](EngineContext& ctx, Table&) {
         return table_create(ctx, "NEW", kPairFields) ? ResultCode::kSuccess : error_code(ctx); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestContext t;
    Table* table = table_open(t.ctx, "P");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(index_open(*table, ""), nullptr);
    // With a tag selected, the seek has an order to work in. Otherwise its refusal could come from
    // the missing tag and not from the latched error.
    ASSERT_EQ(tag_select(*table, tag_find(*table, "PRP")), ResultCode::kSuccess);
    // This failed open is what latches kOpeningFile. The latch belongs to the context, so it also
    // stops calls on table P, which was opened without trouble.
    ASSERT_EQ(table_open(t.ctx, "MISSING"), nullptr);
    // The latched code has to come back before a call looks at its own arguments or state. The
    // append, for one, is made here with no append started.
    EXPECT_EQ(c.call(t.ctx, *table), ResultCode::kOpeningFile);
    EXPECT_EQ(record_number(*table), 1) << "the position stays";
    EXPECT_EQ(t.reporter.reports.size(), 1u) << "shown once";
    EXPECT_EQ(table_close_all(t.ctx), 0);
    EXPECT_EQ(read_bytes("P.DBF"), before);
    EXPECT_EQ(read_bytes("P.MDX"), index_before);
    EXPECT_FALSE(std::filesystem::exists("NEW.DBF"));
  }
}

TEST(Latching, TheFirstErrorStaysAndIsShownOnce) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"1"}});
  TestContext t;
  t.ctx.read_only_open = true;
  Table* table = table_open(t.ctx, "P");
  // Looking up an unknown name latches an error although the call itself only returns null.
  ASSERT_EQ(field_by_name(*table, "NOSUCH"), nullptr);
  // Two reasons to refuse meet here: the table is open read-only and the name error is latched.
  // The earlier error wins, so the result is kFieldName and not kReadOnly.
  EXPECT_EQ(field_assign_string(*field_by_number(*table, 1), "x"), ResultCode::kFieldName);
  EXPECT_EQ(error_code(t.ctx), ResultCode::kFieldName);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0].code, ResultCode::kFieldName);
  EXPECT_NE(t.reporter.reports[0].context.find("NOSUCH"), std::string::npos);
}

TEST(ErrorExitCheck, EndsWithTheLowByteOfTheLatchedCode) {
  ScopedTempDir dir;
  // The check ends the process when an error is latched, so EXPECT_EXIT runs this in a child
  // process and the test itself lives on. A process exit status keeps only the low byte of the
  // code.
  const auto open_missing_and_check = [] {
    TestContext t;
    static_cast<void>(table_open(t.ctx, "MISSING"));
    error_exit_check(t.ctx);
  };
  EXPECT_EXIT(open_missing_and_check(), ::testing::ExitedWithCode(196), "");
  TestContext clear;
  error_exit_check(clear.ctx);  // returns while no error is latched
  EXPECT_EQ(error_code(clear.ctx), ResultCode::kSuccess);
}

// Each case changes an otherwise valid file of 97 + 2 * 41 + 1 = 180 bytes. Cutting 5 bytes takes
// the end mark and 4 bytes of record 2. A count of 9 would need 97 + 9 * 41 = 466 bytes. Setting
// the high byte of the header length to 0x7F turns 97 into 32609. A record length of 40 disagrees
// with 1 + 20 + 20.
TEST(TableOpen, RefusesTruncatedAndInconsistentFiles) {
  struct Case {
    const char* what;
    void (*damage)(std::string& bytes);
  } const cases[] = {
      {"shorter than a header", [](std::string& b) { b.resize(20); }},
      {"last record cut", [](std::string& b) { b.resize(b.size() - 5); }},
      {"record count beyond the file", [](std::string& b) { b[4] = 9; }},
      {"header length beyond the file", [](std::string& b) { b[9] = 0x7F; }},
      {"no descriptor terminator", [](std::string& b) { b[96] = 'X'; }},
      {"record length not the fields' sum", [](std::string& b) { b[10] = 40; }},
      {"unknown field type", [](std::string& b) { b[32 + 11] = 'Q'; }},
      {"zero field length", [](std::string& b) { b[32 + 16] = 0; }},
      {"unknown version", [](std::string& b) { b[0] = 0x30; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    make_table("P", kPairFields, {{"1"}, {"2"}});
    std::string bytes = read_bytes("P.DBF");
    c.damage(bytes);
    write_bytes("P.DBF", bytes);
    TestContext t;
    EXPECT_EQ(table_open(t.ctx, "P"), nullptr);
    EXPECT_EQ(error_code(t.ctx), ResultCode::kCorruptTable);
  }
}

TEST(TableClose, CloseAllClosesEveryTable) {
  ScopedTempDir dir;
  make_table("A", kPairFields, {{"1"}});
  make_table("B", kCureFields, {{"000001", "text"}});
  TestContext t;
  ASSERT_NE(table_open(t.ctx, "A"), nullptr);
  Table* b = table_open(t.ctx, "B");
  ASSERT_NE(b, nullptr);
  // The change is left unwritten on purpose, so that table_close_all has to write it as a single
  // close does.
  ASSERT_EQ(field_assign_string(*field_by_number(*b, 5), "E"), ResultCode::kSuccess);
  EXPECT_EQ(table_close_all(t.ctx), 0);
  // With nothing left open, a second call does nothing and still returns 0.
  EXPECT_EQ(table_close_all(t.ctx), 0);
  EXPECT_EQ(dump_file("B")[0], " |000001|text| |        |E");
}

TEST(TableSkip, FollowsTheSelectedTagAndStopsAtBothEnds) {
  ScopedTempDir dir;
  make_table("P", kPairFields, {{"C"}, {"A"}, {"B"}, {"A"}, {"D"}});
  TestContext t;
  Table* table = table_open(t.ctx, "P");
  const TagDefinition tags[] = {{"PRP", "P_PRD_ID", "", kDuplicatesKept, 0}};
  ASSERT_NE(index_create(*table, "P", tags), nullptr);
  ASSERT_EQ(tag_select(*table, tag_find(*table, "prp")), ResultCode::kSuccess);
  // The steps follow key order, and equal keys follow their record numbers. From record 4, two on
  // passes B (3) and reaches C (1); from the end, -1 gives D (5), and three back from there passes
  // 1 and 3 to reach 4. Stopping at the start leaves the table on record 2, the first in key
  // order, not on record 1.
  struct Step {
    const char* what;
    Move move;
    long n;
    ResultCode result;
    long recno;  // key order: A 2, A 4, B 3, C 1, D 5
  } const steps[] = {
      {"top", Move::kTop, 0, ResultCode::kSuccess, 2},
      {"equal key, next record", Move::kSkip, 1, ResultCode::kSuccess, 4},
      {"two on", Move::kSkip, 2, ResultCode::kSuccess, 1},
      {"past the end", Move::kSkip, 3, ResultCode::kEof, 0},
      {"back from the end", Move::kSkip, -1, ResultCode::kSuccess, 5},
      {"back three", Move::kSkip, -3, ResultCode::kSuccess, 4},
      {"before the start", Move::kSkip, -2, ResultCode::kBof, 2},
      {"bottom", Move::kBottom, 0, ResultCode::kSuccess, 5},
      {"the farthest back", Move::kSkip, LONG_MIN, ResultCode::kBof, 2},
      {"the farthest on", Move::kSkip, LONG_MAX, ResultCode::kEof, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const ResultCode rc = move(*table, s.move, s.n);
    EXPECT_EQ(rc, s.result);
    EXPECT_EQ(record_number(*table), s.recno);
    EXPECT_EQ(table_eof(*table), s.result == ResultCode::kEof);
    EXPECT_EQ(table_bof(*table), s.result == ResultCode::kBof);
  }
  // No key matches "Z" and none follows it, so the seek ends behind the last key, where fields
  // read blank.
  EXPECT_EQ(table_seek(*table, "Z"), ResultCode::kEof);
  EXPECT_EQ(field_get_string(*field_by_number(*table, 1)), std::string(20, ' '));
  EXPECT_EQ(table_seek(*table, "B"), ResultCode::kSuccess);
  EXPECT_EQ(record_number(*table), 3);
  // A key changed on the walked record is written when the table moves, and the walk goes on
  // from the record's new place.
  ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), "E"), ResultCode::kSuccess);
  // The key of record 3 has changed from B to E, which puts it behind D, so nothing follows it. A
  // walk from the old place would have succeeded and landed on C, record 1.
  EXPECT_EQ(table_skip(*table, 1), ResultCode::kEof);
  EXPECT_EQ(table_bottom(*table), ResultCode::kSuccess);
  EXPECT_EQ(record_number(*table), 3);
  // Selecting no tag returns the table to record order, where top is record 1 and not record 2.
  ASSERT_EQ(tag_select(*table, nullptr), ResultCode::kSuccess);
  EXPECT_EQ(table_top(*table), ResultCode::kSuccess);
  EXPECT_EQ(record_number(*table), 1) << "record order again";
  EXPECT_EQ(table_close_all(t.ctx), 0);
  EXPECT_TRUE(t.reporter.reports.empty());
}

TEST(TableOpen, OpensTheAnnouncedProductionIndexOnlyWhenAsked) {
  SKIP_WITHOUT_REFERENCE_FILES();
  // The table file announces an index, but the flag in the context decides whether it is opened.
  // When it is asked for and the file is missing, the whole open fails; when it is not asked for,
  // the table opens and the tag is simply not found.
  struct Case {
    const char* what;
    bool auto_open;
    bool with_index_file;
    bool opened;
    bool tag_found;
  } const cases[] = {
      {"asked", true, true, true, true},
      {"not asked", false, true, true, false},
      {"asked, index file missing", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    testing::copy_into_cwd(testing::testdata_dir() / "real" / "TEST.DBF");
    if (c.with_index_file) testing::copy_into_cwd(testing::testdata_dir() / "real" / "TEST.MDX");
    TestContext t;
    t.ctx.auto_index_open = c.auto_open;
    t.ctx.read_only_open = true;
    Table* table = table_open(t.ctx, "test");
    ASSERT_EQ(table != nullptr, c.opened);
    if (!table) {
      EXPECT_EQ(error_code(t.ctx), ResultCode::kOpeningFile);
      continue;
    }
    Tag* tag = tag_find(*table, "TEST1");
    EXPECT_EQ(tag != nullptr, c.tag_found);
    if (tag) {
      ASSERT_EQ(tag_select(*table, tag), ResultCode::kSuccess);
      EXPECT_EQ(table_top(*table), ResultCode::kSuccess);
      // Record order would put record 1 at the top, so the 3 proves that the walk uses the tag
      // from the opened index.
      EXPECT_EQ(record_number(*table), 3) << "\"0test3\" comes first";
    }
  }
}

// While it lives, no file may grow past the given size: writes beyond it fail (EFBIG).
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is lowered, because by default SIGXFSZ ends the process
  // where the test needs a write that returns an error. Only the soft limit changes, which lets an
  // ordinary process raise it again later. Both settings hold for the whole process, so keep the
  // object's life short.
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the steps in reverse: the limit goes up first, so no write can meet the low limit once
  // the old signal handler is back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }
  // A copy would restore the old settings a second time, possibly while another limit is in force.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(FailedWrites, AnAppendThatCannotWriteItsRecordLeavesTheTableAsItWas) {
  ScopedTempDir dir;
  make_table("C", kCureFields, {{"000001", "text"}, {"000002", "more"}});
  const std::string table_before = read_bytes("C.DBF");
  const std::string memo_before = read_bytes("C.DBT");
  struct Case {
    const char* what;
    bool with_memo;
  } const cases[] = {{"record", false}, {"memo text", true}};
  // Both cases use the same files, made once above. The second can start from the same bytes only
  // because the first failure left them unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestContext t;
    Table* table = table_open(t.ctx, "C");
    ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
    ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), "000003"), ResultCode::kSuccess);
    {
      // The limit is the present size of the file to be written, so it cannot grow. The table has
      // 193 + 2 * 27 + 1 = 248 bytes and a third record would reach to 274. The limit ends with
      // this block, so the later append and close could write again and must still leave the files
      // as they were.
      FileSizeLimit limit(c.with_memo ? memo_before.size() : table_before.size());
      const ResultCode rc = c.with_memo
                                ? field_assign_memo(*field_by_number(*table, 2), std::string(2000, 'x'))
                                : record_append(*table);
      EXPECT_EQ(rc, ResultCode::kWritingFile);
    }
    EXPECT_EQ(error_code(t.ctx), ResultCode::kWritingFile);
    EXPECT_EQ(record_append(*table), ResultCode::kWritingFile) << "latched";
    EXPECT_EQ(table_close_all(t.ctx), 0);
    EXPECT_EQ(read_bytes("C.DBF"), table_before) << "the count was not raised";
    EXPECT_EQ(read_bytes("C.DBT"), memo_before) << "the memo file's next block stays";
    EXPECT_EQ(dump_file("C").size(), 2u);
  }
}

TEST(TableCreate, AFailedCreateLeavesNoHalfMadeTable) {
  ScopedTempDir dir;
  std::filesystem::create_directory("CUR.DBT");  // the memo file cannot be made
  {
    TestContext t;
    EXPECT_EQ(table_create(t.ctx, "CUR", kCureFields), nullptr);
    EXPECT_EQ(error_code(t.ctx), ResultCode::kCreatingFile);
  }
  // The table file must not stay behind when its memo file fails. It would also block the second
  // try below, since creation refuses an existing file.
  EXPECT_FALSE(std::filesystem::exists("CUR.DBF"));
  std::filesystem::remove("CUR.DBT");
  make_table("CUR", kCureFields, {{"000001", "made on the second try"}});
  EXPECT_EQ(dump_file("CUR").size(), 1u);
}

}  // namespace
}  // namespace engine
