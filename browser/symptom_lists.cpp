/*
 * Fills the current UI list with categories or symptoms read from the database tables. A builder
 * opens its tables, walks one of them in the order of its tag and hands the accepted records to
 * ListFill, which also keeps the widest text. For an identifier, IdentifierLinks supplies the
 * links, CureFilter decides by the cure and the global selection date whether a link counts, and
 * the description then comes from CAT or SYM. Duplicates are found by asking the UI list itself,
 * so entries left in it by an earlier build would suppress new ones.
 */
#include "browser/symptom_lists.h"

#include <cstdlib>
#include <string>

#include "browser/detail/list_fill.h"
#include "browser/detail/open_table.h"
#include "browser/identifier_lists.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {
namespace {

using detail::ListFill;
using detail::OpenTable;
using detail::for_each_record;
using detail::on_record;
using engine::ResultCode;

// Fields by position.
constexpr int kCatId = 1;             // CAT
constexpr int kCatDescription = 2;
constexpr int kSymSymptomId = 1;      // SYM
constexpr int kSymCatId = 2;
constexpr int kSymDescription = 3;
constexpr int kLinkProductId = 1;     // SCD
constexpr int kLinkCatId = 2;
constexpr int kLinkSymptomId = 3;
constexpr int kLinkCureId = 4;
constexpr int kCureChangeDate = 4;    // CUR

void append_entry(ListFill& list, std::string_view description, std::string_view data) {
  list.append(db::trim_right(description), std::string(data));
}

// Base 10 keeps leading zeros from being read as octal: "0001" gives 1 and is not local, "9000"
// is. A blank or non-numeric id gives 0 and counts as not local. The copy supplies the terminating
// null that strtol needs.
bool is_local_symptom(std::string_view symptom_id) {
  return std::strtol(std::string(symptom_id).c_str(), nullptr, 10) >= db::kFirstLocalSymptom;
}

OpenTable open_categories(engine::EngineContext& ctx, std::string_view lang) {
  return OpenTable(ctx, db::kCat.code, db::kCategoryTag, {}, lang);
}

// The description of a category: only the first character of its code is sought, as the codes are
// one character followed by blanks. A category that CAT lacks has a blank description.
std::string category_description(OpenTable& categories, std::string_view category_id) {
  // A seek without a match can stop on the next record: with A, B, C and F in CAT, a seek for E
  // stops on F. Accepting anything but kSuccess would give E the description of F.
  if (engine::table_seek(categories.table(), category_id.substr(0, 1)) != ResultCode::kSuccess) {
    return {};
  }
  return std::string(engine::field_get_string(categories.field(kCatDescription)));
}

// Whether a link's cure counts for a list: it is in CUR, it is local for an edit list, and it is
// not dated before the selection date.
class CureFilter {
 public:
  CureFilter(engine::EngineContext& ctx, ListKind kind, std::string_view bg, std::string_view lang)
      : kind_(kind), cures_(ctx, db::kCur.code, db::kCurNumberTag, bg, lang),
        change_date_(cures_.field(kCureChangeDate)) {}

  // The seek comes first because it moves cures_ to the record whose date change_date_ then reads.
  // For kEdit, 900001 can pass and 000100 cannot. Once a selection date is set, a blank change
  // date fails.
  bool counts(std::string_view cure_id) {
    if (engine::table_seek(cures_.table(), cure_id) != ResultCode::kSuccess) return false;
    if (kind_ == ListKind::kEdit && !db::is_local_number(cure_id)) return false;
    return passes_selection_date(
        selection, engine::date_to_day_number(engine::field_get_string(change_date_)));
  }

 private:
  ListKind kind_;
  OpenTable cures_;
  // Refers to a field of cures_ and so must be declared after it, as members are initialised in
  // declaration order.
  engine::Field& change_date_;
};

// The links of the identifier, SCD with its tag on PRODUCT_ID + CAT_ID + SYMPTOM_ID.
class IdentifierLinks {
 public:
  // The field references are bound once and follow the record that links_ stands on, so links_
  // must be declared before them.
  IdentifierLinks(engine::EngineContext& ctx, std::string_view bg, std::string_view lang)
      : links_(ctx, db::kScd.code, db::kScdProductSymptomTag, bg, lang),
        product_id_(links_.field(kLinkProductId)),
        cat_id_(links_.field(kLinkCatId)),
        symptom_id_(links_.field(kLinkSymptomId)),
        cure_id_(links_.field(kLinkCureId)) {}

