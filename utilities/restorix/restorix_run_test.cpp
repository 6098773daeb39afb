/*
 * Runs the whole restore against real table files in temporary directories and checks what is left
 * on disk, in the console text and in the export. Most tests write one or two groups with their
 * main and local tables, start a run with drive A or B mapped to a folder through an environment
 * variable, then read the tables back. The failure tests break something, check what survived,
 * repair it and run again; the result must equal that of one undisturbed run. Runs that end inside
 * the engine go through EXPECT_EXIT, since their exit would otherwise end the test program, while
 * the files they changed stay for the checks that follow.
 */
#include "utilities/restorix/restorix_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "database/layout.h"
#include "database/testing/reference_layout.h"
#include "database/testing/group_tables.h"
#include "platform/dos/clock.h"
#include "utilities/restorix/restore_fixture.h"

namespace restorix {
namespace {

using fixture::Row;
using testing::file_bytes;
using testing::GroupData;

// A group with one identifier type: the main tables as a central update delivers them, and the
// local records of the site saved before it, with symptoms of the older three-digit numbering.
GroupData one_type_group() {
  GroupData g;
  g.bg = "TV";
  g.prdid = {{"X1"}, {"X2"}};
  // The date lies between those of the two local cures linked to X1, 20240305 and 20240307, so one
  // must leave it alone and the other must replace it.
  g.pic = {{"X1", "", "A", "", "20240306", "", " ", " "}};
  g.scd = {{"X1", "A", "0001", "100001"}};
  g.sym = {{"0001", "A", "No picture"}};
  g.cur = {{"100001", "Central cure", "A", "20230101", " "}};
  g.inf = {{"100011", "Central info", "A", "20230101", " "}};
  g.ind = {{"X1", "100011"}};
  // X1 is already in PRDID and is saved twice, so it must not be added again; X3 is new and must
  // be added once, giving X1, X2, X3.
  g.lprd = {{"X1"}, {"X3"}, {"X1"}};
  // The first two links carry the three-digit number 901 and must become 9001, in step with the
  // symptom record; the link to 0001 already has four digits and must stay as it is.
  g.lscd = {
      {"X1", "A", "901", "900001"}, {"X3", "A", "901", "900001"}, {"X1", "A", "0001", "900002"}};
  // The marks A and E both make a cure due for export. The line break in the first text shows that
  // a memo comes back whole.
  g.lcur = {{"900001", "Local cure one\nSecond line", "", "20240305", "A"},
            {"900002", "Local cure two", "", "20240307", "E"}};
  g.lrst = {{"900001", "Only with board rev B"}};
  // 901 must arrive in SYM as 9001. The second record repeats one that the main table already
  // holds and must not be appended.
  g.lsym = {{"901", "A", "Local symptom"}, {"0001", "A", "No picture"}};
  g.linf = {{"900011", "Local info", "", "20240308", "A"}};
  g.lind = {{"X3", "900011"}};
  return g;
}

// A group with two identifier types (primary CH1 with the secondaries M1 and M2).
GroupData two_type_group() {
  GroupData g;
  g.bg = "AB";
  g.idtyp = {{"S_PRD_ID", "Model"}, {"P_PRD_ID", "Chassis"}};
  // CH1 stands in two pairs, so a change recorded for CH1 concerns two records, while one for M1
  // concerns just the first pair.
  g.prdid = {{"CH1", "M1"}, {"CH1", "M2"}};
  g.sym = {{"0001", "A", "Hum"}};
  g.lprd = {{"CH1", "M1"}, {"CH1", "M1"}, {"CH1", "M2"}};
  // The same cure is linked once through the primary identifier and once through a secondary one,
  // so both ways of finding the pair are used in one run.
  g.lscd = {{"CH1", "A", "902", "900001"}, {"M1", "A", "902", "900001"}};
  g.lcur = {{"900001", "Two-type cure", "", "20240301", "C"}};
  // The repeated record must give a single 9002 in SYM: the first one appended has to be found
  // when the second is handled.
  g.lsym = {{"902", "A", "Crackle"}, {"902", "A", "Crackle"}};
  return g;
}

// The bytes that wipe COUNT characters from the console line: step back, overwrite with blanks,
// step back again. For 3 that is nine bytes, and the cursor ends where the wiped text began.
std::string erase(int count) {
  return std::string(count, '\b') + std::string(count, ' ') + std::string(count, '\b');
}

// A step text as the console receives it: written, then wiped in place, so that the next step
// starts at the same column.
std::string step(std::string_view text) {
  return std::string(text) + erase(static_cast<int>(text.size()));
}

// A fresh database directory with drive A: mapped onto its "diskette" folder.
class RestorixRunTest : public ::testing::Test {
 protected:
  // The folder is created by a relative name but mapped by its full path, so this relies on dir_
  // having made itself the current directory when it was constructed. Drive B is cleared so that a
  // mapping from outside cannot take part in a test.
  void SetUp() override {
    std::filesystem::create_directory("diskette");
    setenv("DOS_DRIVE_A", (dir_.path() / "diskette").c_str(), 1);
    unsetenv("DOS_DRIVE_B");
  }
  void TearDown() override { unsetenv("DOS_DRIVE_A"); }

