// The fixed index definition: for every indexed table family the tags of its index file, in the
// order in which they are created. Tag names are the tag code followed by the same group and
// language codes as the name of their table (ICP + "TV" + "EN" gives ICPTVEN).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/layout.h"
#include "platform/engine/engine.h"

namespace db {

struct TagPattern {
  std::string_view code;            // the tag code by which the programs select the tag
  std::string_view key_expression;  // field names joined by " + "
  int16_t duplicates;               // engine::kDuplicatesKept or engine::kDuplicatesLeftOut
};

struct IndexedFamily {
  const TableFamily& family;
  std::span<const TagPattern> tags;
};

// The index files in creation order: the category index file first, then the nine files of each
// group (PIC, PII, SCD, PRDID, SYM, INF, IND, RST, CUR).
extern const IndexedFamily kCategoryIndex;
extern const std::span<const IndexedFamily> kGroupIndexes;

// The tag list of the family's index file for the group and language, ready for index_create.
std::vector<engine::TagDefinition> tag_definitions(const IndexedFamily& indexed, std::string_view bg,
                                                   std::string_view lang);

// Tag codes by which the programs select tags (the tag name adds the table's parts).
inline constexpr std::string_view kCategoryTag = "CAI";
inline constexpr std::string_view kPicPrimaryTag = "ICP";
inline constexpr std::string_view kPicPrimaryUniqueTag = "ICU";
inline constexpr std::string_view kPicSecondaryTag = "ICS";
inline constexpr std::string_view kPicPairTag = "CPS";
inline constexpr std::string_view kPiiPrimaryTag = "IIP";
inline constexpr std::string_view kPiiPrimaryUniqueTag = "IIU";
inline constexpr std::string_view kPiiSecondaryTag = "IIS";
inline constexpr std::string_view kPiiPairTag = "IPS";
inline constexpr std::string_view kScdProductSymptomTag = "SPS";
inline constexpr std::string_view kScdSymptomTag = "SCS";
inline constexpr std::string_view kScdProductCureTag = "SPC";
inline constexpr std::string_view kScdCureTag = "SCI";
inline constexpr std::string_view kPrdidPrimaryUniqueTag = "PRPU";
inline constexpr std::string_view kPrdidPrimaryTag = "PRP";
inline constexpr std::string_view kPrdidSecondaryTag = "PRS";
inline constexpr std::string_view kPrdidPairTag = "PRPS";
inline constexpr std::string_view kSymSymptomTag = "SYS";
inline constexpr std::string_view kSymTextTag = "SID";
inline constexpr std::string_view kInfNumberTag = "INI";
inline constexpr std::string_view kInfExportTag = "IES";
inline constexpr std::string_view kIndProductTag = "IPN";
inline constexpr std::string_view kIndProductInfoTag = "IPI";
inline constexpr std::string_view kIndInfoTag = "III";
inline constexpr std::string_view kRstCureTag = "RSI";
inline constexpr std::string_view kCurNumberTag = "CUI";
inline constexpr std::string_view kCurExportTag = "CES";

}  // namespace db
