/*
 * Builds the content of two sample databases in memory and returns each as a SampleModel: a small
 * readable one from fixed texts and a large synthetic one with a chosen number of cures per group.
 * For the small one, central_group turns a GroupText into a Group with central records; the site's
 * own identifiers and records follow, then the class letters. Dates and links of the central
 * records come from one generator with a fixed seed, passed by reference from group to group, so
 * the order of the draws is part of the result. Other variety comes from counters taken modulo
 * small numbers.
 */
#include "tools/sample_database.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <random>
#include <set>
#include <string_view>

#include "browser/edit/hard_wrap.h"
#include "database/layout.h"
#include "database/testing/table_fixture.h"
#include "tools/sample_content.h"

namespace sample {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::string_view kLanguage = "EN";
// Lies after the latest date that central_date can give, 2024-09-30, so no central record is newer
// than the update that delivered it.
constexpr char kLastUpdate[] = "20241015";

// Pads with zeros to six digits, so 42 becomes "000042". A longer number keeps all its digits, and
// the buffer holds any 64-bit value with its sign.
std::string number_text(long number) {
  char text[24];
  std::snprintf(text, sizeof text, "%06ld", number);
  return text;
}

// A change date between 2019-01-01 and the last central update, blank now and then.
std::string central_date(std::minstd_rand& rng) {
  // A blank date takes one draw and a real one takes two, so changing this test shifts every later
  // date and link. The offset below runs from 0 to 2099 days.
  if (rng() % 11 == 0) return "";
  const sys_days first{year_month_day{year{2019}, month{1}, day{1}}};
  return fixture::date_text(year_month_day{first + std::chrono::days{static_cast<int>(rng() % 2100)}});
}

// The lines joined by LINE_END, each broken as the editor breaks the texts it stores, so that no
// line is wider than the viewer shows.
std::string join_lines(const std::vector<std::string>& lines, std::string_view line_end) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.append(line_end);
    // The wrapping works in place and so needs a copy. Line feeds in the result, whether new or
    // already in the line, become LINE_END below; no line end follows the last line.
    std::string wrapped = lines[i];
    vantor::hard_wrap_text(wrapped);
    for (const char c : wrapped) {
      if (c == '\n') {
        text.append(line_end);
      } else {
        text.push_back(c);
      }
    }
  }
  return text;
}

// A central cure text: cause, remedy and the group's checks; some cures carry every check (more
// than 12 lines) and some end with a long note, which takes two lines. Lines end in CR LF, as the
// central data is delivered.
std::string cure_text(const GroupText& group, const CauseText& cause, std::size_t serial) {
  std::vector<std::string> lines{"Cause: " + std::string(cause.cause) + ".",
                                 "Remedy: " + std::string(cause.remedy), "Before you start:"};
  const std::size_t checks = group.checks.size();
  const bool full = serial % 6 == 0;
  // A full cure splits the checks into a half before and the rest after the repair; other cures
  // take one to three. With 10 checks, serial 6 gives 5 and 5, while serial 7 gives 2.
  const std::size_t before = full ? checks / 2 : 1 + serial % 3;
  // Starting at SERIAL rotates the list, so neighbouring cures begin with different checks. With
  // 10 checks, serial 6 takes 6, 7, 8, 9, 0 here and 1 to 5 in the second loop, each once. The
  // group needs at least one check because of the modulo.
  for (std::size_t i = 0; i < before; ++i) lines.push_back("- " + std::string(group.checks[(serial + i) % checks]));
  if (full) {
    lines.push_back("Afterwards:");
    for (std::size_t i = before; i < checks; ++i) lines.push_back("- " + std::string(group.checks[(serial + i) % checks]));
  }
  if (full || serial % 7 == 3) lines.emplace_back(long_notes()[serial % long_notes().size()]);
  return join_lines(lines, "\r\n");
}

