// Long random sequences of writer calls against a model of the tables kept in memory: links,
// cures, restrictions, symptoms and the identifier change log. After every call the tables must
// hold exactly the model's rows, and every tag must walk exactly its table's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "browser/writers/change_log.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "browser/writers/local_symptoms.h"
#include "browser/writers/restrictions.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {
namespace {

// Field positions of the rows as read_table gives them.
enum ChangeField { kP, kS, kPClass, kSClass, kPDate, kSDate, kPLocal, kSLocal };
// An SCD row has six fields; the two after these stay empty throughout the model.
enum LinkField { kLinkId, kLinkCat, kLinkSymptom, kLinkCure };
enum CureField { kCureId, kCureText, kCureClass, kCureDate, kCureStatus };
enum SymptomField { kSymId, kSymCat, kSymText };

// The pairs written to PRDID. S12 and the unpaired S1X both begin with S1, so a lookup that
// compared just the beginning of an identifier would hit the wrong rows and show up as a
// difference.
const std::vector<Row> kPairs = {{"P1", "S1"}, {"P1", "S2"}, {"P2", "S3"}, {"P2", "S12"},
                                 {"P3", "S4"}, {"P3", "S5"}};
const std::vector<std::string> kPrimaries = {"P1", "P2", "P3"};
const std::vector<std::string> kSecondaries = {"S1", "S2", "S3", "S12", "S4", "S5", "S1X"};
const std::vector<std::string> kCategories = {"A", "B"};
// Year, month and day in fixed width sort as text in date order, and an empty date sorts before
// them; unhook relies on this when it takes the latest date with std::max.
const std::vector<std::string> kDates = {"20240105", "20240610", "20250101", "20251231"};

// Tells the type from the identifier alone, which works because the primary and secondary lists
// share no value.
bool is_primary(const std::string& id) {
  return std::find(kPrimaries.begin(), kPrimaries.end(), id) != kPrimaries.end();
}

// The expected tables. Rows are kept in the order in which the table is read back, since the
// comparison after each step includes the order: a new record goes to the end, a change stays in
// place and a removal closes the gap.
struct Model {
  int id_type_count = 2;
  std::vector<Row> pic, scd, cur, rst, sym;
  // The expected beginnings of the boxes, in the order of their appearance; the full texts are not
  // modelled.
  std::vector<std::string> boxes;

  // The pointer leads into the vector, so it has to be used before that vector grows or loses a
  // row. Null means that no row matches.
  Row* first(std::vector<Row>& rows, auto match) {
    for (Row& row : rows) {
      if (match(row)) return &row;
    }
    return nullptr;
  }
  Row* cure(const std::string& number) {
    return first(cur, [&](const Row& r) { return r[kCureId] == number; });
  }
  // The date is always replaced, but the letter is set just once: a cure added with "A" keeps it
  // when its text is edited, while a central cure with an empty status takes the letter of its
  // first change.
  static void stamp(Row& record, const std::string& today, const char* letter) {
    record[kCureDate] = today;
    if (record[kCureStatus].empty()) record[kCureStatus] = letter;
  }

  // The change log entry of one identifier. A secondary identifier touches one row, a primary one
  // touches every row that carries it, and the letter "Y" goes into the field of the type that was
  // marked.
  void mark(const std::string& id, bool secondary, const std::string& today) {
    if (secondary) {
      // Just the first row counts. If S4 is marked before P3 has any row, it gets a row without a
      // primary; marking P3 then adds P3/S4 and P3/S5, and the next mark of S4 changes the older
      // row and leaves P3/S4 alone.
      if (Row* row = first(pic, [&](const Row& r) { return r[kS] == id; })) {
        (*row)[kSDate] = today;
        (*row)[kSLocal] = "Y";
      } else {
        pic.push_back({"", id, "", "", "", today, "", "Y"});
      }
      return;
    }
    bool found = false;
    for (Row& row : pic) {
      if (row[kP] != id) continue;
      // Both dates are set even with one identifier type, although a new row of that type starts
      // below without a secondary date.
      row[kPDate] = row[kSDate] = today;
      row[kPLocal] = "Y";
      found = true;
    }
    if (found) return;
    if (id_type_count == 1) {
      pic.push_back({id, "", "", "", today, "", "Y", ""});
      return;
    }
    // A primary without rows gets one row for each of its pairs, so P3 adds P3/S4 and P3/S5 in
    // that order.
    for (const Row& pair : kPairs) {
      if (pair[0] == id) pic.push_back({id, pair[1], "", "", today, today, "Y", ""});
    }
  }
  // Marks in link order, which decides the order of rows that are new in the log. With one
  // identifier type each linked identifier counts as primary.
  void mark_linked(const std::string& number, const std::string& today) {
    const std::vector<Row> links = scd;  // marking never changes the links
    for (const Row& link : links) {
      if (link[kLinkCure] == number) mark(link[kLinkId], id_type_count != 1 && !is_primary(link[kLinkId]), today);
    }
  }

