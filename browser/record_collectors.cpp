/*
 * Gathers the cures of a symptom or the informations of an identifier by walking link rows in
 * index order and looking up the record that each one names. Collection does this for both
 * families, which differ only in the tables, tags and field positions of a RecordFamily. The
 * primary identifier is walked first and the secondary after it, into one list that stops at
 * kMaxViewRecords. Links whose record is missing or filtered out take no place. For cures, the
 * restrictions are added in a last step.
 */
#include "browser/record_collectors.h"

#include "browser/detail/open_table.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::on_record;
using engine::ResultCode;

// Where a family's links and records are and which fields the collection reads, by position.
struct RecordFamily {
  std::string_view link_table;
  std::string_view link_tag;
  int link_number;     // CURE_ID or INFO_ID of the link
  int link_reference;  // the reference text shown beside the number
  std::string_view record_table;
  std::string_view record_tag;
};

constexpr RecordFamily kCures{db::kScd.code, db::kScdProductSymptomTag, 4, 6,
                              db::kCur.code, db::kCurNumberTag};
constexpr RecordFamily kInfos{db::kInd.code, db::kIndProductTag, 2, 4,
                              db::kInf.code, db::kInfNumberTag};

// Positions count from 1. CUR and INF have the text and the change date at the same places, so one
// pair of constants serves both.
constexpr int kLinkProductId = 1;
constexpr int kLinkCatId = 2;      // SCD only
constexpr int kLinkSymptomId = 3;  // SCD only
constexpr int kRecordText = 2;     // CUR, INF: the memo
constexpr int kRecordChangeDate = 4;
constexpr int kRestrictionText = 2;  // RST

class Collection {
 public:
  Collection(engine::EngineContext& ctx, const RecordFamily& family, ListKind kind,
             std::string_view bg, std::string_view lang, ListNotices& notices)
      : kind_(kind),
        notices_(notices),
        links_(ctx, family.link_table, family.link_tag, bg, lang),
        records_(ctx, family.record_table, family.record_tag, bg, lang),
        number_(links_.field(family.link_number)),
        reference_(links_.field(family.link_reference)),
        text_(records_.field(kRecordText)),
        change_date_(records_.field(kRecordChangeDate)) {}

  OpenTable& links() { return links_; }
  bool full() const { return collected_.size() >= kMaxViewRecords; }

  // Collects from the link the table stands on (after a move that gave AT) while BELONGS holds
  // for the link, or until the last place is filled.
  template <typename Belongs>
  void walk(ResultCode at, Belongs belongs) {
    // The order of the tests matters: belongs reads fields of the link, so it is asked only once
    // on_record has found one. The notice is given as the last place fills, even when no further
    // link follows, and the loop then ends, so it comes at most once per collection.
    for (; !full() && on_record(at, links_.table()) && belongs(); at = engine::table_skip(links_.table(), 1)) {
      collect_link();
      if (full()) notices_.record_limit_reached();
    }
  }

  // Moves the records out of the collection, so it is called last, after both passes.
  std::vector<ViewRecord> take() { return std::move(collected_); }

 private:
  void collect_link() {
    ViewRecord record;
    record.number = engine::field_get_string(number_);
    record.reference = engine::field_get_string(reference_);
    // A link may name a record that does not exist; it is passed over without an error.
    if (engine::table_seek(records_.table(), record.number) != ResultCode::kSuccess) return;
    // An edit list takes only local numbers. The memo is read after this test and the date test,
    // so a rejected record costs no memo read.
    if (kind_ == ListKind::kEdit && !db::is_local_number(record.number)) return;
    if (!passes_selection_date(
            selection, engine::date_to_day_number(engine::field_get_string(change_date_)))) {
      return;
    }
    record.text = engine::field_get_memo(text_);
    collected_.push_back(std::move(record));
  }

  ListKind kind_;
  ListNotices& notices_;
  // links_ and records_ must stay declared above the field references: members are initialised in
  // the order of declaration, and the references are taken from these tables.
  OpenTable links_;
  OpenTable records_;
  engine::Field& number_;
  engine::Field& reference_;
  engine::Field& text_;
  engine::Field& change_date_;
  std::vector<ViewRecord> collected_;
};

// The text of each cure's first restriction in the tag's order, or none.
void add_restrictions(engine::EngineContext& ctx, std::string_view bg, std::string_view lang,
                      std::vector<ViewRecord>& cures) {
  OpenTable restrictions(ctx, db::kRst.code, db::kRstCureTag, bg, lang);
  engine::Field& text = restrictions.field(kRestrictionText);
  for (ViewRecord& cure : cures) {
    if (engine::table_seek(restrictions.table(), cure.number) == ResultCode::kSuccess) {
      cure.restriction = std::string(engine::field_get_string(text));
    }
  }
}

}  // namespace

std::vector<ViewRecord> collect_symptom_cures(engine::EngineContext& ctx, ListKind kind,
                                              std::string_view bg, std::string_view primary,
                                              std::string_view secondary,
                                              std::string_view category_id,
                                              std::string_view symptom_id, std::string_view lang,
                                              ListNotices& notices) {
  // The block below destroys the collection, with its two tables, before add_restrictions opens a
  // third.
  std::vector<ViewRecord> cures;
  {
    Collection collection(ctx, kCures, kind, bg, lang, notices);
    engine::Table& links = collection.links().table();
    engine::Field& product_id = collection.links().field(kLinkProductId);
    engine::Field& cat_id = collection.links().field(kLinkCatId);
    engine::Field& link_symptom = collection.links().field(kLinkSymptomId);
    const auto pass = [&](std::string_view identifier) {
      // The parts are joined as they come, so category_id must have its full width: "A  " and
      // "0001" give "A  0001" after the identifier, while a bare "A" would shift the symptom to
      // the left.
      const std::string key =
          detail::identifier_key(identifier) + std::string(category_id) + std::string(symptom_id);
      if (engine::table_seek(links, key) != ResultCode::kSuccess) return;
      collection.walk(ResultCode::kSuccess, [&] {
        return db::equal_after_trim(engine::field_get_string(product_id), identifier) &&
               db::equal_after_trim(engine::field_get_string(cat_id), category_id) &&
               db::equal_after_trim(engine::field_get_string(link_symptom), symptom_id);
      });
    };
    pass(primary);
    // An empty secondary means there is none, and a full list spares the second seek.
    if (!secondary.empty() && !collection.full()) pass(secondary);
    cures = collection.take();
  }
  add_restrictions(ctx, bg, lang, cures);
  return cures;
}

std::vector<ViewRecord> collect_identifier_infos(engine::EngineContext& ctx, ListKind kind,
                                                 std::string_view bg, std::string_view primary,
                                                 std::string_view secondary, std::string_view lang,
                                                 ListNotices& notices) {
  Collection collection(ctx, kInfos, kind, bg, lang, notices);
  engine::Table& links = collection.links().table();
  engine::Field& product_id = collection.links().field(kLinkProductId);
  // The walk starts wherever the seek stops: a link of the identifier lies there or none does.
  const auto pass = [&](std::string_view identifier) {
    // For S1 without links the seek may stop at a link of S10; equal_after_trim then refuses it
    // and nothing is collected.
    collection.walk(engine::table_seek(links, identifier), [&] {
      return db::equal_after_trim(engine::field_get_string(product_id), identifier);
    });
  };
  pass(primary);
  if (!secondary.empty() && !collection.full()) pass(secondary);
  return collection.take();
}

}  // namespace vantor
