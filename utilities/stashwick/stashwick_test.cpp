// stashwick run end to end on small databases made in each test and on the sample database: the
// local tables it writes (read back by the engine and by Perl XBase), its console output byte for
// byte, and its exit status on every way out.
#include <strings.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/layout.h"
#include "database/missing_indexes.h"
#include "database/tag_table.h"
#include "database/testing/reference_layout.h"
#include "database/testing/run_program.h"
#include "database/testing/table_fixture.h"
#include "platform/dos/testing/temp_dir.h"
#include "platform/engine/engine.h"
#include "tools/sample_database.h"
#include "tools/sample_model.h"

namespace stashwick {
namespace {

using fixture::Row;

// Runs stashwick in the current directory.
fixture::ProgramRun run_stashwick(const std::vector<std::string>& args = {}) {
  return fixture::run_program(STASHWICK_BIN, args);
}

// One product group of a fixture database: its tables of the language EN, each written with the
// reference field list and, for the indexed families, its index file.
struct Group {
  std::string description;
  std::string bg;
  std::vector<Row> idtyp{{"P_PRD_ID", "Model"}};
  std::vector<Row> prdid;
  std::vector<Row> scd;   // PRODUCT_ID, CAT_ID, SYMPTOM_ID, CURE_ID
  std::vector<Row> sym;   // SYMPTOM_ID, CAT_ID, DESCR
  std::vector<Row> cur;   // CURE_ID, DESCR, CLASS, CHANGE_DAT, EXP_STATUS
  std::vector<Row> rst;   // CURE_ID, DESCR
  std::vector<Row> inf;   // INFO_ID, DESCR, IN_CLASS, CHANGE_DAT, EXP_STATUS
  std::vector<Row> ind;   // PRODUCT_ID, INFO_ID
  std::vector<engine::FieldInfo> cur_fields = fixture::kCurFields;
};

void write_indexed(const db::TableFamily& family, std::string_view bg, std::string_view lang,
                   const std::vector<engine::FieldInfo>& fields, const std::vector<Row>& rows) {
  for (const db::IndexedFamily& indexed : db::kGroupIndexes) {
    if (indexed.family.code != family.code) continue;
    const std::vector<engine::TagDefinition> tags = db::tag_definitions(indexed, bg, lang);
    fixture::write_table(db::table_name(family, bg, lang), fields, rows, tags);
    return;
  }
  FAIL() << "no index definition for " << family.code;
}

void write_database(const std::vector<Group>& groups) {
  std::vector<Row> bgs;
  for (const Group& g : groups) bgs.push_back({g.description, g.bg});
  fixture::write_table("BGS", fixture::kBgsFields, bgs);
  fixture::write_table("CATEN", fixture::kCatFields, std::vector<Row>{{"A", "Picture"}, {"B", "Sound"}});
  for (const Group& g : groups) {
    fixture::write_table(db::table_name(db::kIdtyp, g.bg, ""), fixture::kIdtypFields, g.idtyp);
    write_indexed(db::kPrdid, g.bg, "", fixture::kPrdidFields, g.prdid);
    write_indexed(db::kScd, g.bg, "EN", fixture::kScdFields, g.scd);
    write_indexed(db::kSym, g.bg, "EN", fixture::kSymFields, g.sym);
    write_indexed(db::kCur, g.bg, "EN", g.cur_fields, g.cur);
    write_indexed(db::kRst, g.bg, "EN", fixture::kRstFields, g.rst);
    write_indexed(db::kInf, g.bg, "EN", fixture::kInfFields, g.inf);
    write_indexed(db::kInd, g.bg, "EN", fixture::kIndFields, g.ind);
  }
}

std::string erase(int n) {
  return std::string(static_cast<std::size_t>(n), '\b') + std::string(static_cast<std::size_t>(n), ' ') +
         std::string(static_cast<std::size_t>(n), '\b');
}

// The console output of a run over the groups, in the order given.
std::string console_output(const std::vector<std::string>& codes) {
  std::string out = "Creating LBGS.DBF file" + erase(22) + "Processing BG:     ";
  for (const std::string& bg : codes) {
    out += "\b\b\b\b" + bg + " ";
    out += "Creating L_files" + std::string(16, '\b');
    out += "Saving local cures" + std::string(18, '\b');
    out += "Saving local infos" + erase(18);
  }
  return out + erase(19) + "Local data saved.\n";
}

std::string describe(const std::vector<engine::FieldInfo>& fields) {
  std::string text;
  for (const engine::FieldInfo& f : fields) {
    text += f.name + " " + f.type + " " + std::to_string(f.length) + " " + std::to_string(f.decimals) + "\n";
  }
  return text;
}

// A table as the independent reader sees it: its field list (as describe() gives it) and its
// records (texts without trailing blanks, dates as CCYYMMDD, memo texts).
struct IndependentView {
  std::string fields;
  std::vector<Row> rows;
};

std::string from_hex(std::string_view hex) {
  std::string text;
  if (hex == "-") return text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    text += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return text;
}

IndependentView independent_read(const std::string& table) {
  const std::string command = "/usr/bin/perl " DUMP_DBF_SCRIPT " " + table + ".DBF";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  IndependentView view;
  if (!pipe) return view;
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "F") {
      std::string name, type, length, decimals;
      words >> name >> type >> length >> decimals;
      view.fields += name + " " + type + " " + length + " " + decimals + "\n";
    } else if (kind == "R") {
      Row row;
      for (std::string hex; words >> hex;) row.push_back(from_hex(hex));
      view.rows.push_back(std::move(row));
    }
  }
  return view;
}

