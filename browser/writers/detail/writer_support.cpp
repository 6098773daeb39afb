/*
 * Holds what the writers share: the session that brackets their writes, the search keys and the
 * small steps on single fields. The outermost session takes the lock, opens the tables for writing
 * and finishes a change left over from a cut-off run before the writer's own writes begin;
 * sessions nested in it do none of this. The key helpers bring each part to its fixed width, since
 * a seek compares whole keys.
 */
#include "browser/writers/detail/writer_support.h"

#include "browser/row_text.h"
#include "browser/writers/detail/pending_change.h"
#include "database/layout.h"
#include "database/tag_table.h"

namespace vantor::detail {

// One count for the whole program, so that a writer called by another writer can tell that a
// session is already open.
int WriteSession::Nesting::open_ = 0;

WriteSession::WriteSession(const WriterContext& w, Refusal refusal) : w_(w) {
  if (!nesting_.outermost()) return;
  lock_ = db::WriterLock::take();
  // Told even when the lock is then refused, because the destructor reports the finish in both
  // cases and the two calls must pair up.
  w_.reporter.write_started();
  if (lock_.refused()) {
    // On each refused path read_only_open stays on, so the caller has to check for the refusal
    // before it writes.
    if (refusal == Refusal::kUnreported) return;
    if (lock_.message() == db::kWriterLockRefused) {
      w_.reporter.library_message(kDatabaseLockedMessage);
    } else {
      w_.reporter.missing_record(lock_.message());  // the lock could not be taken at all
    }
    return;
  }
  // Has to come before the next step, whose writes need the tables open for writing. That step may
  // open sessions of its own, which are nested and so do not start it again.
  w_.ctx.read_only_open = false;
  finish_pending_change(w_);
}

// The lock is a member and outlives this body, so the tables are back to read-only before it is
// let go.
WriteSession::~WriteSession() {
  if (!nesting_.outermost()) return;
  w_.ctx.read_only_open = true;
  w_.reporter.write_finished();
}

// P1 with S7 gives S7 as secondary; P1 with an empty secondary gives P1 as primary. With neither,
// the key is that of an empty identifier.
ChosenIdentifier choose_identifier(OptionalIdentifier primary, OptionalIdentifier secondary) {
  if (secondary && !secondary->empty()) return {identifier_key(*secondary), true};
  return {identifier_key(primary.value_or("")), false};
}

std::string symptom_key(std::string_view category, std::string_view symptom) {
  return left_in(category, db::kCatIdWidth) + left_in(symptom, db::kSymptomIdWidth);
}

// P1 and 000555 give P1 filled with blanks to the stored width, then 000555.
std::string link_key(std::string_view identifier, std::string_view number) {
  return identifier_key(identifier) + right_in(number, db::kRecordNumberWidth);
}

// Any result other than success counts as not found, an error included.
bool found(engine::Table& table, std::string_view key) {
  return engine::table_seek(table, key) == engine::ResultCode::kSuccess;
}

// Returns a copy of its own, which stays valid when the table moves to another row.
std::string stored_text(OpenTable& table, std::string_view field) {
  return std::string(engine::field_get_string(table.field(field)));
}

void assign(OpenTable& table, std::string_view field, std::string_view text) {
  static_cast<void>(engine::field_assign_string(table.field(field), text));
}

// The lists are filled by position, so both must follow the member order of KindTables. They are
// static, so the reference stays valid.
const KindTables& kind_tables(RecordKind kind) {
  static constexpr KindTables kCures{db::kScd.code,         db::kCur.code,
                                     db::kPic.code,         db::kScdCureTag,
                                     db::kScdProductCureTag, db::kCurNumberTag,
                                     db::kPicPrimaryTag,    db::kPicPrimaryUniqueTag,
                                     db::kPicSecondaryTag,  db::kCureIdField,
                                     "Cure_id"};
  static constexpr KindTables kInfos{db::kInd.code,          db::kInf.code,
                                     db::kPii.code,          db::kIndInfoTag,
                                     db::kIndProductInfoTag, db::kInfNumberTag,
                                     db::kPiiPrimaryTag,     db::kPiiPrimaryUniqueTag,
                                     db::kPiiSecondaryTag,   db::kInfoIdField,
                                     "Info_id"};
  return kind == RecordKind::kCure ? kCures : kInfos;
}

// Adds no line break; a caller that wants one appends it.
std::string not_found_text(std::string_view label, std::string_view number,
                           std::string_view table, std::string_view bg, std::string_view lang) {
  std::string text(label);
  text.append(" ").append(number).append(" not found in ").append(table).append(bg).append(lang);
  return text;
}

// The date is always set, but the letter only where the status is empty or none. A record already
// marked "A" keeps its mark, and false tells the caller so.
bool stamp_record(OpenTable& records, std::string_view today, char letter) {
  static_cast<void>(engine::field_assign_string(records.field(db::kChangeDateField), today));
  engine::Field& status = records.field(db::kExportStatusField);
  const std::string_view stored = engine::field_get_string(status);
  if (!stored.empty() && stored.front() != db::kExportNone) return false;
  static_cast<void>(engine::field_assign_string(status, std::string_view(&letter, 1)));
  return true;
}

}  // namespace vantor::detail
