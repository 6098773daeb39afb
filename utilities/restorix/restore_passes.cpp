#include "utilities/restorix/restore_passes.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "database/field_access.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "platform/dos/local_flag.h"

namespace restorix {
namespace {

using engine::ResultCode;

// What one local record's restore came to.
struct RecordResult {
  bool clean = true;
  std::optional<int> stop;
};

using RestoreRecord = std::function<RecordResult(engine::Table& local, engine::Table& main)>;

// The key of the current record: the listed fields as stored, joined. Local and main tables share
// their field lists, so the same fields give the key of either.
std::string key_of(engine::EngineContext& ctx, engine::Table& table, std::span<const int> fields) {
  std::string key;
  for (int field : fields) key += db::field_text(ctx, table, field);
  return key;
}

bool holds_key(engine::Table& main, std::string_view key) {
  return engine::table_seek(main, key) == ResultCode::kSuccess;
}

// How many records of the main table carry the key (on the selected tag of those fields).
int count_key(engine::EngineContext& ctx, engine::Table& main, const std::string& key,
              std::span<const int> fields) {
  int count = 0;
  for (ResultCode result = engine::table_seek(main, key);
       result == ResultCode::kSuccess && key_of(ctx, main, fields) == key;
       result = engine::table_skip(main, 1)) {
    ++count;
  }
  return count;
}

// Decides, for the passes that keep repeated keys, whether a local record is still missing: the
// n-th local record of a key is appended only while the main table holds fewer than n of them.
class RepeatedKeys {
 public:
  bool missing(engine::EngineContext& ctx, engine::Table& main, const std::string& key,
               std::span<const int> fields) {
    return ++seen_[key] > count_key(ctx, main, key, fields);
  }

