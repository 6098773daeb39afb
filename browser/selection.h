// Vantor's two shared records: the command-line settings (`Options`, written once at start-up and
// read only afterwards) and the user's current choices (`Selection`, filled and cleared step by
// step by the pick-list chain). There is one instance of each, `options` and `selection`, which
// every module of the program reads.
//
// A text that may be absent is a std::optional<std::string>: std::nullopt is "none", which is not
// the same as the empty text (a chosen primary identifier sets `secondary_id` to "").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

// The command the program is carrying out.
enum class CommandCode : uint16_t {
  kMainMenu = 0x14,
  kCureView = 0x15,
  kInfoView = 0x16,
  kPrintCures = 0x17,
  kPrintInfos = 0x18,
  kPrintIdentifiers = 0x19,
  kSelectionDate = 0x1b,
  kEditCures = 0x1c,
  kEditInfos = 0x1d,
  kEditSymptoms = 0x1e,
  kAddIdentifier = 0x1f,
};

// The edit flow under way (kNone while viewing).
enum class EditMode : uint16_t {
  kNone = 0,
  kNew = 0x20,
  kCopy = 0x21,
  kEditByIdentifier = 0x22,
  kEditByNumber = 0x23,
  kDeleteByIdentifier = 0x24,
  kDeleteByNumber = 0x25,
};

// What an action menu of the edit flows does with the chosen record or symptom. kEditText also
// stands for "Edit Symptom" and kMergeSymptoms for "Merge Symptoms" in the symptom menu.
enum class ActionCode : uint16_t {
  kDelete = 0x34,
  kDeleteRestriction = 0x35,
  kEditText = 0x36,
  kEditRestriction = 0x37,
  kCopy = 0x38,
  kView = 0x39,
  kMergeSymptoms = 0x3a,
};

// The two record families: cures (SCD, CUR, RST, PIC) and informations (IND, INF, PII).
enum class RecordKind : uint16_t {
  kCure = 0x26,
  kInfo = 0x27,
};

// Which records a list or collection offers.
enum class ListKind : uint16_t {
  kView = 0x29,            // every record to read
  kEdit = 0x2a,            // local records only (numbers 900000 and up)
  kAllIdentifiers = 0x2b,  // every identifier of the group
};

// The kind of the identifiers listed and chosen.
enum class IdentifierKind : uint16_t {
  kPrimary = 0x2c,
  kSecondary = 0x2d,
};

inline constexpr std::size_t kMaxGroupArgs = 10;

struct Options {
  std::string program_name;            // argv[0] without its path, cut at its first dot
  std::string database_name;           // /D, "QORDATA2" by default; handed to db_start only
  std::string update_target;           // /T, "DB" by default; nothing reads it
  bool print_enabled = true;           // false after /P: no printing entries, no print key
  bool edit_enabled = true;            // false after /N: no editing entries
  std::vector<std::string> group_args; // the /B group codes, upper-cased, in command-line order

  std::size_t group_arg_count() const { return group_args.size(); }
};

struct Selection {
  std::optional<std::string> group_code;       // `bg` of the current group
  std::optional<std::string> group_text;       // its description
  std::string language = "EN";                 // `lang`, upper case
  std::string user_class = "A";                // the class letter the print selection compares with
  CommandCode command = CommandCode::kMainMenu;
  EditMode edit_mode = EditMode::kNone;
  bool other_view_open = false;                // a view has switched once to the other view with Tab
  std::optional<std::string> primary_label;    // label of the group's P_PRD_ID type
  std::optional<std::string> secondary_label;  // label of the group's S_PRD_ID type
  int id_type_count = 1;                       // 1 or 2; with 1 every identifier is primary
  IdentifierKind id_kind = IdentifierKind::kPrimary;
  std::optional<std::string> primary_id;       // P_PRD_ID as stored (20 characters)
  std::optional<std::string> secondary_id;     // trimmed S_PRD_ID; "" when a primary was chosen
  std::optional<std::string> target_id;        // copy mode: the primary records are copied to
  std::optional<std::string> category_id;      // CAT_ID as stored (3 characters)
  std::optional<std::string> category_text;
  std::optional<std::string> symptom_id;       // SYMPTOM_ID as stored (4 characters)
  std::optional<std::string> symptom_text;
  std::optional<std::string> date_text;        // the selection date, "YYYY-MM-DD"
  int32_t date_day = 0;                        // its day number; 0 none, -1 no calendar date
  std::string today;                           // "CCYYMMDD", taken once at start-up
  std::string mode_title;                      // the mode shown in the header rows and reports
};

extern Options options;
extern Selection selection;

// True when a record whose date has day number `day` (0 blank, -1 invalid) is shown under the
// selection date: always without one (date_day 0 or -1), else only from that day on, so blank and
// invalid dates are left out.
bool passes_selection_date(const Selection& current, int32_t day);

}  // namespace vantor
