// The record buffer of a table: new records, appends, deletion marks and field values.
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/engine/detail/ascii_case.h"
#include "platform/engine/detail/coding.h"
#include "platform/engine/detail/table.h"

namespace engine {

namespace {

// The block number a memo field holds: 0 for blanks or 0 (no memo), nullopt for a field that
// holds no number at all.
std::optional<uint32_t> memo_block(std::string_view field) {
  const auto begin = field.find_first_not_of(' ');
  if (begin == std::string_view::npos) return 0;
  const auto end = field.find_last_not_of(' ') + 1;
  uint32_t block = 0;
  const char* first = field.data() + begin;
  const char* last = field.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, block);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return block;
}

}  // namespace

Field* Table::field_named(std::string_view name) {
  for (Field& field : fields_) {
    if (detail::equal_ignoring_case(field.info().name, name)) return &field;
  }
  return nullptr;
}

ResultCode Table::check_change(bool needs_record) {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (read_only_) return fail(ResultCode::kReadOnly);
  const bool on_record = position_ == Position::kRecord || (!needs_record && position_ == Position::kNew);
  return on_record ? ResultCode::kSuccess : fail(ResultCode::kNoRecord);
}

void Table::mark_changed() {
  if (position_ == Position::kRecord && !changed_) {
    original_.assign(current_);
    changed_ = true;
  }
  make_editable();
}

void Table::make_editable() {
  if (current_.data() != record_.data()) {
    std::copy(current_.begin(), current_.end(), record_.begin());
    current_ = record_;
  }
}

ResultCode Table::blank() {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  bof_ = false;
  position_ = Position::kNew;
  recno_ = 0;
  std::copy(blank_record_.begin(), blank_record_.end(), record_.begin());
  current_ = record_;
  changed_ = false;
  forget_memo_assignments();
  return ResultCode::kSuccess;
}

ResultCode Table::mark_deleted() {
  if (ResultCode rc = check_change(true); is_error(rc)) return rc;
  mark_changed();
  record_[0] = detail::kDeletedFlag;
  return ResultCode::kSuccess;
}

ResultCode Table::append_start(int memo_mode) {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (read_only_) return fail(ResultCode::kReadOnly);
  // Only the mode that leaves memo texts behind is known: a copied memo block number would
  // share one text between two records.
  if (memo_mode != 0) return fail(ResultCode::kBadArgument);
  return flush();
}

ResultCode Table::append() {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (read_only_) return fail(ResultCode::kReadOnly);
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  if (header_.record_count == UINT32_MAX) return fail(ResultCode::kWritingFile);
  make_editable();
  // A record copied from another one leaves its memo behind: only texts stored for this record
  // are kept.
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].info().type == 'M' && !memo_assigned_[i]) {
      std::fill_n(record_.begin() + fields_[i].offset(), fields_[i].info().length, ' ');
    }
  }
  if (ResultCode rc = begin_index_change(); is_error(rc)) return rc;
  const uint32_t recno = header_.record_count + 1;
  appended_.assign(record_);
  appended_.push_back(static_cast<char>(detail::kFileEnd));
  const auto* out = reinterpret_cast<const unsigned char*>(appended_.data());
  // The record goes to disk before the count that makes it part of the table. A write that
  // fails halfway is taken back, so the file keeps its old end.
  const uint64_t old_size = file_.size();
  if (is_error(file_.write_at(record_offset(recno), {out, appended_.size()}))) {
    static_cast<void>(file_.truncate(old_size));
    if (old_size >= record_offset(recno) + 1) {
      const unsigned char end = detail::kFileEnd;
      static_cast<void>(file_.write_at(record_offset(recno), {&end, 1}));
    }
    return fail(ResultCode::kWritingFile);
  }
  header_.record_count = recno;
  std::array<unsigned char, detail::DbfHeader::encoded_size> raw{};
  header_.encode_to(raw);
  // The count changes in place, through the shared mapping of the file: no write call.
  const detail::SharedMapping::Piece count{0, std::span<const unsigned char>(raw.data(), 8)};
  if (const ResultCode rc = file_.write_mapped({&count, 1}, ResultCode::kCorruptTable);
      is_error(rc)) {
    header_.record_count = recno - 1;
    return fail(rc);
  }
  header_changed_ = true;
  position_ = Position::kRecord;
  recno_ = recno;
  changed_ = false;
  bof_ = false;
  return for_each_index([&](Index& index) { return index.insert_record(recno, record_); });
}

