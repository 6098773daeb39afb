/*
 * Prints reports into a file, checks the fixed layout of their pages and compares the bytes with
 * golden files or single lines with expected text. A test writes its tables first, because the
 * report reads them while it runs. The helpers then pass the print function to report, which
 * builds the pages on a printer that printed opens and closes. The page breaks and page numbers
 * are also checked line by line, where the arithmetic matters.
 */
#include "browser/print/reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/print/report_pages.h"
#include "browser/print/testing/printer_output.h"
#include "browser/testing/core_test_support.h"

namespace vantor {
namespace {

using testing::CoreTest;
using testing::expect_golden;
using testing::expect_whole_pages;
using testing::lines_of;
using testing::padded;
using testing::pages_of;
using testing::printed;
using testing::write_indexed_table;

constexpr const char* kFooter = "Vantora II service knowledge base";
// A fixed date keeps the page headers, and with them the golden files, the same on whatever day
// the tests run.
constexpr const char* kPrintDate = "Sat Dec 26 14:05 2026";

// A text of COUNT numbered lines.
std::string numbered_lines(const std::string& stem, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r\n" : "") + stem + " line " + std::to_string(i);
  return text;
}

class ReportsTest : public CoreTest {
 protected:
  // The report that PRINT writes, on pages of the group "Television sets".
  std::string report(BodyKind first_kind, const std::function<void(ReportPages&, const ReportSource&)>& print) {
    return printed([&](dos::Printer& printer) {
      // The pages are local to this callback, so they are destroyed before printed closes the
      // printer and reads the file.
      ReportPages pages(printer, {"Television sets", kPrintDate, kFooter}, first_kind);
      print(pages, ReportSource{ctx_, testing::kGroup, testing::kLanguage});
    });
  }
  std::string identifier_report(RecordKind kind, std::string_view identifier) {
    return report(BodyKind::kReport, [&](ReportPages& pages, const ReportSource& source) {
      print_identifier_report(pages, source, kind, identifier);
    });
  }
  std::string all_report(RecordKind kind, const std::vector<std::string>& identifiers) {
    return report(BodyKind::kReport, [&](ReportPages& pages, const ReportSource& source) {
      print_all_identifiers_report(pages, source, kind, identifiers);
    });
  }