  // Takes one link away and then what depended on it: the cure with its restriction, the symptom,
  // and last the log entry. The order matters, because the boxes are compared in sequence and the
  // log is worked out from the links and cures that remain.
  void unhook(const std::string& id, bool secondary, const std::string& number) {
    const auto of_number = [&](const Row& r) { return r[kLinkCure] == number; };
    // Read before the link goes. A number that had no link at all, such as 900888, must not count
    // as having just lost its last one, or a second box for a missing cure would be expected.
    const bool had_links = std::any_of(scd.begin(), scd.end(), of_number);
    const auto it = std::find_if(scd.begin(), scd.end(), [&](const Row& r) {
      return r[kLinkId] == id && r[kLinkCure] == number;
    });
    // A copy, because the erased row is still needed to look for other links with its category and
    // symptom.
    std::optional<Row> removed;
    if (it != scd.end()) {
      removed = *it;
      scd.erase(it);
    } else {
      boxes.push_back("Seekval");
    }
    // The cure goes with its last link, with its first restriction row.
    if (had_links && std::none_of(scd.begin(), scd.end(), of_number)) {
      if (Row* record = cure(number)) {
        cur.erase(cur.begin() + (record - cur.data()));
      } else {
        boxes.push_back("Cure_id");
      }
      if (Row* row = first(rst, [&](const Row& r) { return r[0] == number; })) rst.erase(rst.begin() + (row - rst.data()));
    }
    // So does the link's symptom when no link uses it any more.
    if (removed && std::none_of(scd.begin(), scd.end(), [&](const Row& r) {
          return r[kLinkCat] == (*removed)[kLinkCat] && r[kLinkSymptom] == (*removed)[kLinkSymptom];
        })) {
      // Category and number together name a symptom, as 0001 exists in both A and B. Links are
      // also made with numbers that have no row, so a missing symptom is a regular outcome here
      // and gives a box.
      if (Row* row = first(sym, [&](const Row& r) {
            return r[kSymCat] == (*removed)[kLinkCat] && r[kSymId] == (*removed)[kLinkSymptom];
          })) {
        sym.erase(sym.begin() + (row - sym.data()));
      } else {
        boxes.push_back("<message");
      }
    }
    // The log entry is worked out anew from the links left to this identifier. Numbers of equal
    // width compare correctly as text, so "900000" divides the local cures from the central ones.
    std::string latest;
    bool local_left = false;
    bool link_left = false;
    for (const Row& link : scd) {
      if (link[kLinkId] != id) continue;
      link_left = true;
      if (const Row* record = cure(link[kLinkCure])) {
        latest = std::max(latest, (*record)[kCureDate]);
        local_left = local_left || link[kLinkCure] >= "900000";
      }
    }
    const ChangeField field = secondary ? kS : kP;
    // This also applies when no link was found to remove: with two types, trying to unhook 900888
    // from P2 at the start erases the row P2/S3, because P2 itself has no link.
    if (!link_left) {
      std::erase_if(pic, [&](const Row& r) { return r[field] == id; });
      return;
    }
    // The date may go back. If P1 keeps just 000100, dated 20240105, after losing a local cure of
    // 20250101, its rows return to 20240105 and the local mark is cleared. A mark is never set
    // here, since a remaining local cure leaves it as it was.
    for (Row& row : pic) {
      if (row[field] != id) continue;
      row[secondary ? kSDate : kPDate] = latest;
      if (!secondary && id_type_count != 1) row[kSDate] = latest;
      if (!local_left) row[secondary ? kSLocal : kPLocal] = "";
    }
  }
};

class WritersModelTest : public WriterTest {
 protected:
  void run(unsigned seed, int id_type_count, int steps);

