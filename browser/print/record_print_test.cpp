/*
 * Checks the single record print in two ways. The first two tests send a whole record through a
 * printer and compare the output with a golden file, one for a cure and one for an information.
 * The third compares the returned string directly, case by case, to pin the header lines and the
 * restriction where texts are absent, empty or blank.
 */
#include "browser/print/record_print.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/print/testing/printer_output.h"

namespace vantor {
namespace {

using testing::expect_golden;
using testing::printed;

class RecordPrintTest : public ::testing::Test {
 protected:
  std::string print(const HeaderTexts& texts, RecordKind kind, const ViewRecord& record) {
    return printed([&](dos::Printer& printer) { printer.write(single_record_text(texts, kind, record)); });
  }
  dos::testing::ScopedTempDir dir_;
};

// The secondary identifier has 28 characters for a field of 15, so the golden file also covers a
// text too long for its place. The record text mixes a CR LF pair with bare line feeds and has no
// line end of its own, which exercises the blank for a carriage return and the added final line
// feed.
TEST_F(RecordPrintTest, ACureWithItsSecondaryIdentifierAndRestriction) {
  HeaderTexts texts;
  texts.mode_title = "Cure view";
  texts.group_text = "Television sets";
  texts.primary_label = "Model";
  texts.primary_id = "TV-2040 LONGER THAN TWENTY";
  texts.secondary_label = "Chassis";
  texts.secondary_id = "CH-77 IS LONGER THAN FIFTEEN";
  texts.category_text = "Picture";
  texts.symptom_text = "No picture";
  const ViewRecord cure{"Check the fuse.\r\nThen the cable.\n\nEnd", "000042", "ref", "Only model X   "};
  expect_golden("record_cure.prn", print(texts, RecordKind::kCure, cure));
}

TEST_F(RecordPrintTest, AnInformationOfAPrimaryIdentifier) {
  HeaderTexts texts;
  texts.mode_title = "Information view";
  texts.group_text = "Washing machines";
  texts.primary_label = "Model";
  texts.primary_id = "WF-714";
  texts.secondary_label = std::nullopt;
  // Empty rather than absent: the first header line must treat both alike and not begin with a
  // secondary identifier.
  texts.secondary_id = "";
  const ViewRecord info{"Service manual on page 4", "000007", "", std::nullopt};
  expect_golden("record_info.prn", print(texts, RecordKind::kInfo, info));
}

TEST_F(RecordPrintTest, TheLinesOfTheHeaderAndTheRestriction) {
  struct Case {
    const char* name;
    HeaderTexts texts;
    std::optional<std::string> restriction;
    std::string expected_start;  // the text up to the record's own text
  };
  const std::string blank(76, ' ');
  // Pads to the full row width, so the cases need to spell out only the part of a line that is not
  // trailing blanks.
  const auto line = [](std::string text) {
    text.resize(76, ' ');
    return text + "\n";
  };
  const std::string number_line = " --- Cure Number : 000042 " + std::string(50, '-') + "\n\n";
  HeaderTexts mode_alone;
  mode_alone.mode_title = "Cure view";
  HeaderTexts mode_and_group = mode_alone;
  mode_and_group.group_text = "TV";
  // Absent and empty texts differ below the first line. The first case leaves them absent and
  // expects blank lines; the second gives empty category and symptom texts and expects the "
  // Symptom :   /" line.
  const Case cases[] = {
      {"the mode alone; no restriction", mode_alone, std::nullopt,
       "\n" + line(std::string(29, ' ') + std::string(21, ' ') + "Cure view ") + blank + "\n" + blank + "\n" + blank +
           "\n\n" + number_line},
      {"an empty group text counts as none; an empty restriction is left out",
       {"Cure view", "", "Model", "P1", "Chassis", "", "", ""},
       "",
       "\n" + line(std::string(50, ' ') + "Cure view ") + line(" Model    = P1") + line(" Symptom :   /") +
           line(" ") + "\n" + number_line},
      {"a blank restriction is printed",
       mode_and_group,
       "   ",
       "\n" + line(std::string(50, ' ') + "Cure view  TV             ") + blank + "\n" + blank + "\n" + blank +
           "\n\n" + number_line + "Restriction:    \n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewRecord cure{"text", "000042", "", c.restriction};
    // The whole string is compared, so anything extra between the heading, the text and the form
    // feed fails too.
    EXPECT_EQ(single_record_text(c.texts, RecordKind::kCure, cure), c.expected_start + "text\n\x0C");
  }
}

}  // namespace
}  // namespace vantor
