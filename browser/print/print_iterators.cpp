/*
 * Delivers the link records of an identifier, or the identifier pairs of a group, one row per
 * call. ProductLinks collects all rows of the identifier at the first call through index seeks,
 * sorts them into the order of a full table walk and then hands them out from memory, while
 * ProductPairs steps through its open table. In both, a flag set by the first call and cleared by
 * the call that returns false makes the next call start over. A caller must therefore run a scan
 * to its end before asking ProductLinks for another identifier.
 */
#include "browser/print/print_iterators.h"

#include <algorithm>
#include <tuple>

#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::on_record;
using engine::ResultCode;

constexpr int kLinkProductId = 1;  // SCD, IND
constexpr int kScdCatId = 2;
constexpr int kScdSymptomId = 3;
constexpr int kScdCureId = 4;
constexpr int kIndInfoId = 2;
constexpr int kPairPrimary = 1;  // PRDID
constexpr int kPairSecondary = 2;

// Calls VISIT for every entry of the selected tag whose key begins with the field FIELD and whose
// FIELD without trailing white space is TRIMMED. Trailing white space sorts at or below the blank,
// so those entries lie together from TRIMMED + tab on, before any TRIMMED followed by a printable
// character.
template <typename Visit>
void for_each_trimmed_match(engine::Table& table, engine::Field& field, std::string_view trimmed, Visit visit) {
  const std::size_t width = static_cast<std::size_t>(engine::field_info(field).length);
  if (trimmed.size() > width) return;
  // For "P1" the key is "P1" and a tab, which lands on the first entry of P1 with any padding and
  // ahead of "P10". An identifier as wide as the field has no padding, so it is sought as it is.
  const std::string key = trimmed.size() < width ? std::string(trimmed) + '\t' : std::string(trimmed);
  // The padded key often has no exact match, so landing on a later record is good enough; the
  // checks below decide whether that record still belongs.
  for (ResultCode at = engine::table_seek(table, key); on_record(at, table); at = engine::table_skip(table, 1)) {
    const std::string_view stored = engine::field_get_string(field);
    if (stored.substr(0, trimmed.size()) != trimmed) return;
    // Compared as unsigned, so that characters from 0x80 up count as above the blank and end the
    // scan.
    if (stored.size() > trimmed.size() && static_cast<unsigned char>(stored[trimmed.size()]) > ' ') return;
    // Entries such as "P1 X" lie within the range without matching; they are passed over and the
    // scan goes on.
    if (db::trim_right(stored) == trimmed) visit();
  }
}

// Calls VISIT for every entry of the selected tag whose key begins with the field FIELD stored
// exactly as STORED.
template <typename Visit>
void for_each_exact_match(engine::Table& table, engine::Field& field, std::string_view stored, Visit visit) {
  // Unlike the trimmed scan, this one needs an exact hit: padding counts as part of the value, and
  // a seek that only lands nearby visits nothing.
  for (ResultCode at = engine::table_seek(table, stored); at == ResultCode::kSuccess && on_record(at, table);
       at = engine::table_skip(table, 1)) {
    if (engine::field_get_string(field) != stored) return;
    visit();
  }
}

struct LinkTable {
  std::string_view family;
  std::string_view tag;  // on PRODUCT_ID first, so that one identifier's links lie together
  int number;
};

// The entries are static, so the returned reference stays valid for the constructor's repeated
// lookups.
const LinkTable& link_table(RecordKind kind) {
  static constexpr LinkTable kCureLinks{db::kScd.code, db::kScdProductSymptomTag, kScdCureId};
  static constexpr LinkTable kInfoLinks{db::kInd.code, db::kIndProductTag, kIndInfoId};
  return kind == RecordKind::kCure ? kCureLinks : kInfoLinks;
}

}  // namespace

// Members are initialised in the order of their declaration, so links_ and pairs_ must stay
// declared ahead of the tags and fields taken from them.
ProductLinks::ProductLinks(engine::EngineContext& ctx, RecordKind kind, std::string_view bg, std::string_view lang)
    : kind_(kind),
      links_(ctx, link_table(kind).family, link_table(kind).tag, bg, lang),
      pairs_(ctx, db::kPrdid.code, db::kPrdidPrimaryTag, bg, {}),
      pairs_by_secondary_(pairs_.find_tag(db::kPrdidSecondaryTag)),
      pairs_by_primary_(pairs_.find_tag(db::kPrdidPrimaryTag)),
      link_product_(links_.field(kLinkProductId)),
      link_number_(links_.field(link_table(kind).number)),
      pair_primary_(pairs_.field(kPairPrimary)),
      pair_secondary_(pairs_.field(kPairSecondary)) {
  if (kind_ == RecordKind::kCure) {
    link_category_ = &links_.field(kScdCatId);
    link_symptom_ = &links_.field(kScdSymptomId);
  }
}

