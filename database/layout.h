// The database layout: the table families with their naming rule, the field names the programs
// use, and the codes kept in the fields. All tables lie in the current directory.
//
// Naming rule: a table's name is its family code followed by the group code `bg` and then the
// language code `lang`, with no separators; a family's scope says which of the two it takes
// (SYM + "TV" + "EN" gives SYMTVEN). Tag names follow the same rule with their tag code. With a
// 3-character group code and a 2-character language code the longest names have 8 characters
// (SYMABCEN, ICPABCEN).
//
// The programs read field widths from the tables; the widths below are those that keys and
// comparisons fix.
#pragma once

#include <string>
#include <string_view>

namespace db {

// Which of the group and language codes a family's table name takes.
enum class Scope { kSingle, kLanguage, kGroup, kGroupAndLanguage };

struct TableFamily {
  std::string_view code;  // upper case
  Scope scope;
  bool indexed;  // has one multiple-tag index file NAME.MDX
};

inline constexpr TableFamily kBgs{"BGS", Scope::kSingle, false};
inline constexpr TableFamily kCat{"CAT", Scope::kLanguage, true};
inline constexpr TableFamily kIdtyp{"IDTYP", Scope::kGroup, false};
inline constexpr TableFamily kPrdid{"PRDID", Scope::kGroup, true};
inline constexpr TableFamily kPic{"PIC", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kPii{"PII", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kScd{"SCD", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kSym{"SYM", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kCur{"CUR", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kInf{"INF", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kInd{"IND", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kRst{"RST", Scope::kGroupAndLanguage, true};
inline constexpr TableFamily kLastupd{"LASTUPD", Scope::kSingle, false};
// The local tables that hold a group's saved local records, and the list of saved groups.
inline constexpr TableFamily kLbgs{"LBGS", Scope::kSingle, false};
inline constexpr TableFamily kLprd{"LPRD", Scope::kGroup, false};
inline constexpr TableFamily kLscd{"LSCD", Scope::kGroup, false};
inline constexpr TableFamily kLcur{"LCUR", Scope::kGroup, false};
inline constexpr TableFamily kLrst{"LRST", Scope::kGroup, false};
inline constexpr TableFamily kLsym{"LSYM", Scope::kGroup, false};
inline constexpr TableFamily kLind{"LIND", Scope::kGroup, false};
inline constexpr TableFamily kLinf{"LINF", Scope::kGroup, false};

// The naming rule on explicit parts: PREFIX followed by PART1 and PART2, an empty part left out.
// Every byte of the parts is kept, so a code that is not a plain file-name part (a "/", a NUL)
// reaches the engine, which refuses the name as it refuses a missing table.
std::string table_name(std::string_view prefix, std::string_view part1, std::string_view part2);
// PREFIX followed by the parts that SCOPE takes: the name of a table of that scope, or of a tag of
// a table of that scope.
std::string scoped_name(std::string_view prefix, Scope scope, std::string_view bg, std::string_view lang);
// The name of the family's table for the group and language.
std::string table_name(const TableFamily& family, std::string_view bg, std::string_view lang);

// Field names.
inline constexpr std::string_view kCatIdField = "CAT_ID";
inline constexpr std::string_view kDescrField = "DESCR";
inline constexpr std::string_view kPrimaryIdField = "P_PRD_ID";
inline constexpr std::string_view kSecondaryIdField = "S_PRD_ID";
inline constexpr std::string_view kPrimaryClassField = "P_CLASS";
inline constexpr std::string_view kSecondaryClassField = "S_CLASS";
inline constexpr std::string_view kPrimaryDateField = "P_DATE";
inline constexpr std::string_view kSecondaryDateField = "S_DATE";
inline constexpr std::string_view kPrimaryLocalField = "P_LOCAL";
inline constexpr std::string_view kSecondaryLocalField = "S_LOCAL";
inline constexpr std::string_view kProductIdField = "PRODUCT_ID";
inline constexpr std::string_view kSymptomIdField = "SYMPTOM_ID";
inline constexpr std::string_view kCureIdField = "CURE_ID";
inline constexpr std::string_view kInfoIdField = "INFO_ID";
inline constexpr std::string_view kClassField = "CLASS";
inline constexpr std::string_view kChangeDateField = "CHANGE_DAT";
inline constexpr std::string_view kExportStatusField = "EXP_STATUS";
inline constexpr std::string_view kLastUpdateField = "LASTUPD";
inline constexpr std::string_view kLanguageIdField = "LG_ID";

// Fields used by position only.
inline constexpr int kBgsDescriptionField = 1;  // BGS: the group description
inline constexpr int kBgsCodeField = 2;         // BGS and LBGS: the group code
inline constexpr int kIdtypCodeField = 1;       // IDTYP: "P_PRD_ID" or "S_PRD_ID"
inline constexpr int kIdtypLabelField = 2;      // IDTYP: the label shown to the user

// Widths that keys and comparisons fix.
inline constexpr int kGroupCodeMax = 3;
inline constexpr int kLanguageCodeLength = 2;
inline constexpr int kCatIdWidth = 3;
inline constexpr int kIdentifierWidth = 20;  // PRODUCT_ID, P_PRD_ID, S_PRD_ID
inline constexpr int kSymptomIdWidth = 4;
inline constexpr int kRecordNumberWidth = 6;  // CURE_ID, INFO_ID
inline constexpr int kDateWidth = 8;          // "CCYYMMDD"

// Identifier type codes of IDTYP field 1 (exactly 8 characters).
inline constexpr std::string_view kPrimaryType = "P_PRD_ID";
inline constexpr std::string_view kSecondaryType = "S_PRD_ID";

// Local records: cures and informations numbered from 900000 on; local symptoms 9000 to 9999 per
// category (900 to 999 in the older three-digit numbering, moved up by 8100 on restore).
inline constexpr long kFirstLocalNumber = 900000;
inline constexpr int kFirstLocalSymptom = 9000;
inline constexpr int kLastLocalSymptom = 9999;
inline constexpr int kFirstOldLocalSymptom = 900;
inline constexpr int kOldSymptomShift = 8100;
// True when a CURE_ID or INFO_ID read as a decimal number is kFirstLocalNumber or more.
bool is_local_number(std::string_view record_number);

// ExportStatus: the first character of EXP_STATUS.
inline constexpr char kExportAdded = 'A';
inline constexpr char kExportCopied = 'C';
inline constexpr char kExportEdited = 'E';
inline constexpr char kExportRestriction = 'R';
inline constexpr char kExportSymptom = 'S';
inline constexpr char kExportNone = ' ';

// The local flag letter of P_LOCAL and S_LOCAL.
inline constexpr char kLocalLinked = 'Y';

}  // namespace db
