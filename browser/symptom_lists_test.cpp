/*
 * Runs the list builders against a small indexed database and compares the resulting UI list, its
 * widest text and the console output with fixed expectations. SetUp writes CAT, SYM, SCD and CUR
 * with some rows missing, old, blank or duplicated, and the case tables rely on exactly those
 * rows. Changing one row can therefore shift the expectations of several tests.
 */
#include "browser/symptom_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/testing/core_test_support.h"

namespace vantor {
namespace {

using testing::CoreTest;
using testing::kOld;
using testing::kRecent;
using testing::kSelectionDays;
using testing::padded;
using testing::write_indexed_table;

// The primary identifier P1 and its secondary S1 have cures under several symptoms; P2 is another
// identifier whose links must never show.
class SymptomListsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // F follows the missing category E, so a seek for E stops on F.
    write_indexed_table(db::kCat, fixture::kCatFields,
                        {{"A", "Picture"}, {"B", "Sound"}, {"C", "Power"}, {"F", "Remote control"}});
    // 0001 stands under both A and B, so a lookup that ignored the category could return the wrong
    // text. 9002 lies under D, which CAT lacks.
    write_indexed_table(db::kSym, fixture::kSymFields,
                        {
                            {"0001", "A", "No picture"},
                            {"0002", "A", "Lines across the picture"},
                            {"9000", "A", "Local: picture flickers"},
                            {"0001", "B", "No sound"},
                            {"9001", "B", "Local: hum"},
                            {"9002", "D", "Local: rattle"},
                        });
    // P2 sorts between P1 and S1 and its cure 000106 is recent, so a walk for P1 that ran on would
    // add category F. The local cures are 900001 for P1 and 900002 for S1, both under B.
    write_indexed_table(db::kScd, fixture::kScdFields,
                        {
                            {padded("P1"), "A", "0001", "000100"},
                            {padded("P1"), "A", "0002", "000101"},  // blank change date
                            {padded("P1"), "A", "0001", "000102"},
                            {padded("P1"), "B", "0001", "900001"},
                            {padded("P1"), "C", "0005", "000103"},  // symptom missing, old cure
                            {padded("P1"), "C", "0005", "000108"},  // the same, old too
                            {padded("P1"), "A", "0003", "000999"},  // cure missing
                            {padded("S1"), "B", "9001", "900002"},
                            {padded("S1"), "A", "0001", "000104"},
                            {padded("S1"), "E", "0001", "000105"},  // category missing
                            {padded("S1"), "A", "0007", "000107"},  // symptom missing
                            {padded("P2"), "A", "0002", "000106"},
                            {padded("P2"), "F", "0001", "000106"},
                        });
    std::vector<fixture::Row> cures;
    for (const char* number :
         {"000100", "000102", "000104", "000105", "000106", "000107", "900001", "900002"}) {
      cures.push_back({number, "text", "", kRecent});
    }
    // A blank date passes while no selection date is set and fails once one is, which makes
    // symptom 0002 disappear in the dated case.
    cures.push_back({"000101", "text", "", ""});
    cures.push_back({"000103", "text", "", kOld});
    cures.push_back({"000108", "text", "", kOld});
    write_indexed_table(db::kCur, fixture::kCurFields, cures);
  }
};

