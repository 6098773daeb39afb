/*
 * Writes a layout family's table with the fields and tags that belong to it, so that a test passes
 * only rows. The family's code is the key to both lookups: one gives the reference field list, the
 * other the tag definitions, and write_table receives the two together. A family without an entry
 * raises a logic_error instead of producing a partial table.
 */
#include "database/testing/group_tables.h"

#include <stdexcept>
#include <string>

#include "database/tag_table.h"
#include "database/testing/reference_layout.h"

namespace fixture {
namespace {

// Refers to the shared field list rather than copying it, which lets reference_fields return a
// reference that outlives the call.
struct FamilyFields {
  std::string_view code;
  const std::vector<engine::FieldInfo>& fields;
};

const FamilyFields kFamilyFields[] = {
    {db::kBgs.code, kBgsFields},          {db::kLbgs.code, kBgsFields},
    {db::kCat.code, kCatFields},          {db::kIdtyp.code, kIdtypFields},
    {db::kPrdid.code, kPrdidFields},      {db::kLprd.code, kPrdidFields},
    {db::kPic.code, kChangeRecordFields}, {db::kPii.code, kChangeRecordFields},
    {db::kScd.code, kScdFields},          {db::kLscd.code, kScdFields},
    {db::kSym.code, kSymFields},          {db::kLsym.code, kSymFields},
    {db::kCur.code, kCurFields},          {db::kLcur.code, kCurFields},
    {db::kInf.code, kInfFields},          {db::kLinf.code, kInfFields},
    {db::kInd.code, kIndFields},          {db::kLind.code, kIndFields},
    {db::kRst.code, kRstFields},          {db::kLrst.code, kRstFields},
    {db::kLastupd.code, kLastupdFields},
};

std::vector<engine::TagDefinition> tags_of(const db::TableFamily& family, std::string_view bg,
                                           std::string_view lang) {
  // An empty list makes write_table skip the index file.
  if (!family.indexed) return {};
  if (family.code == db::kCategoryIndex.family.code) {
    return db::tag_definitions(db::kCategoryIndex, bg, lang);
  }
  for (const db::IndexedFamily& indexed : db::kGroupIndexes) {
    if (indexed.family.code == family.code) return db::tag_definitions(indexed, bg, lang);
  }
  // Reached when a family is flagged as indexed but appears in neither the category entry nor
  // kGroupIndexes.
  throw std::logic_error("fixture: no tag list for " + std::string(family.code));
}

}  // namespace

const std::vector<engine::FieldInfo>& reference_fields(const db::TableFamily& family) {
  for (const FamilyFields& entry : kFamilyFields) {
    if (entry.code == family.code) return entry.fields;
  }
  throw std::logic_error("fixture: no reference fields for " + std::string(family.code));
}

void write_family_table(const db::TableFamily& family, std::string_view bg, std::string_view lang,
                        std::span<const Row> rows) {
  const std::vector<engine::TagDefinition> tags = tags_of(family, bg, lang);
  write_table(db::table_name(family, bg, lang), reference_fields(family), rows, tags);
}

}  // namespace fixture
