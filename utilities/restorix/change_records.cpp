/*
 * Reads the change date of a cure or information, and stamps a date and the local flag on the
 * change records (PIC or PII) of an identifier. Marking looks for existing records first and
 * appends new ones only when there are none, taking the other half of the pair from PRDID when the
 * group has two identifier types. Seeks follow the tag selected last, so the tags must be chosen
 * before the helpers run. Failures while marking are gathered in a flag and returned as kUnclean,
 * while other engine errors go to error_exit_check.
 */
#include "utilities/restorix/change_records.h"

#include "database/console_progress.h"
#include "database/field_access.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "database/tag_table.h"

namespace restorix {
namespace {

using engine::ResultCode;

// Counts from 1: the date is the fourth field of both tables, so one number serves cures and
// informations.
constexpr int kChangeDateField = 4;  // CUR, INF: CHANGE_DAT
constexpr std::string_view kLocalFlag = "Y";

// Opens a table with its index file, each followed by the exit check.
db::TaggedTable open_with_index(engine::EngineContext& ctx, const std::string& name) {
  engine::Table* table = engine::table_open(ctx, name);
  engine::error_exit_check(ctx);
  engine::Index* index = engine::index_open(*table, "");
  engine::error_exit_check(ctx);
  return {table, index};
}

// Makes the tag the table's current order, which later seeks and skips follow. The tag's name is
// composed like a table name, from code, group and language.
void select_tag(engine::EngineContext& ctx, engine::Table& table, std::string_view code,
                std::string_view bg, std::string_view lang) {
  engine::Tag* tag = engine::tag_find(table, db::table_name(code, bg, lang));
  engine::error_exit_check(ctx);
  static_cast<void>(engine::tag_select(table, tag));
}

// Strictly later, compared as day numbers; an equal date leaves the stored one alone.
bool later(std::string_view date, std::string_view stored) {
  return engine::date_to_day_number(date) > engine::date_to_day_number(stored);
}

// One side (primary or secondary) of a change record: its identifier, date and local flag.
struct ChangeSide {
  std::string_view identifier_field;
  std::string_view date_field;
  std::string_view local_field;
};
constexpr ChangeSide kPrimarySide{db::kPrimaryIdField, db::kPrimaryDateField,
                                  db::kPrimaryLocalField};
constexpr ChangeSide kSecondarySide{db::kSecondaryIdField, db::kSecondaryDateField,
                                    db::kSecondaryLocalField};

// Brings the current change record's side up to DATE and sets its local flag.
bool mark_record(engine::EngineContext& ctx, engine::Table& changes, const ChangeSide& side,
                 std::string_view date) {
  // The date only moves forward: a stored 20241015 stays when DATE is 20240301 and is replaced
  // when it is 20241101. The flag is set in either case.
  engine::Field& date_field = db::checked_field(ctx, changes, side.date_field);
  bool clean = true;
  if (later(date, engine::field_get_string(date_field))) {
    clean = !engine::is_error(engine::field_assign_string(date_field, date));
  }
  // The flag assignment stands before "&& clean", so it runs even when the date could not be
  // stored.
  return !engine::is_error(engine::field_assign_string(
             db::checked_field(ctx, changes, side.local_field), kLocalFlag)) &&
         clean;
}

// Appends a change record for the pair PRIMARY / SECONDARY, dated and flagged on SIDE (both dates
// for a primary identifier with two identifier types).
struct NewChangeRecord {
  std::string_view primary;
  std::string_view secondary;  // empty: left blank
  bool primary_date;
  bool secondary_date;
  const ChangeSide& flagged;
};

bool append_record(engine::EngineContext& ctx, engine::Table& changes,
                   const NewChangeRecord& record, std::string_view date) {
  // Blanking comes first so that fields not assigned below, such as the class letters or an absent
  // secondary, stay blank in the new record.
  bool clean = !engine::is_error(engine::record_blank(changes));
  auto assign = [&](std::string_view name, std::string_view text) {
    // The assignment is the left operand, so a field that fails does not keep the later ones from
    // being filled.
    clean = !engine::is_error(
                engine::field_assign_string(db::checked_field(ctx, changes, name), text)) &&
            clean;
  };
  assign(db::kPrimaryIdField, record.primary);
  if (!record.secondary.empty()) assign(db::kSecondaryIdField, record.secondary);
  if (record.primary_date) assign(db::kPrimaryDateField, date);
  if (record.secondary_date) assign(db::kSecondaryDateField, date);
  assign(record.flagged.local_field, kLocalFlag);
  return !engine::is_error(engine::record_append(changes)) && clean;
}

// Marks every change record of a primary identifier, or adds one per PRDID pair when it has none.
bool mark_primary(engine::EngineContext& ctx, engine::Table& changes, engine::Table& pairs,
                  std::string_view identifier, std::string_view date) {
  bool clean = true;
  bool marked = false;
  // A primary with several secondaries has several records, which lie together in the primary
  // tag's order. The seek finds the first, and the walk ends at the first other identifier or when
  // the skip no longer succeeds.
  ResultCode result = engine::table_seek(changes, identifier);
  while (result == ResultCode::kSuccess &&
         db::field_text(ctx, changes, db::kPrimaryIdField) == identifier) {
    clean = mark_record(ctx, changes, kPrimarySide, date) && clean;
    marked = true;
    result = engine::table_skip(changes, 1);
  }
  if (marked) return clean;
  clean = !engine::is_error(engine::record_append_start(changes, 0)) && clean;
  // With the pairs (P1, S1) and (P1, S2), P1 gets two new records. Both dates are filled in each,
  // but only the primary's local flag.
  result = engine::table_seek(pairs, identifier);
  while (result == ResultCode::kSuccess &&
         db::field_text(ctx, pairs, db::kPrimaryIdField) == identifier) {
    // A copy that outlives the append_record call, which receives only a view of it.
    const std::string secondary = db::field_text(ctx, pairs, db::kSecondaryIdField);
    clean = append_record(ctx, changes, {identifier, secondary, true, true, kPrimarySide}, date) &&
            clean;
    result = engine::table_skip(pairs, 1);
  }
  return clean;
}

// Marks the one change record of a secondary identifier, or adds one carrying its primary.
bool mark_secondary(engine::EngineContext& ctx, engine::Table& changes, engine::Table& pairs,
                    std::string_view identifier, std::string_view date) {
  if (engine::table_seek(changes, identifier) == ResultCode::kSuccess) {
    return mark_record(ctx, changes, kSecondarySide, date);
  }
  // Relies on the caller having just found IDENTIFIER in PAIRS under the secondary tag: the
  // primary is read from that current record, so PAIRS must not be moved in between. The new
  // record dates and flags the secondary side only.
  const std::string primary = db::field_text(ctx, pairs, db::kPrimaryIdField);
  const bool started = !engine::is_error(engine::record_append_start(changes, 0));
  return append_record(ctx, changes, {primary, identifier, false, true, kSecondarySide}, date) &&
         started;
}

struct ChangeTags {
  std::string_view primary;
  std::string_view secondary;
};

}  // namespace

std::optional<std::string> find_change_date(const RestoreRun& run, RecordFamily family,
                                            std::string_view bg, std::string_view number) {
  const bool cure = family == RecordFamily::kCure;
  const db::TaggedTable records =
      db::open_table_tagged(run.ctx, cure ? db::kCur.code : db::kInf.code,
                            cure ? db::kCurNumberTag : db::kInfNumberTag, bg, run.lang);
  if (engine::table_seek(*records.table, number) != ResultCode::kSuccess) {
    // Separates the two reasons for an unsuccessful seek: an engine error is handled here, and
    // only a number that is really absent gets the message and the empty result.
    engine::error_exit_check(run.ctx);  // a failed seek is the engine's to report
    db::console_message(cure ? "Cure_id %s not found!\n" : "Info_id %s not found!\n",
                std::string(number).c_str());
    return std::nullopt;
  }
  // The date is copied into a string before the table that holds the record is closed.
  std::string date = db::field_text(run.ctx, *records.table, kChangeDateField);
  static_cast<void>(engine::index_close(records.index));  // a failure latches; checked below
  static_cast<void>(engine::table_close(records.table));
  engine::error_exit_check(run.ctx);
  return date;
}

MarkResult mark_identifier_changed(const RestoreRun& run, RecordFamily family, std::string_view bg,
                                   int id_type_count, std::string_view identifier,
                                   std::string_view date) {
  engine::EngineContext& ctx = run.ctx;
  const bool cure = family == RecordFamily::kCure;
  const ChangeTags tags = cure ? ChangeTags{db::kPicPrimaryTag, db::kPicSecondaryTag}
                               : ChangeTags{db::kPiiPrimaryTag, db::kPiiSecondaryTag};
  const db::TaggedTable changes =
      open_with_index(ctx, db::table_name(cure ? db::kPic : db::kPii, bg, run.lang));
  engine::Table& change_table = *changes.table;
  bool clean = true;

  // With one identifier type there is no secondary to look up, so PRDID is not opened and a new
  // record carries only the primary, its date and its flag.
  if (id_type_count == 1) {
    select_tag(ctx, change_table, tags.primary, bg, run.lang);
    if (engine::table_seek(change_table, identifier) == ResultCode::kSuccess) {
      clean = mark_record(ctx, change_table, kPrimarySide, date);
    } else {
      clean = !engine::is_error(engine::record_append_start(change_table, 0));
      clean = append_record(ctx, change_table, {identifier, "", true, false, kPrimarySide}, date) &&
              clean;
    }
  } else {
    const db::TaggedTable pairs = open_with_index(ctx, db::table_name(db::kPrdid, bg, ""));
    select_tag(ctx, change_table, tags.primary, bg, run.lang);
    select_tag(ctx, *pairs.table, db::kPrdidPrimaryTag, bg, "");
    bool listed = true;
    // The identifier does not say which type it is. It is tried as a primary first, and as a
    // secondary only when PRDID has no such primary.
    if (engine::table_seek(*pairs.table, identifier) == ResultCode::kSuccess) {
      clean = mark_primary(ctx, change_table, *pairs.table, identifier, date);
    } else {
      // Both tables change to their secondary tag together, because mark_secondary seeks in the
      // change table by the same identifier that was found in PRDID.
      select_tag(ctx, change_table, tags.secondary, bg, run.lang);
      select_tag(ctx, *pairs.table, db::kPrdidSecondaryTag, bg, "");
      listed = engine::table_seek(*pairs.table, identifier) == ResultCode::kSuccess;
      if (listed) clean = mark_secondary(ctx, change_table, *pairs.table, identifier, date);
    }
    static_cast<void>(engine::index_close(pairs.index));  // a failure latches
    static_cast<void>(engine::table_close(pairs.table));
    // An identifier found in neither column stops here, before any change record has been written.
    if (!listed) {
      engine::error_exit_check(ctx);  // a failed seek is the engine's to report
      db::console_message("Product_id %s at BG %s not listed within PRDID file!\n",
                  std::string(identifier).c_str(), std::string(bg).c_str());
      return MarkResult::kStopped;
    }
  }
  // The index is rebuilt while it and its table are still open, after the last mark. Each call
  // stands before "&& clean", so an earlier failure does not skip the rebuild or the two closes
  // and only turns the result into kUnclean.
  clean = !engine::is_error(engine::index_rebuild(*changes.index)) && clean;
  clean = !engine::is_error(engine::index_close(changes.index)) && clean;
  clean = !engine::is_error(engine::table_close(changes.table)) && clean;
  return clean ? MarkResult::kMarked : MarkResult::kUnclean;
}

}  // namespace restorix
