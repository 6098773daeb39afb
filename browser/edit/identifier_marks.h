// The multi-select identifier list of the edits that apply to some of a record's identifiers (a
// changed text, a deletion): the entry "ALL" in front of the identifiers the record is linked to,
// marked with F5 (Shift F5 marks and moves on), and the user's marks read back as one choice.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/list/ui_list.h"

namespace vantor {

inline constexpr std::string_view kAllEntry = "ALL";

// What the marks of the list say.
enum class MarkChoice {
  kNone,           // nothing marked
  kAllWithOthers,  // "ALL" together with identifiers: refused
  kEvery,          // "ALL" alone, or every identifier: the whole record
  kSome,           // some of the identifiers, not all
};

struct MarkedIdentifiers {
  MarkChoice choice = MarkChoice::kNone;
  std::vector<std::string> identifiers;  // kSome: the marked ones; kEvery: all; in list order
};

// Reads the marks of ENTRIES, whose first entry is "ALL" and whose others are identifiers.
MarkedIdentifiers read_marks(std::span<ui::ListEntry* const> entries);

// Shows the current list (the identifiers with "ALL" in front) on the edit screen, below the header
// rows of the selection's identifiers and beside the explaining LINES, which stand from row 8 at
// column 4, each cut or padded to 42 characters. The list's caption is the label of the current
// identifier's kind: the secondary label while selection.secondary_id is not empty. The user marks
// entries with F5 and Shift F5 and ends with Enter; "ALL" together with other marks is refused
// with message 0x44 and the marks are cleared. Returns the choice, or none after Escape.
std::optional<MarkedIdentifiers> choose_marked_identifiers(std::span<const std::string> lines);

}  // namespace vantor