  std::string export_path() const { return (dir_.path() / "diskette" / "EXP_EN.000").string(); }
  // Reads the export from the fixture's own diskette folder. Tests that work in a further
  // temporary directory call testing::snapshot with their own path instead.
  testing::Snapshot snapshot(std::span<const GroupData> groups) const {
    return testing::snapshot(groups, export_path());
  }

  fixture::TempDatabaseDir dir_;
};

TEST_F(RestorixRunTest, RestoresDeletesAndExportsEveryGroup) {
  const GroupData groups[] = {one_type_group(), two_type_group()};
  testing::write_database(groups);
  const testing::RunResult result = testing::run();
  EXPECT_EQ(result.status, 0);

  // The header is 19 characters long, 14 of text and 5 blanks, which is why erase(19) removes it
  // after each pass. The output is compared byte for byte, backspaces included.
  std::string expected = "Processing BG:     ";
  // AB is expected before TV although the array passes TV first; the tests below that speak of a
  // first and a second group rest on this order.
  for (const char* bg : {"AB", "TV"}) {
    expected += std::string(4, '\b') + bg + " ";
    for (const char* text :
         {"Restoring product identifiers ...", "Restoring symptoms ...", "Restoring cures ...",
          "Restoring restrictions ...", "Restoring sc_data ...", "Restoring infos ...",
          "Restoring info_data ...", "Deleting L_files ..."}) {
      expected += step(text);
    }
  }
  expected += erase(19) + "Local data restored.\n" + "Processing BG:     ";
  for (const char* bg : {"AB", "TV"}) {
    expected +=
        std::string(4, '\b') + bg + " " + step("Exporting cures ...") + step("Exporting infos ...");
  }
  expected += erase(19) + "Local data exported.\n";
  EXPECT_EQ(result.console, expected);

  // Local symptoms move up to four digits; a symptom SYM holds is not appended again; links
  // keep their identifiers.
  EXPECT_EQ(fixture::read_table("SYMTVEN"),
            (std::vector<Row>{{"0001", "A", "No picture"}, {"9001", "A", "Local symptom"}}));
  EXPECT_EQ(fixture::read_table("SCDTVEN"),
            (std::vector<Row>{{"X1", "A", "0001", "100001", "", ""},
                              {"X1", "A", "9001", "900001", "", ""},
                              {"X3", "A", "9001", "900001", "", ""},
                              {"X1", "A", "0001", "900002", "", ""}}));
  // X3 comes from LPRD and is added once; the two saved X1 records add nothing.
  EXPECT_EQ(fixture::read_table("PRDIDTV"), (std::vector<Row>{{"X1", ""}, {"X2", ""}, {"X3", ""}}));
  EXPECT_EQ(fixture::read_table("RSTTVEN"),
            (std::vector<Row>{{"900001", "Only with board rev B"}}));
  // X1 keeps its later date (2024-03-06 over the cure of 2024-03-05), then takes 2024-03-07.
  EXPECT_EQ(fixture::read_table("PICTVEN"),
            (std::vector<Row>{{"X1", "", "A", "", "20240307", "", "Y", ""},
                              {"X3", "", "", "", "20240305", "", "Y", ""}}));
  // The information 900011 is linked to X3 alone, so one record appears, with the date of that
  // information.
  EXPECT_EQ(fixture::read_table("PIITVEN"),
            (std::vector<Row>{{"X3", "", "", "", "20240308", "", "Y", ""}}));
  EXPECT_EQ(fixture::read_table("PRDIDAB"), (std::vector<Row>{{"CH1", "M1"}, {"CH1", "M2"}}));
  EXPECT_EQ(fixture::read_table("SYMABEN"),
            (std::vector<Row>{{"0001", "A", "Hum"}, {"9002", "A", "Crackle"}}));
  // A primary identifier gets one record per pair; the secondary M1 then finds its record.
  EXPECT_EQ(fixture::read_table("PICABEN"),
            (std::vector<Row>{{"CH1", "M1", "", "", "20240301", "20240301", "Y", "Y"},
                              {"CH1", "M2", "", "", "20240301", "20240301", "Y", ""}}));
  // Every mark is blanked by the export; the texts are back as they were.
  EXPECT_EQ(fixture::read_table("CURTVEN"),
            (std::vector<Row>{{"100001", "Central cure", "A", "20230101", ""},
                              {"900001", "Local cure one\nSecond line", "", "20240305", ""},
                              {"900002", "Local cure two", "", "20240307", ""}}));

  const std::optional<std::string> exported = file_bytes(export_path());
  ASSERT_TRUE(exported.has_value());
  // The mark C of the cure is printed as Copied. Both linked identifiers are listed, with M1 ahead
  // of CH1 although LSCD holds them the other way round.
  EXPECT_NE(
      exported->find("LOCAL CURE NUMBER : 900001\r\n\r\nSTATUS : Copied\r\n\r\n"
                     "CHASSIS :\r\n\r\nRESTRICTIONS :\r\n\r\nTYPENUMBER(S) : M1, CH1\r\n\r\n"),
      std::string::npos);
  EXPECT_NE(exported->find("LOCAL INFO NUMBER : 900011\r\n\r\nSTATUS : Added\r\n\r\n"
                           "CHASSIS :\r\n\r\nRESTRICTIONS :\r\n\r\nTYPENUMBER(S) : X3\r\n\r\n"
                           "REFERENCE NUMBER : TV-\r\n\r\n"),
            std::string::npos);

  const dos::DosDate today = dos::current_date();
  char flag_line[40];
  std::snprintf(flag_line, sizeof flag_line, "Local symptoms moved at %4.4d-%2.2d-%2.2d\r\n",
                today.year, today.month, today.day);
  // The flag was absent before the run, so it is created with one line holding the date padded
  // with zeros, in the form 2024-03-05, and a DOS line end.
  EXPECT_EQ(file_bytes("LOCAL.FLG"), std::optional<std::string>(flag_line));
  // Memo files have to go along with their tables, and so do the information tables of AB, a group
  // that has no local information.
  for (const char* gone : {"LBGS.DBF", "LPRDTV.DBF", "LCURTV.DBT", "LINFAB.DBF", "LINFAB.DBT"}) {
    EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
  }
}

// What a clean run makes of the groups, in a directory of its own.
testing::Snapshot clean_run(std::span<const GroupData> groups) {
  // The caller's mapping is kept and put back at the end, because the caller goes on to start runs
  // of its own that must write to its own folder, not to this temporary one.
  const std::string previous_drive = getenv("DOS_DRIVE_A") ? getenv("DOS_DRIVE_A") : "";
  fixture::TempDatabaseDir clean;
  std::filesystem::create_directory("diskette");
  setenv("DOS_DRIVE_A", (clean.path() / "diskette").c_str(), 1);
  testing::write_database(groups);
  EXPECT_EQ(testing::run().status, 0);
  // The snapshot is taken while the directory still exists; it is the reference that the repaired
  // runs are compared with.
  testing::Snapshot result =
      testing::snapshot(groups, (clean.path() / "diskette" / "EXP_EN.000").string());
  setenv("DOS_DRIVE_A", previous_drive.c_str(), 1);
  return result;
}

// Compares the three parts separately, so that a failure shows whether the tables, the export text
// or the set of files differs.
void expect_same(const testing::Snapshot& got, const testing::Snapshot& want) {
  EXPECT_EQ(got.tables, want.tables);
  EXPECT_EQ(got.export_file, want.export_file);
  EXPECT_EQ(got.files, want.files);
}

// The export files of DIRECTORY joined in the order they were written: EXP_EN.001, .002, ...
// (each kept by a later run), then EXP_EN.000.
std::string all_exports(const std::filesystem::path& directory) {
  // The extensions are padded to three digits, so sorting by name gives the order of numbers.
  // EXP_EN.000 would sort first but holds the latest export, so it is left out here and added at
  // the end.
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("EXP_EN.") && name != "EXP_EN.000") kept.push_back(name);
  }
  std::sort(kept.begin(), kept.end());
  kept.push_back("EXP_EN.000");
  std::string joined;
  for (const std::string& name : kept) joined += file_bytes((directory / name).string()).value_or("");
  return joined;
}

