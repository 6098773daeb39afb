// A change made of several writers' writes that no reader may meet half made: a new text for some
// of a record's identifiers, and a symptom merge. What the change is goes into PENDING.CHG in the
// database directory before its first write (whole or not at all) and is removed after its last,
// so that a run cut off in between leaves the change written down: the next write session of any
// writer, and Vantor's start, take it to its end from there before they write anything else.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "browser/selection.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/writer_context.h"

namespace vantor::detail {

inline constexpr char kPendingChangeFile[] = "PENDING.CHG";

// The identifiers of the record NUMBER of KIND get the new local record NEW_NUMBER, which holds
// TEXT: each is linked to it (cures under CATEGORY and SYMPTOM) and loses its link to NUMBER.
struct TextForIdentifiers {
  RecordKind kind = RecordKind::kCure;
  std::string number;
  std::string new_number;
  std::string text;
  std::string category;
  std::string symptom;
  std::vector<ChosenIdentifier> identifiers;
};

// The links of the symptom GOING (category CATEGORY) move to TARGET, and GOING leaves SYM.
struct SymptomMerge {
  std::string category;
  std::string going;
  std::string target;
};

struct PendingChange {
  std::string bg;
  std::string lang;
  std::string today;      // the date its writes stamp, as the run that began it had it
  int id_type_count = 1;  // of the group
  std::variant<TextForIdentifiers, SymptomMerge> change;
};

// The whole of a change of several writes: writes it down, makes its writes (its kind's finishing
// step below) and removes its record. Reported, and nothing written, when it cannot be written
// down.
void make_pending_change(const WriterContext& w, const PendingChange& change);

// Writes CHANGE down; the file must not be there yet. False, reported through W ("Cannot write
// PENDING.CHG: " and the system's reason), when it could not be written; nothing is left then.
bool write_pending_change(const WriterContext& w, const PendingChange& change);

// Removes the record of the change once its last write is done; reported through W when it
// could not be removed.
void remove_pending_change(const WriterContext& w);

// Whether a cut-off run left a change written down, or the work file of one that was never
// complete.
bool pending_change_left();

// The change written down; nullopt when there is none or the file is not one this program wrote.
std::optional<PendingChange> read_pending_change();

// For the outermost write session: takes a change that a cut-off run left to its end, with the
// date and identifier types it was begun with, then removes its record (and a work file left
// incomplete). Reports of what it does not find (the cut-off run had done that part) are not
// shown. A file that holds no change is removed with a message.
void finish_pending_change(const WriterContext& w);

// The last writes of each change, from the state any cut-off point leaves: what is done already
// is not done twice. Defined beside the writer that makes the change; W's selection has the
// change's date and identifier types.
void finish_text_for_identifiers(const WriterContext& w, const PendingChange& pending,
                                 const TextForIdentifiers& change);
void finish_symptom_merge(const WriterContext& w, const PendingChange& pending,
                          const SymptomMerge& change);

}  // namespace vantor::detail
