// The in-memory form of a generated knowledge base and its writer. The sample database and the
// large synthetic one are built as a SampleModel and written table by table into the current
// directory, with the reference field lists of the fixtures.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sample {

// A link of a cure or information to an identifier (the PRODUCT_ID of SCD or IND).
struct Link {
  std::string identifier;
  bool secondary = false;  // the link was made for a secondary identifier
};

struct Symptom {
  std::string category;  // one character
  std::string id;        // SYMPTOM_ID
  std::string description;
  bool local = false;
};

// A cure (with its category and symptom) or an information (category and symptom empty).
struct Record {
  std::string number;  // CURE_ID or INFO_ID, 6 digits
  std::string category;
  std::string symptom;
  std::string text;         // the memo
  std::string record_class; // CLASS or IN_CLASS
  std::string change_date;  // "CCYYMMDD" or empty
  std::string export_status;
  std::string restriction;  // cures only; empty: none
  std::string reference;    // SCD field 6 or IND field 4, delivered centrally
  std::vector<Link> links;
  bool local = false;
};

struct Group {
  std::string code;
  std::string description;
  std::string primary_label;
  std::string secondary_label;  // empty: one identifier type
  std::vector<std::pair<std::string, std::string>> pairs;  // PRDID (primary, secondary)
  // Pairs that the site added itself (PRDID rows that a central update does not deliver).
  std::set<std::pair<std::string, std::string>> local_pairs;
  std::map<std::string, std::string> classes;              // identifier -> class letter; "A" when absent
  std::vector<Symptom> symptoms;
  std::vector<Record> cures;
  std::vector<Record> informations;
};

struct SampleModel {
  std::string language;
  std::vector<std::pair<std::string, std::string>> categories;  // (CAT_ID, DESCR)
  std::vector<std::pair<std::string, std::string>> last_updates;  // (date, LG_ID)
  std::vector<Group> groups;
};

enum class Contents {
  kWithLocalRecords,  // the database as a site keeps it
  kCentralUpdate,     // the same without the local records: what a central update delivers
};

// Writes every table of the model into the current directory (no index files). The identifier
// change records PIC and PII are derived from the links. Throws std::runtime_error when a table
// cannot be written (one that exists already included).
void write_model(const SampleModel& model, Contents contents);

}  // namespace sample