// Works on its own copy of the rows, so the group data stays whole for the repair. INDEX must be
// that of an existing row; index 1 of the cures above takes out 900002.
std::vector<Row> without_row(std::vector<Row> rows, std::size_t index) {
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
  return rows;
}

TEST_F(RestorixRunTest, AFaultThenARepairedRunEqualsOneCleanRun) {
  const GroupData groups[] = {one_type_group(), two_type_group()};
  const testing::Snapshot clean = clean_run(groups);
  struct Case {
    const char* name;
    std::function<void()> fault;
    // Only the end of the console output is compared, since the progress before it depends on how
    // far the run came.
    std::string console_end;
    std::vector<std::string> files_kept;  // what the failed run must not delete
    std::function<void()> repair;
  };
  const std::string diskette_file = "diskette/EXP_EN.000";
  // The cases stop the run at different depths: at the export file, at the creation of LOCAL.FLG,
  // and in the middle of restoring TV after AB is done. In the last one the product, symptom, cure
  // and restriction passes of TV have already run, so the second run must not add their records
  // twice.
  const Case cases[] = {
      {"no diskette in the drive",
       [] { unsetenv("DOS_DRIVE_A"); },
       "Can not open Export File A:EXP_EN.000",
       {"LBGS.DBF", "LPRDAB.DBF", "LCURTV.DBF", "LCURTV.DBT"},
       [] { setenv("DOS_DRIVE_A", (std::filesystem::current_path() / "diskette").c_str(), 1); }},
      {"LOCAL.FLG that cannot be made (a link is never written through)",
       [] { std::filesystem::create_symlink("made-through-the-link", "LOCAL.FLG"); },
       "Can not open LOCAL.FLG file (File exists)\n",
       {"LBGS.DBF"},
       [] {
         EXPECT_FALSE(std::filesystem::exists("made-through-the-link"));
         std::filesystem::remove("LOCAL.FLG");
       }},
      {"link to a cure missing in the second group",
       [] { testing::rewrite_local_table("LCUR", "TV", without_row(one_type_group().lcur, 1)); },
       "Restoring sc_data ...\nCure_id 900002 not found!\n",
       {"LBGS.DBF", "LPRDTV.DBF", "LSCDTV.DBF", "LCURTV.DBF", "LCURTV.DBT", "LINFTV.DBT"},
       [] { testing::rewrite_local_table("LCUR", "TV", one_type_group().lcur); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir attempt;
    std::filesystem::create_directory("diskette");
    setenv("DOS_DRIVE_A", (attempt.path() / "diskette").c_str(), 1);
    testing::write_database(groups);
    c.fault();
    const testing::RunResult failed = testing::run();
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.console.ends_with(c.console_end)) << failed.console;
    // This also holds in the link case: exists follows the link, whose target was not created, so
    // it answers false although the link itself is there.
    EXPECT_FALSE(std::filesystem::exists("LOCAL.FLG"));
    // LBGS.DBF is in each list because without it a second run would not know which groups to
    // restore.
    for (const std::string& kept : c.files_kept) EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    c.repair();
    EXPECT_EQ(testing::run().status, 0);
    testing::Snapshot repaired = testing::snapshot(groups, diskette_file);
    // The second run may have moved the first run's export to another extension, so the joined
    // files are compared with the single export of the undisturbed run.
    repaired.export_file = all_exports("diskette");
    expect_same(repaired, clean);
  }
}

// A damaged memo stops the export half-way, after some entries reached the file and their marks
// were blanked. The repaired second run keeps that file under the next extension and exports what
// is still marked: together the files hold every entry once, as one clean run writes them.
TEST_F(RestorixRunTest, AFailedExportThenARepairedRunKeepsEveryEntry) {
  GroupData tv = one_type_group();
  // The mark E makes the central cure due for export as well, so its damaged memo is read in the
  // export pass, after the entries of AB have been written.
  tv.cur = {{"100001", "Central cure", "A", "20230101", "E"}};
  const GroupData groups[] = {two_type_group(), tv};
  const testing::Snapshot clean = clean_run(groups);
  testing::write_database(groups);
  const std::string memo = *file_bytes("CURTVEN.DBT");
  const std::size_t text_at = memo.find("Central cure");
  ASSERT_NE(text_at, std::string::npos);
  constexpr std::size_t kHeadSize = 8;
  // Keeps the eight bytes right in front of the text. Zeroing them makes the memo unreadable while
  // the text itself stays in place.
  const std::string head = memo.substr(text_at - kHeadSize, kHeadSize);
  // Opened for reading and writing, so the file is not cut; just the bytes at that position change
  // and the rest of the memo file keeps its content.
  const auto overwrite_head = [&](std::string_view bytes) {
    std::fstream file("CURTVEN.DBT", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(text_at - kHeadSize));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  overwrite_head(std::string(kHeadSize, '\0'));
  EXPECT_EXIT(
      {
        engine::EngineContext ctx;
        static_cast<void>(std::freopen("/dev/null", "w", stdout));
        std::exit(run_restorix(ctx, 'A'));
      },
      [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) > 1; }, "Corrupt Memo File");
  ASSERT_TRUE(file_bytes("diskette/EXP_EN.000"));
  // Text in the file proves that the run stopped during the export and not before it, which is the
  // situation this test is about.
  EXPECT_NE(*file_bytes("diskette/EXP_EN.000"), "");  // entries went out before the damage

  // Puts back the eight bytes rather than the whole saved file: the failed run has already
  // restored local cure texts into this memo file, and an old copy would lose them.
  overwrite_head(head);
  EXPECT_EQ(testing::run().status, 0);
  testing::Snapshot repaired = snapshot(groups);
  repaired.export_file = all_exports("diskette");
  expect_same(repaired, clean);
  EXPECT_TRUE(file_bytes("diskette/EXP_EN.001"));
}

// A central cure table whose text field is no memo would cut every restored text: the run is
// refused before anything moves, and the run after the repair restores everything.
TEST_F(RestorixRunTest, AMainTableOfAnotherLayoutIsRefusedBeforeDataMoves) {
  const GroupData groups[] = {one_type_group()};
  const testing::Snapshot clean = clean_run(groups);
  testing::write_database(groups);
  std::vector<engine::FieldInfo> text_cures = fixture::kCurFields;
  // Field 2 keeps its name and its width of 10, and only the type changes from M to C, so a check
  // of names and widths alone would let it pass.
  text_cures[1] = {"DESCR", 'C', 10, 0};
  const std::vector<Row> central = one_type_group().cur;
  std::filesystem::remove("CURTVEN.DBF");
  std::filesystem::remove("CURTVEN.DBT");
  fixture::write_table("CURTVEN", text_cures, central);
  // Taken after the table was exchanged, so any later difference comes from the run.
  const testing::Snapshot before = snapshot(groups);

  const testing::RunResult refused = testing::run();
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.console.ends_with(
      "Local table LCURTV does not match CURTVEN (field 2: DESCR M 10 against DESCR C 10)\n"))
      << refused.console;
  testing::Snapshot after = snapshot(groups);
  EXPECT_EQ(after.tables, before.tables);
  EXPECT_EQ(after.files, before.files);
  // The refused run has already created its export file, empty. That is why the comparison above
  // leaves the export out.
  EXPECT_EQ(file_bytes("diskette/EXP_EN.000"), std::optional<std::string>(""));

  // The diskette folder stays, so the second run meets the export file of the refused one; being
  // empty, it adds nothing to the joined text.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename() != "diskette") std::filesystem::remove(entry.path());
  }
  testing::write_database(groups);  // the central tables delivered again, in their layout
  EXPECT_EQ(testing::run().status, 0);
  testing::Snapshot repaired = snapshot(groups);
  repaired.export_file = all_exports("diskette");
  expect_same(repaired, clean);
}

