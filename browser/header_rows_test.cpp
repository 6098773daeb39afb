/*
 * Checks fixed-width header rows against literals spelled out blank by blank. Most tests fill a
 * HeaderTexts, pass it with an optional date to selection_header_rows and compare one row by
 * index, 0 being row one; the restriction row comes from its own call. The literals pin down the
 * columns, the cuts of long texts and the difference between a missing text and an empty one.
 */
#include "browser/header_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

// resize cuts as well as pads, so an expected text has to fit the row width to be compared whole.
std::string padded(std::string text) {
  text.resize(kHeaderRowWidth, ' ');
  return text;
}

TEST(HeaderRows, RowOneDateModeAndGroup) {
  // The date part takes 29 columns: 17 for " Selection date: ", 10 for the date and 2 blanks. The
  // title is right-aligned in 30, so the 9 characters of "Cure view" follow 21 blanks. A group is
  // cut or padded to 14.
  const std::string blanks29(29, ' ');
  const struct {
    const char* name;
    OptionalText date;
    OptionalText group;
    std::string row;
  } cases[] = {
      {"mode only", {}, {}, padded(blanks29 + std::string(21, ' ') + "Cure view ")},
      {"empty group counts as none", {}, "", padded(blanks29 + std::string(21, ' ') + "Cure view ")},
      {"group", {}, "Washing machines and dryers",
       padded(blanks29 + std::string(21, ' ') + "Cure view  Washing machin ")},
      {"date", "2024-05-07", {},
       padded(" Selection date: 2024-05-07  " + std::string(21, ' ') + "Cure view ")},
      {"short date right-aligned", "2024-5-7", "Ovens",
       padded(" Selection date:   2024-5-7  " + std::string(21, ' ') + "Cure view  Ovens          ")},
      {"long date cut", "2024-05-07XYZ", {},
       padded(" Selection date: 2024-05-07  " + std::string(21, ' ') + "Cure view ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderTexts texts;
    texts.mode_title = "Cure view";
    texts.group_text = c.group;
    EXPECT_EQ(selection_header_rows(c.date, texts)[0], c.row);
  }
}

TEST(HeaderRows, ModeTitleCutAtThirtyColumnsInTheSamePlace) {
  HeaderTexts texts;
  texts.mode_title = "A mode title that is much longer than thirty";
  const auto without = selection_header_rows({}, texts);
  const auto with = selection_header_rows("2024-05-07", texts);
  // The 31 columns are the 30 of the title and the blank that closes it.
  EXPECT_EQ(without[0].substr(29, 31), "A mode title that is much long ");
  EXPECT_EQ(with[0].substr(29, 31), without[0].substr(29, 31));
}

// An empty secondary counts as none, while an empty primary still prints its label. A secondary
// comes first in the row and moves the primary behind it.
TEST(HeaderRows, RowTwoIdentifiers) {
  const struct {
    const char* name;
    OptionalText primary;
    OptionalText secondary;
    std::string row;
  } cases[] = {
      {"none", {}, {}, padded("")},
      {"primary", "WM-1400-X", "", padded(" Model    = WM-1400-X")},
      {"empty primary still shows its label", "", {}, padded(" Model    = ")},
      {"primary cut at 20", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}, padded(" Model    = ABCDEFGHIJKLMNOPQRST")},
      {"secondary with its primary", "WM-1400-X", "SN-778",
       padded(" Serial   = SN-778                Model    = WM-1400-X ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderTexts texts;
    texts.primary_label = "Model";
    texts.secondary_label = "Serial";
    texts.primary_id = c.primary;
    texts.secondary_id = c.secondary;
    EXPECT_EQ(selection_header_rows({}, texts)[1], c.row);
  }
}

TEST(HeaderRows, RowsThreeToFive) {
  HeaderTexts texts;
  auto rows = selection_header_rows({}, texts);
  EXPECT_EQ(rows[2], padded(""));
  EXPECT_EQ(rows[3], padded(""));
  EXPECT_EQ(rows[4], padded(""));

  // An empty category is enough to bring up the label and the slash. The slash has no fixed
  // column: it follows the text, cut at 30, after two blanks.
  texts.category_text = "";
  EXPECT_EQ(selection_header_rows({}, texts)[3], padded(" Symptom :   /"));
  texts.category_text = "Water supply and drain pump problems";
  EXPECT_EQ(selection_header_rows({}, texts)[3], padded(" Symptom : Water supply and drain pump pr  /"));

  const std::string long_symptom(80, 'S');
  texts.symptom_text = long_symptom;
  EXPECT_EQ(selection_header_rows({}, texts)[4], padded(" " + std::string(70, 'S')));
}

TEST(HeaderRows, EveryRowIsExactlyTheRowWidth) {
  const std::string huge(300, 'x');
  HeaderTexts texts{huge, huge, huge, huge, huge, huge, huge, huge};
  for (const std::string& row : selection_header_rows(huge, texts)) EXPECT_EQ(row.size(), kHeaderRowWidth);
  EXPECT_EQ(restriction_row_text(huge).size(), kHeaderRowWidth);
}

TEST(HeaderRows, RestrictionRow) {
  EXPECT_EQ(restriction_row_text({}), padded(""));
  // The 27 characters and 23 blanks make up the 50 columns of the restriction text.
  EXPECT_EQ(restriction_row_text("Only units built after 2019"),
            padded(" Restriction: Only units built after 2019" + std::string(23, ' ') + " "));
  EXPECT_EQ(restriction_row_text(std::string(60, 'r')),
            padded(" Restriction: " + std::string(50, 'r') + " "));
}

}  // namespace
}  // namespace vantor