// The table reads the same through the engine and through the independent reader.
void expect_same_in_independent_reader(const std::string& table) {
  SCOPED_TRACE(table);
  const IndependentView view = independent_read(table);
  EXPECT_EQ(view.fields, describe(fixture::read_field_list(table)));
  EXPECT_EQ(view.rows, fixture::read_table(table));
}

constexpr const char* kLocalFamilies[] = {"LPRD", "LSCD", "LCUR", "LRST", "LSYM", "LIND", "LINF"};

// A group with one identifier type whose cures and informations are all central.
Group central_group(std::string description, std::string bg) {
  Group g;
  g.description = std::move(description);
  g.bg = std::move(bg);
  g.prdid = {{"TX-100"}};
  g.scd = {{"TX-100", "A", "0012", "100001"}};
  g.sym = {{"0012", "A", "No picture"}};
  g.cur = {{"100001", "Check the fuse.", "A", "20200101", " "}};
  g.inf = {{"200001", "General notes.", "A", "20200101", " "}};
  g.ind = {{"TX-100", "200001"}};
  return g;
}

class StashwickTest : public ::testing::Test {
 protected:
  fixture::TempDatabaseDir dir_;
};

TEST_F(StashwickTest, WithoutLocalRecordsEveryGroupGetsItsRecordAndEmptyTables) {
  write_database({central_group("Televisions", "TV"), central_group("dishwashers", "DW1")});
  const fixture::ProgramRun run = run_stashwick();
  EXPECT_EQ(run.status, 0) << run.err;
  // Groups come in the order of their descriptions, letters without regard to case.
  EXPECT_EQ(run.out, console_output({"DW1", "TV"}));
  EXPECT_EQ(fixture::read_table("LBGS"), (std::vector<Row>{{"", "DW1"}, {"", "TV"}}));
  EXPECT_EQ(describe(fixture::read_field_list("LBGS")), describe(fixture::kBgsFields));
  const std::pair<const char*, const std::vector<engine::FieldInfo>*> sources[] = {
      {"LPRD", &fixture::kPrdidFields}, {"LSCD", &fixture::kScdFields}, {"LCUR", &fixture::kCurFields},
      {"LRST", &fixture::kRstFields},   {"LSYM", &fixture::kSymFields}, {"LIND", &fixture::kIndFields},
      {"LINF", &fixture::kInfFields}};
  for (const std::string bg : {"TV", "DW1"}) {
    for (const auto& [family, fields] : sources) {
      const std::string name = family + bg;
      SCOPED_TRACE(name);
      EXPECT_EQ(describe(fixture::read_field_list(name)), describe(*fields));
      EXPECT_TRUE(fixture::read_table(name).empty());
      EXPECT_FALSE(std::filesystem::exists(name + ".MDX"));
    }
    EXPECT_TRUE(std::filesystem::exists("LCUR" + bg + ".DBT"));
    EXPECT_TRUE(std::filesystem::exists("LINF" + bg + ".DBT"));
  }
}