// Export files already on the drive are kept, never written through: a link named like the
// export file is moved aside with its target untouched, a finished export of an earlier run
// moves to the next free extension, and a run that finds nothing to restore leaves them all.
TEST_F(RestorixRunTest, ExportFilesOnTheDriveAreKept) {
  const GroupData groups[] = {one_type_group()};
  testing::write_database(groups);
  std::ofstream("outside") << "not the export";
  // The lower-case name shows that an existing file is found whatever its case. With .001 taken
  // below, the link has to move to .002.
  std::filesystem::create_symlink(dir_.path() / "outside", "diskette/exp_en.000");
  std::ofstream("diskette/EXP_EN.001") << "an earlier export\r\n";
  EXPECT_EQ(testing::run().status, 0);
  EXPECT_EQ(file_bytes("outside"), std::optional<std::string>("not the export"));
  EXPECT_TRUE(std::filesystem::is_symlink("diskette/EXP_EN.002"));
  EXPECT_EQ(file_bytes("diskette/EXP_EN.001"), std::optional<std::string>("an earlier export\r\n"));
  const std::optional<std::string> written = file_bytes("diskette/EXP_EN.000");
  ASSERT_TRUE(written);
  EXPECT_TRUE(written->starts_with("LOCAL CURE NUMBER : 900001\r\n")) << *written;

  // A second run: nothing to restore, so nothing on the drive changes.
  EXPECT_EXIT(
      {
        engine::EngineContext ctx;
        static_cast<void>(std::freopen("/dev/null", "w", stdout));
        std::exit(run_restorix(ctx, 'A'));
      },
      ::testing::ExitedWithCode(196), "Opening File");
  EXPECT_EQ(file_bytes("diskette/EXP_EN.000"), written);
  // With .001 and .002 in use, .003 would be the next free extension. Its absence shows that the
  // finished export was not moved aside before the run ended.
  EXPECT_FALSE(std::filesystem::exists("diskette/EXP_EN.003"));
}