// Puts the title and an empty line before the body, then splits the body at its line feeds so that
// join_lines can wrap each line and end it with CR LF.
std::string info_text(const InformationText& info) {
  std::vector<std::string> lines{std::string(info.title), ""};
  std::string_view body = info.body;
  for (std::size_t feed; (feed = body.find('\n')) != std::string_view::npos; body.remove_prefix(feed + 1)) {
    lines.emplace_back(body.substr(0, feed));
  }
  // The piece after the last line feed has no feed of its own, so the loop leaves it. An empty
  // body still gives one empty line.
  lines.emplace_back(body);
  return join_lines(lines, "\r\n");
}

// Drops only repeats that follow each other, so the pairs of one primary identifier must stand
// together in group.pairs; otherwise it would be listed twice and picked more often.
std::vector<std::string> primaries(const Group& group) {
  std::vector<std::string> out;
  for (const auto& pair : group.pairs) {
    if (out.empty() || out.back() != pair.first) out.push_back(pair.first);
  }
  return out;
}

// One secondary identifier can belong to primaries that are far apart, so a set finds the repeats
// while the vector keeps the order of first appearance. Empty secondaries are left out, which
// makes the list empty for a group with one identifier type.
std::vector<std::string> secondaries(const Group& group) {
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const auto& pair : group.pairs) {
    if (!pair.second.empty() && seen.insert(pair.second).second) out.push_back(pair.second);
  }
  return out;
}

// Holds both lists so that they are built once per group and not for every record. They are
// copies: pairs added to the group afterwards do not show up here.
struct Identifiers {
  explicit Identifiers(const Group& group) : models(primaries(group)), seconds(secondaries(group)) {}
  std::vector<std::string> models;
  std::vector<std::string> seconds;
};

// One to MOST_PRIMARIES primary identifiers, or in a group with two identifier types now and then
// one secondary identifier.
std::vector<Link> pick_links(const Identifiers& ids, std::minstd_rand& rng, std::size_t most_primaries = 3) {
  const auto& models = ids.models;
  const auto& seconds = ids.seconds;
  // The flag in a link is true for a secondary identifier. Without secondaries the test stops
  // before the draw, so such a group uses the generator differently from one with two types.
  if (!seconds.empty() && rng() % 4 == 0) return {{seconds[rng() % seconds.size()], true}};
  std::vector<Link> links;
  const std::size_t count = 1 + rng() % most_primaries;
  const std::size_t start = rng() % models.size();
  // Steps by two and wraps at the end of the list: with 10 models, start 9 and count 3 it takes 9,
  // 1 and 3. MODELS must not be empty, as its size is a divisor.
  for (std::size_t i = 0; i < count && i < models.size(); ++i) links.push_back({models[(start + i * 2) % models.size()], false});
  return links;
}

Group central_group(const GroupText& text, long first_number, std::minstd_rand& rng) {
  Group group;
  group.code = std::string(text.code);
  group.description = std::string(text.description);
  group.primary_label = std::string(text.primary_label);
  group.secondary_label = std::string(text.secondary_label);
  for (const auto& pair : text.pairs) group.pairs.emplace_back(pair.primary, pair.secondary);
  // Taken before add_local_identifiers runs, so central records never link to an identifier by way
  // of a pair that the site added.
  const Identifiers ids(group);
  long number = first_number;
  // Counts the cures across all symptoms of the group and steers their variety. Inserting a cause
  // therefore changes the text, class, restriction and reference of the cures after it.
  std::size_t serial = 0;
  for (const SymptomText& symptom : text.symptoms) {
    const bool local_symptom = symptom.id.size() == 3;  // the older local numbering
    group.symptoms.push_back({std::string(symptom.category), std::string(symptom.id),
                              std::string(symptom.description), local_symptom});
    if (local_symptom) continue;  // its cures are the site's own, added below
    for (const CauseText& cause : symptom.causes) {
      Record cure;
      cure.number = number_text(number++);
      cure.category = std::string(symptom.category);
      cure.symptom = std::string(symptom.id);
      cure.text = cure_text(text, cause, serial);
      cure.record_class = serial % 9 == 4 ? "B" : "A";
      cure.change_date = central_date(rng);
      cure.links = pick_links(ids, rng);
      // Cures 1, 5, 9 and so on have a restriction, so a group with more than one cure needs at
      // least one restriction text.
      if (serial % 4 == 1) cure.restriction = std::string(text.restrictions[serial % text.restrictions.size()]);
      // Serial 9 gives "SB-2022-109", from 2019 + 9 % 6 and 100 + 9.
      if (serial % 3 == 0) cure.reference = "SB-" + std::to_string(2019 + serial % 6) + "-" + std::to_string(100 + serial);
      group.cures.push_back(std::move(cure));
      ++serial;
    }
  }
  for (std::size_t i = 0; i < text.informations.size(); ++i) {
    Record info;
    // Informations start 500 above the group's first cure, for example at 100501, which keeps the
    // two number ranges apart for up to 500 cures.
    info.number = number_text(first_number + 500 + static_cast<long>(i));
    info.text = info_text(text.informations[i]);
    info.record_class = "A";
    info.change_date = central_date(rng);
    info.links = pick_links(ids, rng);
    info.reference = "TI-" + std::to_string(400 + i * 7);
    group.informations.push_back(std::move(info));
  }
  return group;
}