  // P1 with its secondary S1, P2 with S2; cures under two categories of CAT and one it lacks.
  void write_cure_tables() {
    // The ids carry their trailing blanks, three characters for a category. Symptom 0001 exists
    // under both A and B, so a lookup by symptom alone could give "No picture" where "No sound" is
    // due.
    write_indexed_table(db::kCat, fixture::kCatFields, {{"A  ", "Picture"}, {"B  ", "Sound"}});
    write_indexed_table(db::kSym, fixture::kSymFields,
                        {{"0001", "A  ", "No picture"}, {"0002", "A  ", "Picture rolls"}, {"0001", "B  ", "No sound"}});
    write_indexed_table(db::kPrdid, fixture::kPrdidFields, {{padded("P1"), padded("S1")}, {padded("P2"), padded("S2")}});
    write_indexed_table(db::kScd, fixture::kScdFields,
                        {
                            {padded("P1"), "A  ", "0001", "000001"},
                            {padded("P1"), "A  ", "0001", "000002"},  // a second cure of the symptom
                            {padded("P1"), "A  ", "0002", "000003"},  // a new symptom of the category
                            {padded("S1"), "B  ", "0001", "000004"},  // through the secondary
                            {padded("P1"), "B  ", "0001", "000005"},  // no such cure
                            {padded("P1"), "C  ", "0003", "000006"},  // category and symptom missing
                            {padded("P1"), "A  ", "0002", "000007"},  // no change date
                            {padded("P1"), "A  ", "0002", "000008"},  // before the selection date
                            {padded("P1"), "A  ", "0002", "000009"},  // on the selection date
                            {padded("P2"), "A  ", "0001", "000002"},
                        });
    // The texts break their lines with CR LF (000001) and with LF alone (000003), so the splitting
    // into lines meets both forms.
    write_indexed_table(db::kCur, fixture::kCurFields,
                        {
                            {"000001", "First line\r\nsecond line", "A", "20240310"},
                            {"000002", "Short", "A", "20240310"},
                            {"000003", "Three\nlines\nhere", "A", "20240310"},
                            {"000004", "Through the chassis", "A", "20240310"},
                            {"000006", "Of an unknown category", "A", "20240310"},
                            {"000007", "Never changed", "A", ""},
                            {"000008", "Changed before", "A", "20240229"},
                            {"000009", "Changed on the day", "A", "20240301"},
                        });
    write_indexed_table(db::kRst, fixture::kRstFields,
                        {{"000001", "Only model X"}, {"000001", "a later row"}, {"000003", ""}});
  }
};

TEST_F(ReportsTest, TheCuresOfOneIdentifier) {
  write_cure_tables();
  // 2024 is a leap year, so 000008 of 29 February lies one day before this date and 000009 falls
  // on it. The two rows mark the boundary: the day itself still counts.
  selection.date_day = engine::date_to_day_number("20240301");
  const std::string output = identifier_report(RecordKind::kCure, "P1");
  expect_whole_pages(output, kFooter);
  expect_golden("identifier_cures.prn", output);
}

TEST_F(ReportsTest, TheInformationsOfOneIdentifier) {
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {{padded("P1"), padded("S1")}});
  // The row of S1 comes first in record order, ahead of the primary's. P10 begins with the
  // characters of P1, so a match on the bare prefix would wrongly bring in 000014.
  write_indexed_table(db::kInd, fixture::kIndFields,
                      {
                          {padded("S1"), "000012"},
                          {padded("P1"), "000011"},
                          {padded("P1"), "000013"},  // no such information
                          {padded("P10"), "000014"},
                          {padded("P1"), "000015"},
                      });
  write_indexed_table(db::kInf, fixture::kInfFields,
                      {
                          {"000011", "An information\r\nof two lines", "A", "20240310"},
                          {"000012", "Through the secondary", "A", "20240310"},
                          {"000014", "Of another identifier", "A", "20240310"},
                          {"000015", "", "A", "20240310"},
                      });
  const std::string output = identifier_report(RecordKind::kInfo, "P1");
  expect_whole_pages(output, kFooter);
  expect_golden("identifier_infos.prn", output);
}

// P3 sits between the other two, so the start page of P2 in the contents is right only when the
// page of P3 is counted too.
TEST_F(ReportsTest, AllIdentifiersWithTheContents) {
  write_cure_tables();
  // P3 has nothing to print: one page with only its header, and its line in the contents.
  const std::string output = all_report(RecordKind::kCure, {"P1", "P3", "P2"});
  expect_whole_pages(output, kFooter);
  expect_golden("all_cures.prn", output);
}

TEST_F(ReportsTest, LongTextsAndTheRoomAPartNeeds) {
  write_indexed_table(db::kCat, fixture::kCatFields, {{"A  ", "Picture"}, {"B  ", "Sound"}});
  write_indexed_table(db::kSym, fixture::kSymFields,
                      {{"0001", "A  ", "No picture"}, {"0001", "B  ", "No sound"}, {"0002", "B  ", "Hum"}});
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {{padded("L1"), padded("")}});
  write_indexed_table(db::kScd, fixture::kScdFields,
                      {
                          {padded("L1"), "A  ", "0001", "000101"},
                          {padded("L1"), "B  ", "0001", "000102"},
                          {padded("L1"), "B  ", "0001", "000103"},
                          {padded("L1"), "B  ", "0002", "000104"},
                      });
  // Eight lines stand above the first text: 8 + 44 = 52, which leaves 7 of the page's 59 body
  // lines, too few for the next category.
  write_indexed_table(db::kCur, fixture::kCurFields,
                      {
                          // The first page holds 52 body lines when the next category comes.
                          {"000101", numbered_lines("first", 44), "A", "20240310"},
                          {"000102", numbered_lines("second", 30), "A", "20240310"},
                          // 70 lines from body line 41 on: on under the next page's header.
                          {"000103", numbered_lines("long", 70), "A", "20240310"},
                          {"000104", "after the long one", "A", "20240310"},
                      });
  write_indexed_table(db::kRst, fixture::kRstFields, {});
  const std::string output = identifier_report(RecordKind::kCure, "L1");
  expect_whole_pages(output, kFooter);
  const std::vector<std::string> pages = pages_of(output);
  // ASSERT ends the test when the count is wrong, since the checks below index up to pages[2]. The
  // first two lines of a page are the header and an empty one, so index 2 + n is body line n + 1.
  ASSERT_EQ(pages.size(), 3u);
  // The new category starts the second page with its empty line and box.
  EXPECT_EQ(lines_of(pages[0])[2 + 51], "         first line 44");
  EXPECT_EQ(lines_of(pages[0])[2 + 52], "   ");
  EXPECT_EQ(lines_of(pages[1])[2], "   ");
  EXPECT_EQ(lines_of(pages[1])[3].substr(0, 4), "   \xDA");
  // The long text goes on under the header of the third page.
  EXPECT_EQ(lines_of(pages[1])[2 + 58], "         long line 19 ");
  EXPECT_EQ(lines_of(pages[2])[2], "         long line 20 ");
  expect_golden("long_texts.prn", output);
}