// A group with one identifier type and local cures: 900001 with three links and two restrictions,
// 900002 of the same symptom without restriction; 899999 is central, 900000 is the first local
// number. A further field after the listed ones of CUR stays blank in LCUR.
Group local_cures_group() {
  Group g;
  g.description = "Televisions";
  g.bg = "TV";
  g.prdid = {{"TX-100"}, {"TX-200"}, {"TX-300"}};
  g.scd = {
      {"TX-300", "A", "0012", "900001"},  // first in tag order: equal keys keep record order
      {"TX-100", "B", "0034", "900001"},
      {"TX-200", "A", "0012", "900001"},
      {"TX-100", "A", "0012", "900002"},
      {"TX-100", "A", "0012", "899999"},
      {"TX-200", "B", "0034", "900000"},
  };
  g.sym = {{"0034", "B", "Hum at low volume"}, {"0012", "A", "No picture"}};
  g.cur = {
      {"900002", "Replace the tuner.", "B", "20240311", " "},
      {"899999", "Central cure.", "A", "20200101", " "},
      {"900001", "Open the back cover.\r\nCheck the fuse F101.\r\n", "A", "20240310", "A"},
      {"900000", "Resolder the speaker lead.", "C", "", "E", "XTRA"},
  };
  g.cur_fields.push_back({"CUR_EXTRA", 'C', 5, 0});
  g.rst = {{"900001", "Only sets made from 2019 on"}, {"900000", "Not for export models"},
           {"900001", "A later restriction"}, {"899999", "Central restriction"}};
  return g;
}

TEST_F(StashwickTest, LocalCuresWithLinksSymptomsRestrictionsAndIdentifiers) {
  write_database({local_cures_group()});
  const fixture::ProgramRun run = run_stashwick();
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, console_output({"TV"}));
  // Cures in CURE_ID order from 900000 on; CLASS and the further field stay blank.
  EXPECT_EQ(fixture::read_table("LCURTV"),
            (std::vector<Row>{{"900000", "Resolder the speaker lead.", "", "", "E", ""},
                              {"900001", "Open the back cover.\r\nCheck the fuse F101.\r\n", "", "20240310", "A", ""},
                              {"900002", "Replace the tuner.", "", "20240311", "", ""}}));
  EXPECT_EQ(describe(fixture::read_field_list("LCURTV")), describe(local_cures_group().cur_fields));
  // Every link carries the category and symptom of the cure's first link.
  EXPECT_EQ(fixture::read_table("LSCDTV"),
            (std::vector<Row>{{"TX-200", "B", "0034", "900000", "", ""},
                              {"TX-300", "A", "0012", "900001", "", ""},
                              {"TX-100", "A", "0012", "900001", "", ""},
                              {"TX-200", "A", "0012", "900001", "", ""},
                              {"TX-100", "A", "0012", "900002", "", ""}}));
  // One symptom record per cure: two cures of one symptom give two equal records.
  EXPECT_EQ(fixture::read_table("LSYMTV"), (std::vector<Row>{{"0034", "B", "Hum at low volume"},
                                                             {"0012", "A", "No picture"},
                                                             {"0012", "A", "No picture"}}));
  // The first restriction in tag order only; a cure without one gives none.
  EXPECT_EQ(fixture::read_table("LRSTTV"), (std::vector<Row>{{"900000", "Not for export models"},
                                                             {"900001", "Only sets made from 2019 on"}}));
  // One identifier type: the linked identifier alone, once per link.
  EXPECT_EQ(fixture::read_table("LPRDTV"),
            (std::vector<Row>{{"TX-200", ""}, {"TX-300", ""}, {"TX-100", ""}, {"TX-200", ""}, {"TX-100", ""}}));
  EXPECT_TRUE(fixture::read_table("LINFTV").empty());
  EXPECT_TRUE(fixture::read_table("LINDTV").empty());
  expect_same_in_independent_reader("LBGS");
  for (const std::string family : kLocalFamilies) expect_same_in_independent_reader(family + "TV");
}