TEST_F(RestorixRunTest, AnEngineErrorInTheSecondGroupKeepsItsLocalTables) {
  const GroupData groups[] = {one_type_group(), two_type_group()};
  const testing::Snapshot clean = clean_run(groups);
  testing::write_database(groups);
  // One missing table must not be taken for a group that an earlier run finished: that holds only
  // when all its local tables are gone. The run therefore has to stop with an error instead of
  // passing TV over.
  std::filesystem::remove("LRSTTV.DBF");  // a local table that went missing
  EXPECT_EXIT(
      {
        engine::EngineContext ctx;
        static_cast<void>(
            std::freopen("/dev/null", "w", stdout));  // the progress line is not checked here
        std::exit(run_restorix(ctx, 'A'));
      },
      ::testing::ExitedWithCode(196), "Opening File");
  EXPECT_FALSE(std::filesystem::exists("LPRDAB.DBF"));  // the first group was restored
  EXPECT_TRUE(std::filesystem::exists("LCURTV.DBF"));
  EXPECT_TRUE(std::filesystem::exists("LBGS.DBF"));
  testing::rewrite_local_table("LRST", "TV", one_type_group().lrst);
  EXPECT_EQ(testing::run().status, 0);
  // No joining is needed here: the failed run stopped in the restore pass, before any entry was
  // exported, so EXP_EN.000 alone must hold them all.
  expect_same(snapshot(groups), clean);
}