 private:
  std::map<std::string, int> seen_;
};

// A main field that takes the local field of the same number.
struct FieldCopy {
  int field;
  bool memo = false;
};

// A main field that takes a text of the pass's own.
struct FieldText {
  int field;
  std::string_view text;
};

// Appends to MAIN a blank record whose listed fields take the local record's texts and EXTRA.
bool append_copy(engine::EngineContext& ctx, engine::Table& local, engine::Table& main,
                 std::span<const FieldCopy> copies, std::optional<FieldText> extra = {}) {
  bool clean = !engine::is_error(engine::record_blank(main));
  for (const FieldCopy& copy : copies) {
    engine::Field& from = db::checked_field(ctx, local, copy.field);
    engine::Field& to = db::checked_field(ctx, main, copy.field);
    const ResultCode assigned =
        copy.memo ? engine::field_assign_memo(to, std::string(engine::field_get_memo(from)))
                  : engine::field_assign_string(to, std::string(engine::field_get_string(from)));
    clean = !engine::is_error(assigned) && clean;
  }
  if (extra) {
    clean = !engine::is_error(engine::field_assign_string(
                db::checked_field(ctx, main, extra->field), extra->text)) &&
            clean;
  }
  return !engine::is_error(engine::record_append(main)) && clean;
}

// The frame of every pass: the local table in record order, each record handed to RESTORE_RECORD
// with the main table open on TAG_CODE; an empty local table leaves the main table closed.
PassResult restore_pass(const RestoreRun& run, const db::TableFamily& local_family,
                        const db::TableFamily& main_family, std::string_view bg,
                        std::string_view tag_code, const RestoreRecord& restore_record) {
  engine::EngineContext& ctx = run.ctx;
  ctx.read_only_open = false;
  engine::Table* local = engine::table_open(ctx, db::table_name(local_family, bg, ""));
  engine::error_exit_check(ctx);
  if (engine::record_count(*local) == 0) {
    const bool closed = !engine::is_error(engine::table_close(local));
    ctx.read_only_open = true;
    return {closed, std::nullopt};
  }
  engine::Table* main = engine::table_open(ctx, db::table_name(main_family, bg, run.lang));
  engine::error_exit_check(ctx);
  engine::Index* index = engine::index_open(*main, "");
  engine::error_exit_check(ctx);
  // Tag names take the same parts as the name of their table.
  engine::Tag* tag =
      engine::tag_find(*main, db::scoped_name(tag_code, main_family.scope, bg, run.lang));
  engine::error_exit_check(ctx);
  static_cast<void>(engine::tag_select(*main, tag));
  bool clean = !engine::is_error(engine::record_append_start(*main, 0));

  for (ResultCode moved = engine::table_top(*local); moved == ResultCode::kSuccess;
       moved = engine::table_skip(*local, 1)) {
    const RecordResult record = restore_record(*local, *main);
    if (record.stop) return {false, record.stop};
    clean = record.clean && clean;
  }
  clean = !engine::is_error(engine::index_rebuild(*index)) && clean;
  clean = engine::table_close_all(ctx) == 0 && clean;
  ctx.read_only_open = true;
  return {clean, std::nullopt};
}

// Field positions of the tables the passes read and write.
constexpr int kFirstField = 1;
constexpr int kSymptomNumberField = 1;    // SYM: SYMPTOM_ID
constexpr int kSymptomCategoryField = 2;  // SYM: CAT_ID
constexpr int kScdSymptomField = 3;       // SCD: SYMPTOM_ID
constexpr int kScdCureField = 4;          // SCD: CURE_ID
constexpr int kIndInfoField = 2;          // IND: INFO_ID

// The cure and information copies: number, memo text, change date and export mark; field 3
// stays blank.
constexpr FieldCopy kRecordCopies[] = {{1}, {2, true}, {4}, {5}};
constexpr int kRecordKey[] = {1};

PassResult restore_records(const RestoreRun& run, std::string_view bg,
                           const db::TableFamily& local_family, const db::TableFamily& main_family,
                           std::string_view tag_code, std::span<const FieldCopy> copies) {
  RepeatedKeys keys;
  return restore_pass(
      run, local_family, main_family, bg, tag_code, [&](engine::Table& local, engine::Table& main) {
        const std::string key = key_of(run.ctx, local, kRecordKey);
        if (!keys.missing(run.ctx, main, key, kRecordKey)) return RecordResult{};
        return RecordResult{append_copy(run.ctx, local, main, copies), std::nullopt};
      });
}

// The symptom number a link or symptom record is restored with.
std::string restored_symptom(const RestoreRun& run, engine::Table& local, int field) {
  engine::Field& symptom = db::checked_field(run.ctx, local, field);
  std::string stored(engine::field_get_string(symptom));
  if (run.local_flag_state != dos::kLocalFlagAbsent) return stored;
  return renumbered_symptom(stored, static_cast<std::size_t>(engine::field_info(symptom).length));
}

RecordResult mark_result(MarkResult marked) {
  if (marked == MarkResult::kStopped) return {false, kMessageStatus};
  return {marked == MarkResult::kMarked, std::nullopt};
}

// One link pass: the linked record must be restored already (its change date is taken from it);
// the link is appended when missing, and its identifier's change record is kept current in any
// case.
struct LinkPass {
  const db::TableFamily& local_family;
  const db::TableFamily& main_family;
  std::string_view tag_code;
  RecordFamily records;
  int number_field;
};

PassResult restore_links(const RestoreRun& run, std::string_view bg, int id_type_count,
                         const LinkPass& pass) {
  RepeatedKeys keys;
  const int key_fields[] = {kFirstField, pass.number_field};
  return restore_pass(
      run, pass.local_family, pass.main_family, bg, pass.tag_code,
      [&](engine::Table& local, engine::Table& main) {
        const bool cure = pass.records == RecordFamily::kCure;
        const std::string symptom = cure ? restored_symptom(run, local, kScdSymptomField) : "";
        const std::string identifier = db::field_text(run.ctx, local, kFirstField);
        const std::string number = db::field_text(run.ctx, local, pass.number_field);
        const std::optional<std::string> date = find_change_date(run, pass.records, bg, number);
        if (!date) return RecordResult{false, kMessageStatus};
        RecordResult result;
        if (keys.missing(run.ctx, main, key_of(run.ctx, local, key_fields), key_fields)) {
          if (cure) {
            constexpr FieldCopy kLinkCopies[] = {{1}, {2}, {4}};
            result.clean = append_copy(run.ctx, local, main, kLinkCopies,
                                       FieldText{kScdSymptomField, symptom});
          } else {
            constexpr FieldCopy kLinkCopies[] = {{1}, {2}};
            result.clean = append_copy(run.ctx, local, main, kLinkCopies);
          }
        }
        const RecordResult marked = mark_result(
            mark_identifier_changed(run, pass.records, bg, id_type_count, identifier, *date));
        return RecordResult{result.clean && marked.clean, marked.stop};
      });
}

}  // namespace

std::string renumbered_symptom(std::string_view symptom_id, std::size_t width) {
  std::size_t at = 0;
  while (at < symptom_id.size() && symptom_id[at] == ' ') ++at;
  long value = 0;
  bool digits = false;
  for (; at < symptom_id.size() && std::isdigit(static_cast<unsigned char>(symptom_id[at])); ++at) {
    digits = true;
    if (value < 100000) value = value * 10 + (symptom_id[at] - '0');
  }
  // The number is read as a 16-bit value, as the older numbering stored it.
  const auto number = static_cast<int16_t>(value);
  if (!digits || number < db::kFirstOldLocalSymptom) return std::string(symptom_id);
  std::string moved = std::to_string(number + db::kOldSymptomShift);
  if (moved.size() > width) return std::string(symptom_id);
  return moved;
}

PassResult restore_product_identifiers(const RestoreRun& run, std::string_view bg,
                                       int id_type_count) {
  static constexpr FieldCopy kIdentifierCopies[] = {{1}, {2}};
  static constexpr int kPairKey[] = {1, 2};
  const bool one_type = id_type_count == 1;
  const std::span<const int> key_fields = std::span(kPairKey).first(one_type ? 1 : 2);
  const std::span<const FieldCopy> copies = std::span(kIdentifierCopies).first(one_type ? 1 : 2);
  return restore_pass(
      run, db::kLprd, db::kPrdid, bg, one_type ? db::kPrdidPrimaryTag : db::kPrdidPairTag,
      [&](engine::Table& local, engine::Table& main) {
        if (holds_key(main, key_of(run.ctx, local, key_fields))) return RecordResult{};
        return RecordResult{append_copy(run.ctx, local, main, copies), std::nullopt};
      });
}

PassResult restore_symptoms(const RestoreRun& run, std::string_view bg) {
  return restore_pass(
      run, db::kLsym, db::kSym, bg, db::kSymSymptomTag,
      [&](engine::Table& local, engine::Table& main) {
        const std::string category = db::field_text(run.ctx, local, kSymptomCategoryField);
        const std::string stored = db::field_text(run.ctx, local, kSymptomNumberField);
        const std::string symptom = restored_symptom(run, local, kSymptomNumberField);
        // A symptom restored by an earlier run carries its new number already.
        std::string restored_key = category + symptom;
        restored_key.resize(category.size() + stored.size(), ' ');
        const std::string stored_key = category + stored;
        if (holds_key(main, stored_key) ||
            (restored_key != stored_key && holds_key(main, restored_key))) {
          return RecordResult{};
        }
        static constexpr FieldCopy kSymptomCopies[] = {{2}, {3}};
        return RecordResult{append_copy(run.ctx, local, main, kSymptomCopies,
                                        FieldText{kSymptomNumberField, symptom}),
                            std::nullopt};
      });
}

PassResult restore_cures(const RestoreRun& run, std::string_view bg) {
  return restore_records(run, bg, db::kLcur, db::kCur, db::kCurNumberTag, kRecordCopies);
}

PassResult restore_restrictions(const RestoreRun& run, std::string_view bg) {
  static constexpr FieldCopy kRestrictionCopies[] = {{1}, {2}};
  return restore_records(run, bg, db::kLrst, db::kRst, db::kRstCureTag, kRestrictionCopies);
}

PassResult restore_symptom_cure_links(const RestoreRun& run, std::string_view bg,
                                      int id_type_count) {
  return restore_links(
      run, bg, id_type_count,
      {db::kLscd, db::kScd, db::kScdProductCureTag, RecordFamily::kCure, kScdCureField});
}

PassResult restore_infos(const RestoreRun& run, std::string_view bg) {
  return restore_records(run, bg, db::kLinf, db::kInf, db::kInfNumberTag, kRecordCopies);
}

PassResult restore_info_links(const RestoreRun& run, std::string_view bg, int id_type_count) {
  return restore_links(
      run, bg, id_type_count,
      {db::kLind, db::kInd, db::kIndProductInfoTag, RecordFamily::kInformation, kIndInfoField});
}

}  // namespace restorix