  engine::Table& table() { return links_.table(); }
  std::string_view product_id() { return engine::field_get_string(product_id_); }
  std::string_view cat_id() { return engine::field_get_string(cat_id_); }
  std::string_view symptom_id() { return engine::field_get_string(symptom_id_); }
  std::string_view cure_id() { return engine::field_get_string(cure_id_); }

 private:
  OpenTable links_;
  engine::Field& product_id_;
  engine::Field& cat_id_;
  engine::Field& symptom_id_;
  engine::Field& cure_id_;
};

// The identifiers of the two passes: the primary as stored, then the secondary trimmed, each only
// when it is not empty.
template <typename Pass>
void for_each_pass(std::string_view primary, std::string_view secondary, Pass pass) {
  if (!primary.empty()) pass(primary, true);
  if (!secondary.empty()) pass(secondary, false);
}

// SOUGHT is the result of the failed seek and separates an engine error from a key that is simply
// absent. For group TV and language EN the table name becomes SYMTVEN.DBF. The secondary pass
// returns before the key wait.
void report_missing_symptom(ListNotices& notices, bool primary_pass, ResultCode sought,
                            std::string_view bg, std::string_view lang, std::string_view category_id,
                            std::string_view symptom_id, std::string_view key) {
  const std::string table = "SYM" + std::string(bg) + std::string(lang) + ".DBF";
  if (!primary_pass) {
    notices.console_write(engine::is_error(sought) ? "Error in seek\n" : "not found\n");
    return;
  }
  if (engine::is_error(sought)) {
    notices.console_write("  Error in seek file: " + table + ", seekval: " + std::string(key) + "\n");
  } else {
    notices.console_write("  Cat_id: " + std::string(category_id) + " Symptom_id: " +
                          std::string(symptom_id) + " not found in " + table + "\n");
  }
  notices.console_write("Press any key to continue.\n");
  notices.wait_any();
}

}  // namespace

int list_categories(engine::EngineContext& ctx, std::string_view lang) {
  OpenTable categories = open_categories(ctx, lang);
  engine::Field& cat_id = categories.field(kCatId);
  engine::Field& description = categories.field(kCatDescription);
  ListFill list;
  for_each_record(categories.table(), [&] {
    append_entry(list, engine::field_get_string(description), engine::field_get_string(cat_id));
  });
  return list.widest();
}

int list_category_symptoms(engine::EngineContext& ctx, std::string_view bg,
                           std::string_view category_id, std::string_view lang) {
  OpenTable symptoms(ctx, db::kSym.code, db::kSymTextTag, bg, lang);
  engine::Field& symptom_id = symptoms.field(kSymSymptomId);
  engine::Field& cat_id = symptoms.field(kSymCatId);
  engine::Field& description = symptoms.field(kSymDescription);
  ListFill list;
  // The category's symptoms stand together under this tag, so the walk ends at the first record of
  // another category. The same comparison turns away a seek that found no match and stopped
  // further on. CATEGORY_ID needs its stored blanks, as "A" does not equal "A  ".
  for (ResultCode at = engine::table_seek(symptoms.table(), category_id);
       on_record(at, symptoms.table()) && engine::field_get_string(cat_id) == category_id;
       at = engine::table_skip(symptoms.table(), 1)) {
    append_entry(list, engine::field_get_string(description), engine::field_get_string(symptom_id));
  }
  return list.widest();
}

void list_identifier_categories(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                                std::string_view primary, std::string_view secondary,
                                std::string_view lang) {
  IdentifierLinks links(ctx, bg, lang);
  OpenTable categories = open_categories(ctx, lang);
  CureFilter cures(ctx, kind, bg, lang);
  ListFill list;
  for_each_pass(primary, secondary, [&](std::string_view identifier, bool is_primary) {
    const std::string key = is_primary ? detail::identifier_key(identifier) : std::string(identifier);
    // This return ends one pass only; the secondary is still tried when the primary has no links.
    if (engine::table_seek(links.table(), key) != ResultCode::kSuccess) return;
    for (ResultCode at = ResultCode::kSuccess;
         on_record(at, links.table()) && db::equal_after_trim(links.product_id(), identifier);
         at = engine::table_skip(links.table(), 1)) {
      const std::string cat_id(links.cat_id());
      // Asking the list first saves the seek in CUR for a category already listed. A link that
      // does not count leaves its category open, so a later link can still bring it in.
      if (list_contains_key(cat_id) || !cures.counts(links.cure_id())) continue;
      append_entry(list, category_description(categories, cat_id), cat_id);
    }
  });
}