// The site's own records of a group, as the browser writes them: numbers from 900001, today's
// date at the time of the change, texts with plain line feeds, and their export marks.
struct LocalRecord {  // a cure, or an information with no category, symptom or restriction
  std::string_view group;
  std::string_view category;
  std::string_view symptom;
  std::string_view text;
  std::string_view export_status;
  std::string_view restriction;
  std::vector<Link> links;
};

const std::vector<LocalRecord>& local_cures() {
  // The links here rely on add_local_identifiers for VT-3260, WF-714S, DW-6030 and V-310, so
  // change both together. Symptom "901" has a three-digit identifier, the kind for which
  // central_group makes no cures.
  static const std::vector<LocalRecord> cures{
      {"TV", "B", "0010",
       "Picture stays black on sets repaired with the new inverter board.\nThe board needs the "
       "jumper J3 set to position 2 for the older panels.\nSet the jumper, then check the picture.",
       "A", "", {{"VT-3210", false}, {"VT-3260", false}}},
      {"TV", "A", "0020",
       "Customer sets in seaside flats: salt deposits on the fan.\nClean the fan with a dry brush "
       "and fit the dust filter kit.",
       "C", "", {{"LX-5500", false}, {"LX-5510", false}}},
      {"TV", "E", "0010", "Remote control of the hotel version needs the code 0815 first.", " ", "",
       {{"CH-20", true}}},
      {"WM", "D", "901",
       "Machines in a kitchen niche: the drain hose is crushed at the wall.\nFit the hose guide "
       "clip, part 4455-210, and push the machine back carefully.",
       "A", "", {{"WF-714", false}, {"WF-714E", false}}},
      {"WM", "D", "901", "Non-return valve of the drain hose sticks after long standstill.\nReplace the hose.",
       "A", "Only machines in holiday homes", {{"WX-1400", false}, {"WF-714S", false}}},
      {"WM", "D", "0010",
       "Drain pump hums but does not pump: check for a coin in the pump housing before you order "
       "a new pump.",
       "R", "Not for the washer-dryer models", {{"WF-612", false}}},
      {"DSH", "D", "0030", "Spray arm of the upper basket cracked at the hub.\nOrder the reinforced arm.",
       "S", "", {{"DW-6030", false}}},
      {"DSH", "E", "0020", "Salt indicator of variant V-300 needs the new float, part 77-120.", "A", "",
       {{"V-300", true}, {"V-310", true}}},
  };
  return cures;
}

const std::vector<LocalRecord>& local_infos() {
  static const std::vector<LocalRecord> infos{
      {"TV", "", "", "Workshop note\n\nSpare inverter boards are kept in the van, shelf 3.", "A", "",
       {{"VT-4255", false}}},
      {"WM", "", "", "Workshop note\n\nThe service tool for board coding is at the Leeds branch.", " ", "",
       {{"WF-816", false}}},
      {"DSH", "", "", "Workshop note\n\nHeavy door panels: ask the fitter for the panel weight first.", "E", "",
       {{"DWI-600", false}}},
  };
  return infos;
}