ResultCode Table::assign(Field& field, std::string_view text) {
  if (ResultCode rc = check_change(false); is_error(rc)) return rc;
  if (field.info().type == 'M') return fail(ResultCode::kBadArgument);
  mark_changed();
  const std::size_t width = static_cast<std::size_t>(field.info().length);
  const std::size_t kept = std::min(width, text.size());
  auto at = record_.begin() + field.offset();
  std::copy_n(text.begin(), kept, at);
  std::fill(at + static_cast<std::ptrdiff_t>(kept), at + static_cast<std::ptrdiff_t>(width), ' ');
  return ResultCode::kSuccess;
}

ResultCode Table::assign_memo(Field& field, std::string_view text) {
  if (field.info().type != 'M') return assign(field, text);
  if (ResultCode rc = check_change(false); is_error(rc)) return rc;
  const auto index = static_cast<std::size_t>(&field - fields_.data());
  // A new record's field may still hold the block of the record it was copied from: that text
  // is not this record's to overwrite.
  const bool owns_text = position_ == Position::kRecord || memo_assigned_[index];
  const uint32_t old_block = owns_text ? memo_block(field_text(field)).value_or(0) : 0;
  uint32_t block = 0;
  const ResultCode rc = memo_->write(text, old_block, block, [this](uint64_t first, bool& used) {
    return memo_used_from(first, used);
  });
  if (is_error(rc)) return latch(rc, memo_->path());
  mark_changed();
  memo_assigned_[index] = true;
  any_memo_assigned_ = true;
  // The block number right-aligned in the field; blanks for no memo.
  const std::size_t width = static_cast<std::size_t>(field.info().length);
  std::string pointer(width, ' ');
  const std::string digits = block != 0 ? std::to_string(block) : std::string();
  if (digits.size() > width) return fail(ResultCode::kCorruptMemo);
  pointer.replace(width - digits.size(), digits.size(), digits);
  std::copy(pointer.begin(), pointer.end(), record_.begin() + field.offset());
  return ResultCode::kSuccess;
}

ResultCode Table::memo_used_from(uint64_t first_block, bool& used) {
  used = false;
  const ResultCode walked = scan_records([&](uint32_t, std::string_view record) {
    for (const Field& field : fields_) {
      if (field.info().type != 'M') continue;
      const std::optional<uint32_t> block =
          memo_block(record.substr(field.offset(), static_cast<std::size_t>(field.info().length)));
      // A field that names no number names no block either.
      if (block && *block >= first_block) {
        used = true;
        return ResultCode::kEof;  // stops the walk
      }
    }
    return ResultCode::kSuccess;
  });
  return walked == ResultCode::kEof ? ResultCode::kSuccess : walked;
}

std::string_view Table::memo(Field& field) {
  std::string& buffer = field.memo_buffer();
  if (field.info().type != 'M') {
    buffer.assign(field_text(field));
    return buffer;
  }
  const std::optional<uint32_t> block = memo_block(field_text(field));
  buffer.clear();
  if (block == 0) return buffer;
  const ResultCode rc = block ? memo_->read(*block, buffer) : ResultCode::kCorruptMemo;
  if (is_error(rc)) {
    buffer.clear();
    static_cast<void>(latch(rc, memo_->path()));  // the reader gets an empty text, the error stays
  }
  return buffer;
}

}  // namespace engine