void list_local_symptom_categories(engine::EngineContext& ctx, std::string_view bg,
                                   std::string_view lang) {
  OpenTable symptoms(ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  OpenTable categories = open_categories(ctx, lang);
  engine::Field& symptom_id = symptoms.field(kSymSymptomId);
  engine::Field& cat_id = symptoms.field(kSymCatId);
  ListFill list;
  for_each_record(symptoms.table(), [&] {
    // Ends the callback for this record, and the walk goes on with the next one.
    if (!is_local_symptom(engine::field_get_string(symptom_id))) return;
    const std::string category(engine::field_get_string(cat_id));
    if (list_contains_key(category)) return;
    append_entry(list, category_description(categories, category), category);
  });
}

int list_identifier_symptoms(engine::EngineContext& ctx, ListKind kind, std::string_view bg,
                             std::string_view primary, std::string_view secondary,
                             std::string_view category_id, std::string_view lang,
                             ListNotices& notices) {
  IdentifierLinks links(ctx, bg, lang);
  OpenTable symptoms(ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  engine::Field& description = symptoms.field(kSymDescription);
  CureFilter cures(ctx, kind, bg, lang);
  ListFill list;
  for_each_pass(primary, secondary, [&](std::string_view identifier, bool is_primary) {
    // In the tag's key the category follows the identifier field, so the identifier is brought to
    // key form on both passes, even though the secondary arrives trimmed.
    const std::string key = detail::identifier_key(identifier) + std::string(category_id);
    for (ResultCode at = engine::table_seek(links.table(), key);
         on_record(at, links.table()) && db::equal_after_trim(links.product_id(), identifier) &&
         db::equal_after_trim(links.cat_id(), category_id);
         at = engine::table_skip(links.table(), 1)) {
      const std::string symptom_id(links.symptom_id());
      // A symptom missing from SYM never enters the list, so each further counted link to it is
      // looked up and reported again.
      if (list_contains_key(symptom_id) || !cures.counts(links.cure_id())) continue;
      // Symptom numbers can repeat between categories, so the number alone could find the wrong
      // text. Category "C  " and symptom 0005 give the key "C  0005".
      const std::string symptom_key = std::string(category_id) + symptom_id;
      const ResultCode sought = engine::table_seek(symptoms.table(), symptom_key);
      if (sought == ResultCode::kSuccess) {
        append_entry(list, engine::field_get_string(description), symptom_id);
      } else {
        report_missing_symptom(notices, is_primary, sought, bg, lang, category_id, symptom_id,
                               symptom_key);
      }
    }
  });
  return list.widest();
}

int list_local_symptoms(engine::EngineContext& ctx, std::string_view bg, std::string_view lang,
                        std::string_view category_id) {
  OpenTable symptoms(ctx, db::kSym.code, db::kSymSymptomTag, bg, lang);
  engine::Field& symptom_id = symptoms.field(kSymSymptomId);
  engine::Field& cat_id = symptoms.field(kSymCatId);
  engine::Field& description = symptoms.field(kSymDescription);
  ListFill list;
  // Starts at the category's first symptom and passes over those that are not local: under A, 0001
  // and 0002 are skipped before 9000 is taken. Just the length of CATEGORY_ID is compared, so "B"
  // would match the stored "B  " here, unlike in list_category_symptoms.
  for (ResultCode at = engine::table_seek(symptoms.table(), category_id);
       on_record(at, symptoms.table()) &&
       engine::field_get_string(cat_id).substr(0, category_id.size()) == category_id;
       at = engine::table_skip(symptoms.table(), 1)) {
    const std::string symptom(engine::field_get_string(symptom_id));
    if (!is_local_symptom(symptom) || list_contains_key(symptom)) continue;
    append_entry(list, engine::field_get_string(description), symptom);
  }
  return list.widest();
}

}  // namespace vantor