// IDENTIFIER is read only when a scan starts; until the call that returns false, later calls go on
// with the rows already gathered. Three links give three times true, then one false, and the fifth
// call gathers afresh.
bool ProductLinks::next_link(std::string_view identifier) {
  if (!scanning_) {
    gather(identifier);
    scanning_ = true;
    next_ = 0;
  }
  if (next_ < gathered_.size()) {
    cursor_ = std::move(gathered_[next_++].row);
    return true;
  }
  scanning_ = false;
  gathered_.clear();
  cursor_ = PrintCursor{};
  return false;
}

// Reads the record the link table stands on, so it has to be called from within a scan.
void ProductLinks::add_current_link(bool via_secondary) {
  Link link;
  link.record = engine::record_number(links_.table());
  link.row.link_id = engine::field_get_string(link_product_);
  link.row.number = engine::field_get_string(link_number_);
  link.row.via_secondary = via_secondary;
  if (kind_ == RecordKind::kCure) {
    const std::string_view category = engine::field_get_string(*link_category_);
    link.row.category_char = category.empty() ? ' ' : category.front();
    link.row.symptom = engine::field_get_string(*link_symptom_);
    // The stored widths are kept, so comparing the joined text compares category first and symptom
    // second: "A  0002" comes before "B  0001".
    link.order_key = std::string(category) + link.row.symptom;
  } else {
    link.order_key = link.row.link_id;
  }
  gathered_.push_back(std::move(link));
}

// The secondary identifiers (as stored) whose first pair in S_PRD_ID order has IDENTIFIER as its
// primary, each once, leaving out those that are the identifier itself.
std::vector<std::string> ProductLinks::paired_secondaries(std::string_view identifier) {
  // Works in two steps: the tag on the primary finds every secondary paired with IDENTIFIER, then
  // the tag on the secondary checks that its first pair names IDENTIFIER. With the pairs P2/S2 and
  // P1/S2 in that order, S2 is a candidate for P1 but is dropped, because its first pair names P2.
  std::vector<std::string> candidates;
  static_cast<void>(engine::tag_select(pairs_.table(), &pairs_by_primary_));  // a found tag selects
  for_each_trimmed_match(pairs_.table(), pair_primary_, identifier, [&] {
    candidates.emplace_back(engine::field_get_string(pair_secondary_));
  });
  // std::unique removes only neighbouring duplicates, hence the sort. A secondary left in twice
  // would deliver its links twice.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  std::vector<std::string> secondaries;
  static_cast<void>(engine::tag_select(pairs_.table(), &pairs_by_secondary_));
  for (std::string& secondary : candidates) {
    // The links of the identifier itself are already gathered by the trimmed scan.
    if (db::trim_right(secondary) == identifier) continue;
    if (engine::table_seek(pairs_.table(), secondary) != ResultCode::kSuccess) continue;
    if (db::trim_right(engine::field_get_string(pair_primary_)) != identifier) continue;
    secondaries.push_back(std::move(secondary));
  }
  return secondaries;
}

void ProductLinks::gather(std::string_view identifier) {
  gathered_.clear();
  engine::Table& links = links_.table();
  for_each_trimmed_match(links, link_product_, identifier, [&] { add_current_link(false); });
  for (const std::string& secondary : paired_secondaries(identifier)) {
    for_each_exact_match(links, link_product_, secondary, [&] { add_current_link(true); });
  }
  // The seeks gather one identifier after another; the sort merges them, so a link of S1 under "A
  // 0001" comes before one of P1 under "A  0002".
  std::sort(gathered_.begin(), gathered_.end(), [](const Link& a, const Link& b) {
    return std::tie(a.order_key, a.record) < std::tie(b.order_key, b.record);
  });
}

ProductPairs::ProductPairs(engine::EngineContext& ctx, std::string_view bg)
    : pairs_(ctx, db::kPrdid.code, db::kPrdidSecondaryTag, bg, {}),
      primary_(pairs_.field(kPairPrimary)),
      secondary_(pairs_.field(kPairSecondary)) {}

bool ProductPairs::next_product_pair() {
  engine::Table& table = pairs_.table();
  // The first call of a scan goes to the top, later ones step on. An empty table leaves no record
  // to stand on, so the first call already returns false.
  const ResultCode at = scanning_ ? engine::table_skip(table, 1) : engine::table_top(table);
  scanning_ = on_record(at, table);
  if (!scanning_) {
    cursor_ = PrintCursor{};
    return false;
  }
  cursor_.pair_primary = engine::field_get_string(primary_);
  cursor_.pair_secondary = engine::field_get_string(secondary_);
  return true;
}

}  // namespace vantor