TEST_F(RestorixRunTest, ListedGroupsAndTheirEdges) {
  struct Case {
    const char* name;
    std::vector<GroupData> groups;
    std::vector<Row> bgs;   // added to the BGS the groups give
    std::vector<Row> lbgs;  // replaces the LBGS the groups give
    int status;
    std::string console;
    std::vector<std::string> present, absent;
  };
  GroupData unsaved = one_type_group();
  unsaved.saved = false;
  // The console text of a pass that handles no group: the header is written and wiped again, with
  // nothing in between.
  const std::string empty_pass = "Processing BG:     " + erase(19);
  // ZZ is listed in LBGS but not in BGS, so it is passed over with status 0 and its table stays.
  // The code ../ is added to BGS too, so that it is not passed over in the same way and reaches
  // the refusal of its name.
  const Case cases[] = {
      {"LBGS without records",
       {unsaved},
       {},
       {},
       0,
       empty_pass + "Local data restored.\n" + empty_pass + "Local data exported.\n",
       {"LOCAL.FLG", "diskette/EXP_EN.000"},
       {"LBGS.DBF"}},
      {"a code BGS does not hold",
       {unsaved},
       {},
       {{"", "ZZ"}},
       0,
       empty_pass + "Local data restored.\n" + empty_pass + "Local data exported.\n",
       {"LPRDZZ.DBF"},
       {"LBGS.DBF"}},
      {"a code that is not a file-name part",
       {unsaved},
       {{"Odd", "../"}},
       {{"", "../"}},
       1,
       "Processing BG:     \nLocal data of BG ../ not restored\n",
       {"LBGS.DBF", "LPRD../.DBF"},
       {"LOCAL.FLG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir attempt;
    std::filesystem::create_directory("diskette");
    setenv("DOS_DRIVE_A", (attempt.path() / "diskette").c_str(), 1);
    testing::write_database(c.groups);
    std::vector<Row> bgs = fixture::read_table("BGS");
    bgs.insert(bgs.end(), c.bgs.begin(), c.bgs.end());
    std::filesystem::remove("BGS.DBF");
    fixture::write_table("BGS", fixture::reference_fields(db::kBgs), bgs);
    std::filesystem::remove("LBGS.DBF");
    fixture::write_table("LBGS", fixture::reference_fields(db::kLbgs), c.lbgs);
    std::filesystem::create_directory("LPRD..");
    // LPRD, the code ../ and .DBF together name this file inside the folder LPRD.. made above. It
    // must outlive the run, which shows that the code was not used to build a path.
    std::ofstream("LPRD../.DBF") << "not a table of this group";
    fixture::write_table("LPRDZZ", fixture::reference_fields(db::kLprd), std::vector<Row>{{"X1"}});
    const testing::RunResult result = testing::run();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.console, c.console);
    for (const std::string& name : c.present) EXPECT_TRUE(std::filesystem::exists(name)) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
}

TEST_F(RestorixRunTest, LocalFlagLocalTextAndDrive) {
  struct Case {
    const char* name;
    bool flag_present;
    bool text_present;
    char drive;
    std::string errors;
    const char* symptom;  // the local symptom as restored
    bool text_read_only;
  };
  // LOCAL.FLG decides the numbering: with it 901 stays 901, without it the number becomes 9001 and
  // LOCAL.TXT, if there, is made read-only. A missing LOCAL.TXT gives a message on the error
  // output, but the status is still 0.
  const Case cases[] = {
      {"flag present", true, true, 'A', "", "901", false},
      {"flag absent", false, true, 'A', "", "9001", true},
      {"flag and text absent", false, false, 'A',
       "LOCAL.TXT file not found\n: No such file or directory\n", "9001", false},
      {"drive B", true, false, 'B', "", "901", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir attempt;
    for (const char* drive : {"diskette", "second"}) std::filesystem::create_directory(drive);
    setenv("DOS_DRIVE_A", (attempt.path() / "diskette").c_str(), 1);
    setenv("DOS_DRIVE_B", (attempt.path() / "second").c_str(), 1);
    const GroupData groups[] = {one_type_group()};
    testing::write_database(groups);
    if (c.flag_present) std::ofstream("LOCAL.FLG") << "made by hand";
    if (c.text_present) std::ofstream("LOCAL.TXT") << "notes";
    const std::string export_file = c.drive == 'A' ? "diskette/EXP_EN.000" : "second/EXP_EN.000";
    std::ofstream(export_file) << "an older export, emptied before the restore";

    const testing::RunResult result = testing::run(c.drive);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, c.errors);
    // Row 0 is the central symptom 0001; the restored local one is appended after it.
    EXPECT_EQ(fixture::read_table("SYMTVEN")[1], (Row{c.symptom, "A", "Local symptom"}));
    const std::optional<std::string> exported = file_bytes(export_file);
    ASSERT_TRUE(exported.has_value());
    // The file held other text before the run, so starting with the first entry shows that the new
    // export was not added behind the old content.
    EXPECT_TRUE(exported->starts_with("LOCAL CURE NUMBER : 900001\r\n"));
    if (c.flag_present) {
      // An existing flag file keeps its content; the run does not write its own line into it.
      EXPECT_EQ(file_bytes("LOCAL.FLG"), std::optional<std::string>("made by hand"));
    }
    if (c.text_present) {
      const auto permissions = std::filesystem::status("LOCAL.TXT").permissions();
      EXPECT_EQ((permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none,
                c.text_read_only);
    }
  }
  // TearDown clears drive A only, so the mapping of B made in this test is removed here.
  unsetenv("DOS_DRIVE_B");
}

}  // namespace
}  // namespace restorix
