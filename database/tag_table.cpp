/*
 * Holds the tags of each indexed table family as constant data and turns them into the definitions
 * for one group and language. Each family's tag array is tied to its table family by an
 * IndexedFamily entry, which refers to both and copies neither. tag_definitions walks such an
 * entry, adds the group and language to the tag names, and passes key expressions and duplicate
 * settings on unchanged.
 */
#include "database/tag_table.h"

#include <array>

namespace db {
namespace {

using engine::kDuplicatesKept;
using engine::kDuplicatesLeftOut;

constexpr std::array<TagPattern, 1> kCatTags{{{kCategoryTag, "CAT_ID", kDuplicatesKept}}};
// P_PRD_ID is indexed twice: ICP keeps records that share a value, ICU leaves the repeats out.
constexpr std::array<TagPattern, 4> kPicTags{{
    {kPicPrimaryTag, "P_PRD_ID", kDuplicatesKept},
    {kPicPrimaryUniqueTag, "P_PRD_ID", kDuplicatesLeftOut},
    {kPicSecondaryTag, "S_PRD_ID", kDuplicatesKept},
    {kPicPairTag, "P_PRD_ID + S_PRD_ID", kDuplicatesKept},
}};
constexpr std::array<TagPattern, 4> kPiiTags{{
    {kPiiPrimaryTag, "P_PRD_ID", kDuplicatesKept},
    {kPiiPrimaryUniqueTag, "P_PRD_ID", kDuplicatesLeftOut},
    {kPiiSecondaryTag, "S_PRD_ID", kDuplicatesKept},
    {kPiiPairTag, "P_PRD_ID + S_PRD_ID", kDuplicatesKept},
}};
// The field order in a key decides the sorting: SPS groups by product first, while SCS brings
// equal symptoms of different products together.
constexpr std::array<TagPattern, 4> kScdTags{{
    {kScdProductSymptomTag, "PRODUCT_ID + CAT_ID + SYMPTOM_ID", kDuplicatesKept},
    {kScdSymptomTag, "CAT_ID + SYMPTOM_ID", kDuplicatesKept},
    {kScdProductCureTag, "PRODUCT_ID + CURE_ID", kDuplicatesKept},
    {kScdCureTag, "CURE_ID", kDuplicatesKept},
}};
// Here the tag without duplicates comes first, unlike in PIC and PII; the array order is the
// creation order.
constexpr std::array<TagPattern, 4> kPrdidTags{{
    {kPrdidPrimaryUniqueTag, "P_PRD_ID", kDuplicatesLeftOut},
    {kPrdidPrimaryTag, "P_PRD_ID", kDuplicatesKept},
    {kPrdidSecondaryTag, "S_PRD_ID", kDuplicatesKept},
    {kPrdidPairTag, "P_PRD_ID + S_PRD_ID", kDuplicatesKept},
}};
constexpr std::array<TagPattern, 2> kSymTags{{
    {kSymSymptomTag, "CAT_ID + SYMPTOM_ID", kDuplicatesKept},
    {kSymTextTag, "CAT_ID + DESCR", kDuplicatesKept},
}};
constexpr std::array<TagPattern, 2> kInfTags{{
    {kInfNumberTag, "INFO_ID", kDuplicatesKept},
    {kInfExportTag, "EXP_STATUS", kDuplicatesKept},
}};
constexpr std::array<TagPattern, 3> kIndTags{{
    {kIndProductTag, "PRODUCT_ID", kDuplicatesKept},
    {kIndProductInfoTag, "PRODUCT_ID + INFO_ID", kDuplicatesKept},
    {kIndInfoTag, "INFO_ID", kDuplicatesKept},
}};
constexpr std::array<TagPattern, 1> kRstTags{{{kRstCureTag, "CURE_ID", kDuplicatesKept}}};
constexpr std::array<TagPattern, 2> kCurTags{{
    {kCurNumberTag, "CURE_ID", kDuplicatesKept},
    {kCurExportTag, "EXP_STATUS", kDuplicatesKept},
}};

// Callers can rely on positions in this list: element 4 is SYM. The entries point into the arrays
// above, which live as long as the program.
constexpr std::array<IndexedFamily, 9> kGroupIndexList{{
    {kPic, kPicTags},
    {kPii, kPiiTags},
    {kScd, kScdTags},
    {kPrdid, kPrdidTags},
    {kSym, kSymTags},
    {kInf, kInfTags},
    {kInd, kIndTags},
    {kRst, kRstTags},
    {kCur, kCurTags},
}};

}  // namespace

// constexpr alone would keep these two names local to this source file; the extern declarations in
// the included header make them usable elsewhere.
constexpr IndexedFamily kCategoryIndex{kCat, kCatTags};
constexpr std::span<const IndexedFamily> kGroupIndexes{kGroupIndexList};

std::vector<engine::TagDefinition> tag_definitions(const IndexedFamily& indexed, std::string_view bg,
                                                   std::string_view lang) {
  std::vector<engine::TagDefinition> tags;
  tags.reserve(indexed.tags.size());
  for (const TagPattern& pattern : indexed.tags) {
    engine::TagDefinition tag;
    // SYM with "TV" and "EN" gives SYSTVEN, then SIDTVEN, in the order of the array.
    tag.name = scoped_name(pattern.code, indexed.family.scope, bg, lang);
    tag.key_expression = std::string(pattern.key_expression);
    tag.duplicates = pattern.duplicates;
    tags.push_back(std::move(tag));
  }
  return tags;
}

}  // namespace db