// A group with two identifier types: primaries WM-1 (two pairs) and WM-2, secondaries CH-A to CH-C.
Group two_type_group() {
  Group g;
  g.description = "Washing machines";
  g.bg = "WM";
  g.idtyp = {{"S_PRD_ID", "Chassis"}, {"P_PRD_ID", "Model"}};
  g.prdid = {{"WM-1", "CH-A"}, {"WM-2", "CH-C"}, {"WM-1", "CH-B"}};
  g.scd = {{"WM-1", "A", "0012", "900001"}, {"CH-C", "A", "0012", "900001"}};
  g.sym = {{"0012", "A", "Drum does not turn"}};
  g.cur = {{"900001", "Replace the belt.", "", "20240102", "A"}};
  g.inf = {{"900001", "Service bulletin:\r\nnew belts.", "", "20240103", "C"},
           {"200001", "Central information.", "", "20200101", " "}};
  g.ind = {{"CH-B", "900001"}, {"WM-2", "900001"}, {"WM-1", "200001"}};
  return g;
}

TEST_F(StashwickTest, TwoIdentifierTypesSavePairsForPrimaryAndSecondaryLinks) {
  write_database({two_type_group()});
  const fixture::ProgramRun run = run_stashwick();
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Cure links first (WM-1 with its two pairs, CH-C with its primary), then the information links.
  EXPECT_EQ(fixture::read_table("LPRDWM"), (std::vector<Row>{{"WM-1", "CH-A"},
                                                             {"WM-1", "CH-B"},
                                                             {"WM-2", "CH-C"},
                                                             {"WM-1", "CH-B"},
                                                             {"WM-2", "CH-C"}}));
  EXPECT_EQ(fixture::read_table("LINFWM"),
            (std::vector<Row>{{"900001", "Service bulletin:\r\nnew belts.", "", "20240103", "C"}}));
  EXPECT_EQ(fixture::read_table("LINDWM"),
            (std::vector<Row>{{"CH-B", "900001", "", ""}, {"WM-2", "900001", "", ""}}));
  EXPECT_EQ(fixture::read_table("LSCDWM"),
            (std::vector<Row>{{"WM-1", "A", "0012", "900001", "", ""}, {"CH-C", "A", "0012", "900001", "", ""}}));
  for (const std::string family : kLocalFamilies) expect_same_in_independent_reader(family + "WM");
}

