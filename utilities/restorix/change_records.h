// The identifier change records of restored links: the change date of the linked cure or
// information, and the PIC / PII record of the identifier brought up to that date with its local
// flag set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace restorix {

// The two record families a link belongs to.
enum class RecordFamily {
  kCure = 3,         // CUR with tag CUI; change records PIC with tags ICP and ICS
  kInformation = 4,  // INF with tag INI; change records PII with tags IIP and IIS
};

// The state a restore pass works in.
struct RestoreRun {
  engine::EngineContext& ctx;
  std::string lang;
  int local_flag_state;  // dos::kLocalFlagPresent or dos::kLocalFlagAbsent
};

// The exit status that ends the run after a message of the program itself.
inline constexpr int kMessageStatus = 1;

// CHANGE_DAT, as stored, of the cure or information numbered NUMBER (CURE_ID or INFO_ID as
// stored). When the table does not hold it, writes "Cure_id %s not found!\n" or
// "Info_id %s not found!\n" and gives nullopt: the run ends with kMessageStatus.
[[nodiscard]] std::optional<std::string> find_change_date(const RestoreRun& run,
                                                          RecordFamily family, std::string_view bg,
                                                          std::string_view number);

// How an identifier's change record was kept current.
enum class MarkResult {
  kMarked,   // the record was found or added, and closed cleanly
  kUnclean,  // an append, the index rebuild or the close failed
  kStopped,  // the identifier is in no PRDID pair (message written): the run ends with status 1
};

// Brings the change record(s) of IDENTIFIER (PRODUCT_ID as stored, 20 characters) up to DATE
// ("CCYYMMDD") and sets its local flag "Y"; adds the record(s) when there is none. With one
// identifier type, P_PRD_ID alone; with two, a primary identifier marks every record of it (or
// adds one per PRDID pair), a secondary one its one record (or adds one carrying its primary).
// A stored date later than or equal to DATE stays.
[[nodiscard]] MarkResult mark_identifier_changed(const RestoreRun& run, RecordFamily family,
                                                 std::string_view bg, int id_type_count,
                                                 std::string_view identifier,
                                                 std::string_view date);

}  // namespace restorix