TEST_F(SymptomListsTest, CategoriesOfAnIdentifier) {
  struct Case {
    const char* name;
    ListKind kind;
    const char* secondary;
    bool dated;
    std::vector<std::string> ids;
    std::vector<std::string> texts;
  };
  // With kView and no date, A, B and C come from P1, and S1 adds just E because its A and B are
  // listed already. With kEdit, 900001 and 900002 both lead to B, which appears once.
  const Case cases[] = {
      // E comes only from the secondary, after the primary's categories, with a blank text.
      {"view", ListKind::kView, "S1", false, {"A  ", "B  ", "C  ", "E  "},
       {"Picture", "Sound", "Power", ""}},
      {"primary only", ListKind::kView, "", false, {"A  ", "B  ", "C  "},
       {"Picture", "Sound", "Power"}},
      {"edit: local cures only", ListKind::kEdit, "S1", false, {"B  "}, {"Sound"}},
      // C has only an old cure.
      {"view from a date", ListKind::kView, "S1", true, {"A  ", "B  ", "E  "},
       {"Picture", "Sound", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The builder reads the global selection, so this reset clears the date of the case before and
    // must come ahead of setting a new one.
    selection = Selection{};
    if (c.dated) set_selection_date(kSelectionDays);
    // Each case needs a new list, since entries kept from the last one would be taken for
    // duplicates and skipped.
    ui::ui_list_new();
    list_identifier_categories(ctx_, c.kind, testing::kGroup, padded("P1"), c.secondary,
                               testing::kLanguage);
    EXPECT_EQ(data_texts(), c.ids);
    EXPECT_EQ(texts(), c.texts);
  }
}

TEST_F(SymptomListsTest, SymptomsOfAnIdentifier) {
  struct Case {
    const char* name;
    ListKind kind;
    const char* category;
    bool dated;
    std::vector<std::string> ids;
    std::vector<std::string> console;
    int widest;
  };
  // The category is printed with its two stored blanks, which together with the one in the message
  // makes three after C.
  const std::string missing_0005 = "  Cat_id: C   Symptom_id: 0005 not found in SYMTVEN.DBF\n";
  // For A without a date, P1 gives 0001 and 0002, while S1's 0007 has a cure but no symptom, hence
  // the short line. The widest text is "Lines across the picture" with 24 characters; the date
  // removes it and leaves "No picture" with 10.
  const Case cases[] = {
      {"view", ListKind::kView, "A  ", false, {"0001", "0002"}, {"not found\n"}, 24},
      {"view from a date", ListKind::kView, "A  ", true, {"0001"}, {"not found\n"}, 10},
      {"edit: local cures only", ListKind::kEdit, "B  ", false, {"0001", "9001"}, {}, 10},
      {"edit without local cures", ListKind::kEdit, "A  ", false, {}, {}, 0},
      // Each counted link to a missing symptom is reported, with a key wait on the primary pass.
      {"missing symptom", ListKind::kView, "C  ", false, {},
       {missing_0005, "Press any key to continue.\n", "<wait>", missing_0005,
        "Press any key to continue.\n", "<wait>"},
       0},
      // Links that the date leaves out are not looked up.
      {"missing symptom of old cures", ListKind::kView, "C  ", true, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selection = Selection{};
    if (c.dated) set_selection_date(kSelectionDays);
    notices_.console.clear();
    ui::ui_list_new();
    const int widest = list_identifier_symptoms(ctx_, c.kind, testing::kGroup, padded("P1"), "S1",
                                                c.category, testing::kLanguage, notices_);
    EXPECT_EQ(data_texts(), c.ids);
    EXPECT_EQ(notices_.console, c.console);
    EXPECT_EQ(widest, c.widest);
  }
}

TEST_F(SymptomListsTest, CategoriesAndSymptomsOfTheTables) {
  struct Case {
    const char* name;
    std::function<int()> build;
    std::vector<std::string> ids;
    std::vector<std::string> texts;
  };
  // Returns the call instead of making it, so that the builder runs inside the loop, after
  // ui_list_new, and fills the list of its own case.
  const auto symptoms_of = [this](const char* category) {
    return [this, category] {
      return list_category_symptoms(ctx_, testing::kGroup, category, testing::kLanguage);
    };
  };
  const auto local_symptoms_of = [this](const char* category) {
    return [this, category] {
      return list_local_symptoms(ctx_, testing::kGroup, testing::kLanguage, category);
    };
  };
  // Under A the texts decide the order: "Lines" comes before "Local" and "No", which gives 0002,
  // 9000, 0001. For C the walk must end at once instead of running on into D.
  const Case cases[] = {
      {"every category", [this] { return list_categories(ctx_, testing::kLanguage); },
       {"A  ", "B  ", "C  ", "F  "}, {"Picture", "Sound", "Power", "Remote control"}},
      {"symptoms of a category, by text", symptoms_of("A  "), {"0002", "9000", "0001"},
       {"Lines across the picture", "Local: picture flickers", "No picture"}},
      {"symptoms of a category followed by others", symptoms_of("B  "), {"9001", "0001"},
       {"Local: hum", "No sound"}},
      {"a category without symptoms", symptoms_of("C  "), {}, {}},
      // D is not in CAT: its text is blank, not the next category's.
      {"categories with local symptoms",
       [this] {
         // This builder returns nothing, so the lambda gives 0 as the width, which goes unchecked
         // because the case expects entries.
         list_local_symptom_categories(ctx_, testing::kGroup, testing::kLanguage);
         return 0;
       },
       {"A  ", "B  ", "D  "}, {"Picture", "Sound", ""}},
      {"local symptoms", local_symptoms_of("A  "), {"9000"}, {"Local: picture flickers"}},
      {"local symptoms of a category followed by others", local_symptoms_of("B  "), {"9001"},
       {"Local: hum"}},
      {"no local symptoms", local_symptoms_of("C  "), {}, {}},
  };
  // The selection is not reset between cases, as these builders use no CureFilter and so do not
  // depend on its date.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ui_list_new();
    const int widest = c.build();
    EXPECT_EQ(data_texts(), c.ids);
    EXPECT_EQ(texts(), c.texts);
    // Widths above 0 are compared in SymptomsOfAnIdentifier; here just the result for an empty
    // list is checked.
    if (c.ids.empty()) {
      EXPECT_EQ(widest, 0);
    }
  }
}

}  // namespace
}  // namespace vantor