// Identifiers the site entered itself for models that the central data does not know yet.
void add_local_identifiers(Group& group) {
  static const std::vector<std::pair<std::string_view, std::pair<std::string, std::string>>> pairs{
      {"TV", {"VT-3260", "CH-14"}}, {"WM", {"WF-714S", ""}}, {"DSH", {"DW-6030", "V-310"}}};
  for (const auto& [code, pair] : pairs) {
    if (code != group.code) continue;
    // The pair goes into both containers: pairs makes it an identifier of the group, and
    // local_pairs marks it as the site's own.
    group.pairs.push_back(pair);
    group.local_pairs.insert(pair);
  }
}

// Appends the group's records of LOCAL to RECORDS, numbered from 900001, dated one day apart in
// January 2025 from DAY_OF_MONTH on.
void append_local(const Group& group, const std::vector<LocalRecord>& local, unsigned& day_of_month,
                  std::vector<Record>& records) {
  long number = db::kFirstLocalNumber;
  for (const LocalRecord& source : local) {
    if (source.group != group.code) continue;
    Record record;
    // Counts up before use, so the first record gets kFirstLocalNumber + 1. The count starts again
    // with each call, so the cures and the informations of a group both begin at that number.
    record.number = number_text(++number);
    record.category = std::string(source.category);
    record.symptom = std::string(source.symptom);
    record.text = std::string(source.text);
    vantor::hard_wrap_text(record.text);  // as the editor stored it
    record.record_class = "A";
    // The day is a reference shared by both calls for a group, so the informations continue after
    // the cures: TV has cures on 10 to 12 January and its information on the 13th. Starting at 10,
    // a group has room for 22 local records before the month ends.
    record.change_date = fixture::date_text(year_month_day{year{2025}, month{1}, day{day_of_month++}});
    record.export_status = std::string(source.export_status);
    record.restriction = std::string(source.restriction);
    record.links = source.links;
    record.local = true;
    records.push_back(std::move(record));
  }
}

void add_local_records(Group& group) {
  add_local_identifiers(group);
  unsigned day_of_month = 10;
  append_local(group, local_cures(), day_of_month, group.cures);
  append_local(group, local_infos(), day_of_month, group.informations);
}

// Identifiers whose class letter is not "A": the browser's view lists and print selection treat
// them differently.
void set_classes(Group& group) {
  static const std::map<std::string, std::string> classes{
      {"OR-2801", "C"}, {"CH-30", "B"}, {"WD-8060", "B"}, {"DWI-600", "B"}};
  for (const auto& [primary, secondary] : group.pairs) {
    for (const std::string& id : {primary, secondary}) {
      // Only identifiers that occur in this group get an entry, and those of class "A" get none.
      // An empty secondary matches nothing in the table.
      if (const auto it = classes.find(id); it != classes.end()) group.classes[id] = it->second;
    }
  }
}

}  // namespace

SampleModel sample_database_model() {
  SampleModel model;
  model.language = std::string(kLanguage);
  for (const CategoryText& category : categories()) model.categories.emplace_back(category.id, category.description);
  model.last_updates = {{kLastUpdate, std::string(kLanguage)}, {"20230301", "DE"}};
  // The fixed seed gives the same dates and links on every run. One generator serves all groups,
  // so an added central record changes those that follow, while local records draw nothing and can
  // be changed freely.
  std::minstd_rand rng(20241015);
  long first_number = 100001;
  for (const GroupText& text : groups()) {
    Group group = central_group(text, first_number, rng);
    // Gives each group its own block of numbers, 100001, 200001 and so on; eight groups fit below
    // the local numbers from 900001.
    first_number += 100000;
    add_local_records(group);
    set_classes(group);
    model.groups.push_back(std::move(group));
  }
  return model;
}