  // The one source of chance for a whole run. Calls, identifiers and texts are drawn from it in a
  // fixed order, so an added or moved draw changes every sequence after it, even under the same
  // seed.
  std::mt19937 random_;
  // FROM must not be empty, since size() - 1 would wrap round. The result refers into FROM, so a
  // caller that goes on to change that vector has to copy it first.
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  }
  // Gives 0 to N - 1, each equally likely.
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string random_text() {
    std::string text = "text " + std::to_string(roll(1000));
    if (roll(5) == 0) text += std::string(static_cast<std::size_t>(roll(1500)), 'm');  // several memo blocks
    return text;
  }
};

// Writes the same starting rows to the model and to the tables, then makes STEPS random calls.
// Each step calls the writer, applies the expected effect to the model and compares the two, so
// the first step that differs is the one reported.
void WritersModelTest::run(unsigned seed, int id_type_count, int steps) {
  random_.seed(seed);
  Model model;
  model.id_type_count = id_type_count;
  selection.id_type_count = id_type_count;
  // Two central cures: one dated and linked to a primary identifier, one undated and linked to a
  // secondary. Both statuses are empty, so the first change of each shows which letter the writer
  // sets.
  model.cur = {{"000100", "central", "", "20240105", ""}, {"000101", "central", "", "", ""}};
  model.scd = {{"P1", "A", "0001", "000100", "", ""}, {"S3", "A", "0001", "000101", "", ""}};
  model.sym = {{"0001", "A", "Noise"}, {"0002", "A", "Hum"}, {"0001", "B", "Other"}};
  model.pic = {{"P1", "S1", "A", "", "20240105", "20240105", "", ""},
               {"P1", "S2", "", "", "20240105", "20240105", "", ""},
               {"P2", "S3", "", "", "", "", "", ""}};
  // With one identifier type there are no secondaries: the link of S3 moves to P2, and the log has
  // one row for each primary.
  if (id_type_count == 1) {
    model.scd[1][kLinkId] = "P2";
    model.pic = {{"P1", "", "", "", "20240105", "", "", ""}, {"P2", "", "", "", "", "", "", ""}};
  }
  std::vector<Row> pairs = kPairs;
  if (id_type_count == 1) pairs = {{"P1"}, {"P2"}, {"P3"}};
  write_group({{"PRDID", pairs}, {"PIC", model.pic}, {"SCD", model.scd}, {"CUR", model.cur},
               {"SYM", model.sym}});
  // The conditional makes a temporary vector, which the reference keeps alive until the end of the
  // function. With one type it is empty, and use_secondary below then stays false.
  const std::vector<std::string>& secondaries = id_type_count == 1 ? std::vector<std::string>{} : kSecondaries;

  for (int step = 0; step < steps; ++step) {
    // The dates do not rise from step to step, so a later call may carry an earlier date. That
    // separates the latest date among the remaining cures from the date of the last call.
    const std::string today = pick(kDates);
    selection.today = today;
    // The identifier of a call: a primary (stored form, secondary "") or a secondary (trimmed).
    const bool use_secondary = !secondaries.empty() && roll(2) == 0;
    const std::string id = use_secondary ? pick(secondaries) : pick(kPrimaries);
    // A secondary comes together with P1 even when it belongs to another primary, as S3 does to
    // P2; the writer must work on the secondary and leave P1 alone.
    const std::optional<std::string> primary =
        use_secondary ? std::optional<std::string>(padded("P1")) : padded(id);
    // An empty secondary counts as not given, so the call works on the primary.
    const std::optional<std::string> secondary =
        use_secondary ? std::optional<std::string>(id) : std::optional<std::string>("");
    std::vector<std::string> numbers;
    for (const Row& record : model.cur) numbers.push_back(record[kCureId]);
    // Each step adds at most one to the highest number, so 300 steps starting from 900000 reach
    // 900300 at most. The number therefore always stands for a cure that is not found.
    numbers.push_back("900999");  // never stored
    const std::string number = pick(numbers);
    const std::string category = pick(kCategories);
    // The first two numbers are seeded in category A, while the others are the first local numbers
    // and exist just after add_local_symptom has given them out. Many calls thus meet a symptom
    // without a row.
    std::vector<std::string> symptoms = {"0001", "0002", "9000", "9001"};
    const std::string symptom = pick(symptoms);
    std::string trace = "step " + std::to_string(step) + ": ";
    // Unlinking has two of the eleven outcomes, so it comes up twice as often as each other call.
    switch (roll(11)) {
      case 0: {  // a new cure under the chosen identifier
        const std::string text = random_text();
        // Starting at 900000 makes 900001 the first local number while there are just central
        // cures: 000101 reads as 101 and does not raise the maximum.
        long highest = 900000;
        for (const Row& record : model.cur) highest = std::max(highest, std::stol(record[kCureId]));
        std::string next = std::to_string(highest + 1);
        // The model unlinks without the deletion that follows the last unlink in the program: a
        // highest local cure left without links is taken again, as after an add cut off before
        // its link.
        Row* unlinked = highest > 900000 ? model.cure(std::to_string(highest)) : nullptr;
        for (const Row& link : model.scd) {
          if (link[kLinkCure] == std::to_string(highest)) unlinked = nullptr;
        }
        if (unlinked != nullptr) next = std::to_string(highest);
        trace += "add_local_cure " + id;
        EXPECT_EQ(add_local_cure(w(), kGroup, kLanguage, primary, secondary, category, symptom, text), next);
        if (unlinked != nullptr) {
          *unlinked = {next, text, "", today, "A"};
        } else {
          model.cur.push_back({next, text, "", today, "A"});
        }
        model.scd.push_back({id, category, symptom, next, "", ""});
        model.mark(id, use_secondary, today);
        break;
      }
      case 1: {
        trace += "hook_cure " + id + " " + number;
        hook_cure(w(), kGroup, kLanguage, primary, secondary, category, symptom, number);
        // A number without a record gives a box and neither a link nor a mark. For a link that is
        // already there, the cure is stamped and the identifier marked all the same, but the link
        // keeps its old category and symptom.
        if (Row* record = model.cure(number)) {
          Model::stamp(*record, today, "C");
          // The program asks first whether the link is there; the writer never doubles it.
          if (!model.first(model.scd, [&](const Row& r) { return r[kLinkId] == id && r[kLinkCure] == number; })) {
            model.scd.push_back({id, category, symptom, number, "", ""});
          }
          model.mark(id, use_secondary, today);
        } else {
          model.boxes.push_back("Cure_id");
        }
        break;
      }
      case 2:
      case 3: {  // unlink one of the links, or (rarely) a link that does not exist
        // The test for an empty table comes first, because pick needs at least one row. 900888
        // lies above each number a run can reach, so this link is missing for certain.
        if (model.scd.empty() || roll(8) == 0) {
          trace += "unhook_record (missing) " + id;
          unhook_record(w(), RecordKind::kCure, kGroup, kLanguage, primary, secondary, "900888");
          model.unhook(id, use_secondary, "900888");
          break;
        }
        // A copy, since unhook erases this row from the vector while it still uses the identifier
        // and number passed to it.
        const Row link = pick(model.scd);
        const bool link_secondary = id_type_count != 1 && !is_primary(link[kLinkId]);
        trace += "unhook_record " + link[kLinkId] + " " + link[kLinkCure];
        // Here the identifier of the other type is absent rather than empty, which covers the
        // second way of leaving one out.
        unhook_record(w(), RecordKind::kCure, kGroup, kLanguage,
                      link_secondary ? std::nullopt : std::optional<std::string>(padded(link[kLinkId])),
                      link_secondary ? std::optional<std::string>(link[kLinkId]) : std::nullopt,
                      link[kLinkCure]);
        model.unhook(link[kLinkId], link_secondary, link[kLinkCure]);
        break;
      }
      case 4: {
        const std::string text = random_text();
        trace += "edit_cure_info_text " + number;
        edit_cure_info_text(w(), RecordKind::kCure, kGroup, kLanguage, number, text);
        // The new text changes the cure for all its identifiers, so each linked one is marked; a
        // missing number gives just the box.
        if (Row* record = model.cure(number)) {
          (*record)[kCureText] = text;
          Model::stamp(*record, today, "E");
          model.mark_linked(number, today);
        } else {
          model.boxes.push_back("Cure_id");
        }
        break;
      }
      case 5: {  // a restriction added, changed or deleted, as the action menu chooses
        const std::string text = "only model " + std::to_string(roll(100));
        // Decides the call: 0 adds when the number has no restriction, otherwise 1 edits or 2
        // deletes it. The pointer stays valid until its use below, because stamping changes the
        // cures and not this vector.
        Row* existing = model.first(model.rst, [&](const Row& r) { return r[0] == number; });
        const int action = existing == nullptr ? 0 : 1 + roll(2);
        trace += "restriction " + std::to_string(action) + " " + number;
        if (action == 0) add_restriction(w(), kGroup, kLanguage, number, text);
        if (action == 1) edit_restriction(w(), kGroup, kLanguage, number, text);
        if (action == 2) delete_restriction(w(), kGroup, kLanguage, number);
        // The restriction is written even when the cure is missing: 900999 gives a box and still
        // gains, changes or loses its row. A later step can therefore find a restriction for a
        // number without a cure.
        if (Row* record = model.cure(number)) {
          Model::stamp(*record, today, "R");
        } else {
          model.boxes.push_back("Cure_id");
        }
        if (action == 0) model.rst.push_back({number, text});
        if (action == 1) (*existing)[1] = text;
        if (action == 2) model.rst.erase(model.rst.begin() + (existing - model.rst.data()));
        model.mark_linked(number, today);
        break;
      }
      case 6: {  // a cure without links goes, as the deletion does after its last unlink
        const bool linked = std::any_of(model.scd.begin(), model.scd.end(),
                                        [&](const Row& r) { return r[kLinkCure] == number; });
        // A linked cure is left alone, because deleting it here would leave links that lead to no
        // record.
        if (linked) break;
        trace += "delete_cure_or_info " + number;
        delete_cure_or_info(w(), RecordKind::kCure, kGroup, kLanguage, number);
        if (Row* record = model.cure(number)) {
          model.cur.erase(model.cur.begin() + (record - model.cur.data()));
        } else {
          model.boxes.push_back("Cure_id");
        }
        // The restriction goes even when the cure was not found, as happens with 900999 after a
        // restriction was added for it.
        if (Row* row = model.first(model.rst, [&](const Row& r) { return r[0] == number; })) {
          model.rst.erase(model.rst.begin() + (row - model.rst.data()));
        }
        break;
      }
      case 7: {
        const std::string text = "Symptom " + std::to_string(roll(100));
        trace += "add_local_symptom " + category;
        // The number is found within the category. Without 9000 it is 9000, even if 9001 exists;
        // with 9000 and 9003 it is 9004, so a gap above 9000 is not filled.
        long next = 9000;
        const bool has_9000 = model.first(model.sym, [&](const Row& r) {
                                return r[kSymCat] == category && r[kSymId] == "9000";
                              }) != nullptr;
        if (has_9000) {
          for (const Row& row : model.sym) {
            if (row[kSymCat] == category && row[kSymId] >= "9000") next = std::max(next, std::stol(row[kSymId]) + 1);
          }
        }
        EXPECT_EQ(add_local_symptom(w(), kGroup, kLanguage, category, text), std::to_string(next));
        model.sym.push_back({std::to_string(next), category, text});
        break;
      }
      case 8: {
        const std::string text = "Edited " + std::to_string(roll(100));
        trace += "edit_symptom_text " + category + symptom;
        edit_symptom_text(w(), kGroup, kLanguage, category, symptom, text);
        Row* row = model.first(model.sym, [&](const Row& r) { return r[kSymCat] == category && r[kSymId] == symptom; });
        // Without the symptom's row nothing else happens: links that carry the number are neither
        // marked nor stamped.
        if (row == nullptr) {
          model.boxes.push_back("Seekval");
          break;
        }
        // A symptom's text shows in every link that uses it, so these identifiers are marked and
        // their cures stamped along with the edit.
        for (const Row& link : std::vector<Row>(model.scd)) {
          if (link[kLinkCat] != category || link[kLinkSymptom] != symptom) continue;
          model.mark(link[kLinkId], id_type_count != 1 && !is_primary(link[kLinkId]), today);
          if (Row* record = model.cure(link[kLinkCure])) Model::stamp(*record, today, "S");
        }
        (*row)[kSymText] = text;
        break;
      }
      case 9: {
        // The target may have no row of its own. The links move to it all the same, which is one
        // way in which links come to carry a symptom number that is not stored.
        const std::string target = pick(symptoms);
        if (target == symptom) break;
        trace += "merge_symptoms " + category + symptom + " into " + target;
        merge_symptoms(w(), kGroup, kLanguage, category, symptom, target);
        for (Row& link : model.scd) {
          if (link[kLinkCat] != category || link[kLinkSymptom] != symptom) continue;
          model.mark(link[kLinkId], id_type_count != 1 && !is_primary(link[kLinkId]), today);
          if (Row* record = model.cure(link[kLinkCure])) Model::stamp(*record, today, "S");
          link[kLinkSymptom] = target;
        }
        // The old symptom goes after its links have moved. If it had no row, the links have still
        // moved and a box follows.
        if (Row* row = model.first(model.sym, [&](const Row& r) { return r[kSymCat] == category && r[kSymId] == symptom; })) {
          model.sym.erase(model.sym.begin() + (row - model.sym.data()));
        } else {
          model.boxes.push_back("Seekval");
        }
        break;
      }
      case 10: {
        trace += "delete_unused_symptom " + category + symptom;
        delete_unused_symptom(w(), kGroup, kLanguage, category, symptom);
        const bool used = std::any_of(model.scd.begin(), model.scd.end(), [&](const Row& r) {
          return r[kLinkCat] == category && r[kLinkSymptom] == symptom;
        });
        // A symptom in use is kept without a box; the box below is for an unused number that has
        // no row.
        if (used) break;
        if (Row* row = model.first(model.sym, [&](const Row& r) { return r[kSymCat] == category && r[kSymId] == symptom; })) {
          model.sym.erase(model.sym.begin() + (row - model.sym.data()));
        } else {
          model.boxes.push_back("<message");
        }
        break;
      }
    }
    // Set after the switch, when the text is complete, so that a failed comparison names the step
    // and its call.
    SCOPED_TRACE(trace);
    ASSERT_EQ(rows(db::kScd), model.scd);
    ASSERT_EQ(rows(db::kCur), model.cur);
    ASSERT_EQ(rows(db::kRst), model.rst);
    ASSERT_EQ(rows(db::kSym), model.sym);
    ASSERT_EQ(rows(db::kPic), model.pic);
    // The counts are compared first, so that the loop can index both lists. Boxes are never
    // cleared during a run, which means an extra or missing one stops the run at the step that
    // caused it.
    ASSERT_EQ(reporter_.boxes.size(), model.boxes.size());
    for (std::size_t i = 0; i < model.boxes.size(); ++i) {
      ASSERT_EQ(reporter_.boxes[i].substr(0, model.boxes[i].size()), model.boxes[i]);
    }
    expect_tags_consistent();
    // A fatal failure inside a called helper leaves just that helper. Going on would compare
    // tables that already differ and bury the first cause.
    if (HasFatalFailure()) return;
  }
}

TEST_F(WritersModelTest, TwoIdentifierTypes) {
  // Each seed starts with an empty directory and no boxes, matching the fresh model that run
  // builds.
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    fixture::TempDatabaseDir dir;
    reporter_.boxes.clear();
    run(seed, 2, 300);
    // The fatal failure ended run but not this loop, so the remaining seeds are skipped here.
    if (HasFatalFailure()) return;
  }
}

TEST_F(WritersModelTest, OneIdentifierType) {
  fixture::TempDatabaseDir dir;
  run(7, 1, 300);
}

}  // namespace
}  // namespace vantor::testing