TEST_F(StashwickTest, SymptomKeyLengthFollowsLocalFlag) {
  struct Case {
    const char* name;
    bool local_flag;
    const char* symptom_id;  // of the cure's link
    Row symptom;             // the one SYM record
    int status;
    std::vector<Row> lsym;
  };
  const Case cases[] = {
      {"old number, no flag", false, "901", {"901", "A", "Old local"}, 0, {{"901", "A", "Old local"}}},
      // Without the flag only three characters of the number count.
      {"four digits, no flag", false, "9012", {"901", "A", "Old local"}, 0, {{"9012", "A", "Old local"}}},
      {"four digits, flag", true, "9012", {"901", "A", "Old local"}, 1, {}},
      {"new number, flag", true, "9001", {"9001", "A", "New local"}, 0, {{"9001", "A", "New local"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    Group g = central_group("Televisions", "TV");
    g.scd.push_back({"TX-100", "A", c.symptom_id, "900001"});
    g.sym = {c.symptom};
    g.cur.push_back({"900001", "Cure text.", "", "20240101", "A"});
    write_database({g});
    if (c.local_flag) std::ofstream("LOCAL.FLG") << "marker\n";
    const fixture::ProgramRun run = run_stashwick();
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.status == 0) {
      EXPECT_EQ(fixture::read_table("LSYMTV"), c.lsym);
    } else {
      EXPECT_TRUE(run.out.ends_with("Saving local cures\nInconsistent database!\n")) << run.out;
    }
  }
}

TEST_F(StashwickTest, FailuresEndWithTheirMessageAndStatus) {
  struct Case {
    const char* name;
    void (*spoil)(Group& g);
    std::string out_end;  // the end of the console output
    int status;
  };
  const Case cases[] = {
      {"cure without link", [](Group& g) { g.cur.push_back({"900005", "Orphan.", "", "", "A"}); },
       "Saving local cures\nInconsistent database!\n", 1},
      {"symptom missing", [](Group& g) { g.sym.clear(); }, "Saving local cures\nInconsistent database!\n", 1},
      {"information without link", [](Group& g) { g.ind.clear(); },
       "Saving local infos\nInconsistent database!\n", 1},
      {"secondary identifier not in PRDID", [](Group& g) { g.scd[1][0] = "CH-X"; },
       "Saving local cures\nProduct_id CH-X" + std::string(16, ' ') + " at BG WM not listed within PRDID file!\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    Group g = two_type_group();
    c.spoil(g);
    write_database({g});
    const fixture::ProgramRun run = run_stashwick();
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(run.out.ends_with(c.out_end)) << run.out;
  }
}

TEST_F(StashwickTest, EngineErrorsEndTheRunWithTheEngineCode) {
  struct Case {
    const char* name;
    std::vector<Row> bgs;  // BGS beside the one sound group WM
    long files_made;       // new files in the database directory when the run ends
  };
  const Case cases[] = {
      // A code that is no plain file-name part is refused as a missing table, and makes no file.
      {"group code not a plain name", {{"Broken", "W/M"}, {"Washers", "WM"}}, 1},
      // The work tables of LBGS and of WM (seven tables, two memo files) before XY fails; no
      // table has its own name, so no LBGS.DBF refuses the next run.
      {"group without tables", {{"Washers", "WM"}, {"Xylophones", "XY"}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDatabaseDir dir;
    write_database({two_type_group()});
    std::filesystem::remove("BGS.DBF");
    fixture::write_table("BGS", fixture::kBgsFields, c.bgs);
    const auto files_before = std::distance(std::filesystem::directory_iterator("."), {});
    const fixture::ProgramRun run = run_stashwick();
    EXPECT_EQ(run.status, engine::exit_status(engine::ResultCode::kOpeningFile)) << run.out;
    EXPECT_FALSE(run.err.empty());  // the engine's error display
    EXPECT_EQ(run.out.find("Local data saved."), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), files_before + c.files_made);
    EXPECT_FALSE(std::filesystem::exists("LBGS.DBF"));
  }
}

// What a killed run leaves: work tables, and local tables it had begun to put in place, but no
// LBGS.DBF. The next run removes and replaces them and ends as one clean run.
TEST_F(StashwickTest, NextRunFinishesWhatAKilledRunLeft) {
  write_database({local_cures_group()});
  ASSERT_EQ(run_stashwick().status, 0);
  std::map<std::string, std::vector<Row>> clean;
  for (const std::string family : kLocalFamilies) clean[family] = fixture::read_table(family + "TV");
  clean["LBGS"] = fixture::read_table("LBGS");
  std::vector<std::string> clean_files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    clean_files.push_back(entry.path().filename().string());
  }
  std::sort(clean_files.begin(), clean_files.end());

  std::filesystem::rename("LCURTV.DBF", "~LCURTV.DBF");  // put in place, memo file first
  std::filesystem::rename("LBGS.DBF", "~lbgs.dbf");
  dos::testing::write_file("~LINFTV.DBT", "half made");
  dos::testing::write_file("LSCDTV.DBF", "left by the killed run");

  const fixture::ProgramRun second = run_stashwick();
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  for (const auto& [name, rows] : clean) {
    EXPECT_EQ(fixture::read_table(name == "LBGS" ? name : name + "TV"), rows) << name;
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, clean_files);
}

TEST_F(StashwickTest, SecondRunIsRefusedAndKeepsTheSavedTables) {
  write_database({local_cures_group()});
  ASSERT_EQ(run_stashwick().status, 0);
  const std::vector<Row> lbgs = fixture::read_table("LBGS");
  const std::vector<Row> lcur = fixture::read_table("LCURTV");
  const fixture::ProgramRun second = run_stashwick();
  EXPECT_EQ(second.status, engine::exit_status(engine::ResultCode::kCreatingFile));
  EXPECT_EQ(second.out, "Creating LBGS.DBF file" + erase(22) + "Processing BG:     ");
  EXPECT_EQ(fixture::read_table("LBGS"), lbgs);
  EXPECT_EQ(fixture::read_table("LCURTV"), lcur);
}

TEST_F(StashwickTest, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::string usage = "Usage: stashwick [/V]\n";
  const Case cases[] = {
      {{"/v"}, "Stashwick V2.4.2\n"},       {{"/V"}, "Stashwick V2.4.2\n"},
      {{"/Verbose"}, "Stashwick V2.4.2\n"}, {{"/a"}, usage},
      {{"v"}, usage},                       {{"/"}, usage},
      {{"/a", "/v"}, usage},                {{"/v", "/a"}, "Stashwick V2.4.2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const fixture::ProgramRun run = run_stashwick(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_FALSE(std::filesystem::exists("LBGS.DBF"));  // no work at all with an argument
  }
}

// What the local tables of a sample group must hold, worked out from the model the sample
// database was written from.
struct ExpectedLocalTables {
  std::vector<Row> lprd, lscd, lcur, lrst, lsym, lind, linf;
};

ExpectedLocalTables expected_local_tables(const sample::Group& group) {
  ExpectedLocalTables want;
  const auto by_number = [](std::vector<sample::Record> records) {
    std::erase_if(records, [](const sample::Record& r) { return !r.local; });
    std::stable_sort(records.begin(), records.end(),
                     [](const sample::Record& a, const sample::Record& b) { return a.number < b.number; });
    return records;
  };
  const auto add_pairs = [&](const sample::Link& link) {
    if (group.secondary_label.empty()) {
      want.lprd.push_back({link.identifier, ""});
      return;
    }
    bool primary = false;
    for (const auto& [p, s] : group.pairs) {
      if (p == link.identifier) {
        want.lprd.push_back({p, s});
        primary = true;
      }
    }
    if (primary) return;
    for (const auto& [p, s] : group.pairs) {
      if (s == link.identifier) {
        want.lprd.push_back({p, s});
        return;
      }
    }
  };
  for (const sample::Record& cure : by_number(group.cures)) {
    want.lcur.push_back({cure.number, cure.text, "", cure.change_date, cure.export_status == " " ? "" : cure.export_status});
    for (const sample::Link& link : cure.links) {
      add_pairs(link);
      want.lscd.push_back({link.identifier, cure.category, cure.symptom, cure.number, "", ""});
    }
    for (const sample::Symptom& symptom : group.symptoms) {
      if (symptom.category == cure.category && symptom.id == cure.symptom) {
        want.lsym.push_back({cure.symptom, cure.category, symptom.description});
      }
    }
    if (!cure.restriction.empty()) want.lrst.push_back({cure.number, cure.restriction});
  }
  for (const sample::Record& info : by_number(group.informations)) {
    want.linf.push_back({info.number, info.text, "", info.change_date, info.export_status == " " ? "" : info.export_status});
    for (const sample::Link& link : info.links) {
      add_pairs(link);
      want.lind.push_back({link.identifier, info.number, "", ""});
    }
  }
  return want;
}

TEST_F(StashwickTest, SampleDatabase) {
  const sample::SampleModel model = sample::sample_database_model();
  sample::write_model(model, sample::Contents::kWithLocalRecords);
  {
    engine::EngineContext ctx;
    db::db_start(ctx);
    ASSERT_TRUE(db::rebuild_missing_indexes(ctx, model.language));
    ASSERT_EQ(engine::error_code(ctx), engine::ResultCode::kSuccess);
    ASSERT_EQ(db::db_close_all(ctx), 0);
    engine::engine_free(ctx);
  }
  const fixture::ProgramRun run = run_stashwick();
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  std::vector<sample::Group> groups = model.groups;
  std::stable_sort(groups.begin(), groups.end(), [](const sample::Group& a, const sample::Group& b) {
    return strcasecmp(a.description.c_str(), b.description.c_str()) < 0;
  });
  std::vector<std::string> codes;
  std::vector<Row> lbgs;
  for (const sample::Group& g : groups) {
    codes.push_back(g.code);
    lbgs.push_back({"", g.code});
  }
  EXPECT_EQ(run.out, console_output(codes));
  EXPECT_EQ(fixture::read_table("LBGS"), lbgs);
  std::size_t saved_cures = 0;
  for (const sample::Group& g : groups) {
    SCOPED_TRACE(g.code);
    const ExpectedLocalTables want = expected_local_tables(g);
    EXPECT_EQ(fixture::read_table("LPRD" + g.code), want.lprd);
    EXPECT_EQ(fixture::read_table("LSCD" + g.code), want.lscd);
    EXPECT_EQ(fixture::read_table("LCUR" + g.code), want.lcur);
    EXPECT_EQ(fixture::read_table("LRST" + g.code), want.lrst);
    EXPECT_EQ(fixture::read_table("LSYM" + g.code), want.lsym);
    EXPECT_EQ(fixture::read_table("LIND" + g.code), want.lind);
    EXPECT_EQ(fixture::read_table("LINF" + g.code), want.linf);
    for (const std::string family : kLocalFamilies) expect_same_in_independent_reader(family + g.code);
    saved_cures += want.lcur.size();
  }
  EXPECT_GT(saved_cures, 0u);  // the sample holds local cures to save
}

}  // namespace
}  // namespace stashwick