SampleModel large_database_model(int cures_per_group) {
  SampleModel model;
  model.language = std::string(kLanguage);
  for (const CategoryText& category : categories()) model.categories.emplace_back(category.id, category.description);
  model.last_updates = {{kLastUpdate, std::string(kLanguage)}};
  std::minstd_rand rng(4711);
  const int cures = std::max(cures_per_group, 1);
  // One primary identifier for every 5 cures and 2.5 links per cure (2.1 with the secondaries):
  // 500,000 cures give groups of 100,000 primary identifiers (120,000 pairs with the secondaries)
  // and 1,250,000 links (1,060,000 with the secondaries).
  const int models = std::max(cures / 5, 4);
  const std::size_t most_primaries_per_cure = 4;
  // With 1,200 cures there are 10 symptoms per category, "0010" to "0100". From 107,880 cures on
  // the upper limit of 899 holds and the last is "8990".
  const int symptoms_per_category = std::clamp(cures / 120, 1, 899);  // below the local range from 9000
  const char* const codes[] = {"BG1", "BG2"};
  for (int g = 0; g < 2; ++g) {
    Group group;
    group.code = codes[g];
    group.description = "Synthetic group " + std::to_string(g + 1);
    group.primary_label = "Model";
    group.secondary_label = g == 1 ? "Variant" : "";
    for (int m = 0; m < models; ++m) {
      char primary[16], secondary[16];
      std::snprintf(primary, sizeof primary, "M%06d", m);
      std::snprintf(secondary, sizeof secondary, "S%06d", m / 2);
      group.pairs.emplace_back(primary, g == 1 ? secondary : "");
      // Every fifth model gets a second variant, numbered above the shared ones: with 100,000
      // models, M000005 has S000002, which it shares with M000004, and S050005. Adding the pair
      // right here keeps the pairs of a model together, as primaries() needs.
      if (g == 1 && m % 5 == 0) {
        std::snprintf(secondary, sizeof secondary, "S%06d", models / 2 + m);
        group.pairs.emplace_back(primary, secondary);
      }
    }
    for (const auto& [id, text] : model.categories) {
      for (int s = 1; s <= symptoms_per_category; ++s) {
        char symptom[8];
        std::snprintf(symptom, sizeof symptom, "%04d", s * 10 % 10000);
        group.symptoms.push_back({id, symptom, "Synthetic symptom " + std::to_string(s) + " of category " + id, false});
      }
    }
    const Identifiers ids(group);
    const long local_every = 100;
    for (int c = 0; c < cures; ++c) {
      // Deals the cures out to the symptoms in turn, so their counts differ by at most one. There
      // must be at least one category, or the divisor would be zero.
      const Symptom& symptom = group.symptoms[static_cast<std::size_t>(c) % group.symptoms.size()];
      Record cure;
      cure.local = c % local_every == local_every - 1;
      // Every hundredth cure is local: c = 99 gets the first local number and c = 199 the next.
      // Central cures keep counting by c, so 100100 is left out and c = 100 gets 100101.
      cure.number = number_text(cure.local ? db::kFirstLocalNumber + 1 + c / local_every : 100001 + c);
      cure.category = symptom.category;
      cure.symptom = symptom.id;
      std::vector<std::string> lines;
      // Texts run from 3 lines to 11 before wrapping; c = 8 gives the longest.
      for (int l = 0, n = 3 + c % 9; l < n; ++l) {
        lines.push_back("Step " + std::to_string(l + 1) + " of synthetic cure " + cure.number +
                        ": check the part at position " + std::to_string((c * 7 + l) % 97) + ".");
      }
      cure.text = join_lines(lines, "\r\n");
      cure.record_class = "A";
      cure.change_date = central_date(rng);
      cure.export_status = cure.local ? "A" : "";
      if (c % 4 == 1) cure.restriction = "Synthetic restriction of cure " + cure.number;
      cure.links = pick_links(ids, rng, most_primaries_per_cure);
      group.cures.push_back(std::move(cure));
    }
    for (int i = 0; i < std::max(cures / 10, 1); ++i) {
      Record info;
      info.number = number_text(500001 + i);
      // Written with CR LF directly, since these short lines need no wrapping by join_lines.
      info.text = "Synthetic information " + std::to_string(i) + "\r\n\r\nOne line of text.";
      info.record_class = "A";
      info.change_date = central_date(rng);
      info.links = pick_links(ids, rng);
      group.informations.push_back(std::move(info));
    }
    model.groups.push_back(std::move(group));
  }
  return model;
}

}  // namespace sample
