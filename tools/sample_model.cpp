/*
 * Flattens a SampleModel into rows and writes them as tables. The tables shared by all groups come
 * first, then ten tables for each group. Links are stored inside the cures and informations, so
 * one pass over these fills the record table and the link table together, while the change records
 * are computed from the same links in a second step. Rows are positional: their values must stand
 * in the order of the field list passed with them.
 */
#include "tools/sample_model.h"

#include <algorithm>
#include <set>

#include "database/layout.h"
#include "database/testing/reference_layout.h"
#include "database/testing/table_fixture.h"

namespace sample {
namespace {

using fixture::Row;

// Central records belong to both forms, local ones only to the site's.
bool included(const Record& record, Contents contents) {
  return !record.local || contents == Contents::kWithLocalRecords;
}

// GROUP is null for the tables that all groups share; the table name is then built with an empty
// group code.
void write(const db::TableFamily& family, const Group* group, const std::string& lang,
           const std::vector<engine::FieldInfo>& fields, const std::vector<Row>& rows) {
  const std::string table = db::table_name(family, group ? group->code : "", lang);
  fixture::write_table(table, fields, rows);
}

std::string class_of(const Group& group, const std::string& identifier) {
  const auto it = group.classes.find(identifier);
  return it == group.classes.end() ? "A" : it->second;
}

// What the links of one family say about one identifier.
struct LinkSummary {
  bool linked = false;
  bool local = false;
  std::string latest;  // the latest change date of a linked record
};

// Keyed by identifier, with primaries and secondaries in one map. An identifier that only left-out
// records link gets no entry, so a central update shows no trace of local changes to it.
std::map<std::string, LinkSummary> summarize(const std::vector<Record>& records, Contents contents) {
  std::map<std::string, LinkSummary> summary;
  for (const Record& record : records) {
    if (!included(record, contents)) continue;
    for (const Link& link : record.links) {
      LinkSummary& s = summary[link.identifier];
      s.linked = true;
      s.local = s.local || record.local;
      // CCYYMMDD text sorts by date and an empty date sorts before all others, so "", "20240301"
      // and "20241015" give "20241015".
      s.latest = std::max(s.latest, record.change_date);
    }
  }
  return summary;
}

// The identifier change records: one row per identifier pair whose primary has linked records,
// carrying the secondary's data too; with one identifier type the row holds the primary only. A
// linked secondary that no such row holds gets one row of the secondary kind alone (blank
// P_PRD_ID).
std::vector<Row> change_records(const Group& group, const std::vector<Record>& records, Contents contents) {
  const auto summary = summarize(records, contents);
  const auto find = [&](const std::string& id) {
    const auto it = summary.find(id);
    return it == summary.end() ? LinkSummary{} : it->second;
  };
  // Columns come in pairs, primary before secondary: identifiers, classes, dates, local flags. An
  // identifier without links keeps its name in the row but has a blank class instead of the
  // default "A", and no date or flag.
  const auto row = [&](const std::string& primary, const std::string& secondary) -> Row {
    const LinkSummary p = primary.empty() ? LinkSummary{} : find(primary);
    const LinkSummary s = secondary.empty() ? LinkSummary{} : find(secondary);
    return {primary, secondary, p.linked ? class_of(group, primary) : "",
            s.linked ? class_of(group, secondary) : "", p.latest, s.latest,
            p.local ? "Y" : "", s.local ? "Y" : ""};
  };
  std::vector<Row> rows;
  // Secondaries that already have a row. With the pairs (P1, S1), (P1, S2) and (P2, S3), and links
  // to P1 and S3 only, the first loop writes (P1, S1) and (P1, S2), and the second writes ("",
  // S3).
  std::set<std::string> covered;
  for (const auto& [primary, secondary] : group.pairs) {
    if (!find(primary).linked) continue;
    rows.push_back(row(primary, secondary));
    covered.insert(secondary);
  }
  for (const auto& [primary, secondary] : group.pairs) {
    // The insert must stay last: it records the secondary as written, so it may run only for one
    // that is linked. It fails for a secondary already covered, which also limits one that occurs
    // in several pairs to a single row.
    if (secondary.empty() || !find(secondary).linked || !covered.insert(secondary).second) continue;
    rows.push_back(row("", secondary));
  }
  return rows;
}

}  // namespace

void write_model(const SampleModel& model, Contents contents) {
  const std::string& lang = model.language;
  std::vector<Row> groups, categories, updates;
  for (const Group& group : model.groups) groups.push_back({group.description, group.code});
  for (const auto& [id, text] : model.categories) categories.push_back({id, text});
  for (const auto& [date, language] : model.last_updates) updates.push_back({date, language});
  // An exception from any write ends the function at once; tables written before it stay in the
  // directory.
  write(db::kBgs, nullptr, lang, fixture::kBgsFields, groups);
  write(db::kCat, nullptr, lang, fixture::kCatFields, categories);
  write(db::kLastupd, nullptr, lang, fixture::kLastupdFields, updates);

  for (const Group& group : model.groups) {
    // The primary type has a row in every group; the secondary type gets one only when the group
    // has a label for it.
    std::vector<Row> types{{std::string(db::kPrimaryType), group.primary_label}};
    if (!group.secondary_label.empty()) types.push_back({std::string(db::kSecondaryType), group.secondary_label});
    std::vector<Row> pairs, symptoms, cures, links, restrictions, informations, info_links;
    for (const auto& pair : group.pairs) {
      if (contents == Contents::kCentralUpdate && group.local_pairs.count(pair)) continue;
      pairs.push_back({pair.first, pair.second});
    }
    for (const Symptom& symptom : group.symptoms) {
      if (symptom.local && contents == Contents::kCentralUpdate) continue;
      symptoms.push_back({symptom.id, symptom.category, symptom.description});
    }
    for (const Record& cure : group.cures) {
      if (!included(cure, contents)) continue;
      cures.push_back({cure.number, cure.text, cure.record_class, cure.change_date, cure.export_status});
      // One row per link, repeating the cure's category, symptom, number and reference: a cure
      // with three links gives three SCD rows, and one without links gives none.
      for (const Link& link : cure.links) {
        links.push_back({link.identifier, cure.category, cure.symptom, cure.number, "", cure.reference});
      }
      if (!cure.restriction.empty()) restrictions.push_back({cure.number, cure.restriction});
    }
    for (const Record& info : group.informations) {
      if (!included(info, contents)) continue;
      informations.push_back({info.number, info.text, info.record_class, info.change_date, info.export_status});
      for (const Link& link : info.links) info_links.push_back({link.identifier, info.number, "", info.reference});
    }
    write(db::kIdtyp, &group, lang, fixture::kIdtypFields, types);
    write(db::kPrdid, &group, lang, fixture::kPrdidFields, pairs);
    // Gets the unfiltered records together with CONTENTS, because summarize leaves out the local
    // ones itself.
    write(db::kPic, &group, lang, fixture::kChangeRecordFields, change_records(group, group.cures, contents));
    write(db::kPii, &group, lang, fixture::kChangeRecordFields,
          change_records(group, group.informations, contents));
    write(db::kScd, &group, lang, fixture::kScdFields, links);
    write(db::kSym, &group, lang, fixture::kSymFields, symptoms);
    write(db::kCur, &group, lang, fixture::kCurFields, cures);
    write(db::kInf, &group, lang, fixture::kInfFields, informations);
    write(db::kInd, &group, lang, fixture::kIndFields, info_links);
    write(db::kRst, &group, lang, fixture::kRstFields, restrictions);
  }
}

}  // namespace sample