TEST_F(ReportsTest, TheIdentifierList) {
  // The pairs are written out of secondary order, S2 before S1, so that record order and list
  // order differ. The last row has a primary identifier of twenty characters, to try the width of
  // the column.
  write_indexed_table(db::kPrdid, fixture::kPrdidFields,
                      {
                          {padded("P2"), padded("S2")},
                          {padded("P1"), padded("S1")},
                          {padded("P3"), padded("S1")},  // one secondary in two pairs: record order
                          {padded("P4"), padded("")},
                          {padded("A-PRIMARY-OF-TWENTY+"), padded("S-SECONDARY-TWENTY+")},
                      });
  const std::string output =
      report(BodyKind::kList, [](ReportPages& pages, const ReportSource& source) { print_pair_list(pages, source); });
  expect_whole_pages(output, kFooter);
  expect_golden("identifier_list.prn", output);
}

TEST_F(ReportsTest, AnEmptyGroupPrintsOnePageWithTheListHeader) {
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {});
  const std::string output =
      report(BodyKind::kList, [](ReportPages& pages, const ReportSource& source) { print_pair_list(pages, source); });
  expect_whole_pages(output, kFooter);
  expect_golden("empty_group_list.prn", output);
}

TEST_F(ReportsTest, ContentsPagesFromTheTwentiethOnAreNumberedXx) {
  // With no links and no cures each identifier takes exactly one page, so identifier i, counted
  // from 0, starts on page i + 1.
  write_indexed_table(db::kPrdid, fixture::kPrdidFields, {});
  write_indexed_table(db::kScd, fixture::kScdFields, {});
  write_indexed_table(db::kCur, fixture::kCurFields, {});
  // Four heading lines and 1,180 identifier lines fill 20 pages and 4 lines of a 21st.
  std::vector<std::string> identifiers;
  for (int i = 0; i < 1180; ++i) identifiers.push_back("ID" + std::to_string(10000 + i));
  const std::string output = all_report(RecordKind::kCure, identifiers);
  expect_whole_pages(output, kFooter);
  const std::vector<std::string> pages = pages_of(output);
  ASSERT_EQ(pages.size(), 1180u + 21u);
  const std::vector<std::string> last_section = lines_of(pages[1179]);
  EXPECT_EQ(last_section[0], "Television sets      ID11179              " + std::string(3, ' ') + kPrintDate +
                                 "    1180");
  // The second "xx" is meant: the 21st page repeats the numeral of the 20th.
  const char* numerals[] = {"i",   "ii",   "iii", "iv", "v",   "vi",  "vii",   "viii", "ix", "x",  "xi",
                            "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix",  "xx", "xx"};
  for (std::size_t i = 0; i < 21; ++i) {
    SCOPED_TRACE("contents page " + std::to_string(i + 1));
    const std::string header = lines_of(pages[1180 + i])[0];
    // The identifier's place stays blank, which keeps the date in the same column as on the
    // identifier pages. The numeral is set right in seven characters: "i" gets six blanks before
    // it, "xviii" two.
    EXPECT_EQ(header, std::string("Television sets") + std::string(26, ' ') + " " + std::string(3, ' ') + kPrintDate +
                          " " + std::string(7 - std::string(numerals[i]).size(), ' ') + numerals[i]);
  }
  const std::vector<std::string> first_contents = lines_of(pages[1180]);
  EXPECT_EQ(first_contents[4], "            CONTENTS");
  EXPECT_EQ(first_contents[6], "            ID10000         ........................." + std::string(6, ' ') + "1");
  // The first contents page holds 59 - 4 = 55 identifiers and the next 19 hold 59 each, 1,176
  // together. Four are left for the last page, and ID11179 is the fourth of them, at index 2 + 3 =
  // 5.
  EXPECT_EQ(lines_of(pages[1200])[5], "            ID11179         .........................   1180");
}

}  // namespace
}  // namespace vantor
