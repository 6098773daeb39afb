// A table's position: the current record, the end of file, and the moves in record order or in
// the selected tag's order.
#include <algorithm>
#include <bit>
#include <utility>

#include "platform/engine/detail/table.h"

namespace engine {

namespace {

constexpr uint32_t kReadAheadBytes = 256 * 1024;
// A jump reads about this much around its record (a power of two of records, so that a step
// finds its block by a shift): small, so that a seek stays cheap, and large enough that the
// records of one identifier, mostly neighbours, come with one read.
constexpr uint32_t kRecordBlockBytes = 16 * 1024;
// A step forward in tag order fetches the record this many entries ahead into the processor's
// cache, so that the records a tag's order scatters over the table arrive while the steps between
// run, not one after another.
constexpr std::size_t kPrefetchDistance = 16;

}  // namespace

ResultCode Table::flush() {
  if (position_ != Position::kRecord || !changed_) return ResultCode::kSuccess;
  if (ResultCode rc = begin_index_change(); is_error(rc)) return rc;
  const auto* bytes = reinterpret_cast<const unsigned char*>(record_.data());
  if (is_error(file_.write_at(record_offset(recno_), {bytes, record_.size()}))) {
    return fail(ResultCode::kWritingFile);
  }
  keep_cached(recno_, record_);
  changed_ = false;
  header_changed_ = true;
  return for_each_index([&](Index& index) { return index.update_record(recno_, original_, record_); });
}

void Table::keep_cached(uint32_t recno, std::string_view bytes) {
  if (recno >= read_ahead_first_ && recno < read_ahead_first_ + read_ahead_records_) {
    std::copy(bytes.begin(), bytes.end(),
              read_ahead_.begin() +
                  std::ptrdiff_t{recno - read_ahead_first_} * header_.record_length);
  }
  const BlockPlace place = block_place(recno);
  if (place.number >= record_blocks_.size()) return;
  std::string& block = record_blocks_[place.number];
  const std::size_t at = place.offset;
  if (at + bytes.size() <= block.size()) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

void Table::forget_cached_records() {
  chunk_ = nullptr;
  chunk_first_ = 0;
  chunk_records_ = 0;
  read_ahead_first_ = 0;
  read_ahead_records_ = 0;
  record_blocks_.clear();
}

ResultCode Table::read_ahead_from(uint32_t recno) {
  const uint32_t per_read = std::max<uint32_t>(1, kReadAheadBytes / header_.record_length);
  const uint32_t n = std::min(per_read, header_.record_count - recno + 1);
  read_ahead_.resize(std::size_t{n} * header_.record_length);
  read_ahead_first_ = 0;
  read_ahead_records_ = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(read_ahead_.data());
  if (is_error(file_.read_at(record_offset(recno), {bytes, read_ahead_.size()}))) {
    return fail(ResultCode::kReadingFile);
  }
  read_ahead_first_ = recno;
  read_ahead_records_ = n;
  chunk_ = read_ahead_.data();
  chunk_first_ = recno;
  chunk_records_ = n;
  return ResultCode::kSuccess;
}

uint32_t Table::record_block_shift(uint32_t record_length) {
  return static_cast<uint32_t>(
      std::bit_width(std::max<uint32_t>(1, kRecordBlockBytes / record_length)) - 1);
}

Table::BlockPlace Table::block_place(uint32_t recno) const {
  const uint32_t index = recno - 1;
  const uint32_t number = index >> block_shift_;
  return {number, (number << block_shift_) + 1,
          std::size_t{index - (number << block_shift_)} * header_.record_length};
}

void Table::prefetch_record(uint32_t recno) const {
  if (recno == 0 || recno > header_.record_count) return;
  const BlockPlace place = block_place(recno);
  if (place.number >= record_blocks_.size()) return;
  const std::string& block = record_blocks_[place.number];
  const std::size_t at = place.offset;
  if (at + header_.record_length > block.size()) return;
  // A record may straddle two cache lines.
  __builtin_prefetch(block.data() + at);
  __builtin_prefetch(block.data() + at + header_.record_length - 1);
}

ResultCode Table::read_block_of(uint32_t recno) {
  const BlockPlace place = block_place(recno);
  const uint32_t number = place.number;
  const uint32_t first = place.first;
  const uint32_t n = std::min(uint32_t{1} << block_shift_, header_.record_count - first + 1);
  if (number >= record_blocks_.size()) record_blocks_.resize(number + 1);
  std::string& block = record_blocks_[number];
  // A block read before the table grew lacks the new records.
  if (block.size() < std::size_t{n} * header_.record_length) {
    block.resize(std::size_t{n} * header_.record_length);
    auto* bytes = reinterpret_cast<unsigned char*>(block.data());
    if (is_error(file_.read_at(record_offset(first), {bytes, block.size()}))) {
      block.clear();
      chunk_ = nullptr;
      chunk_first_ = 0;
      chunk_records_ = 0;
      return fail(ResultCode::kReadingFile);
    }
  }
  chunk_ = block.data();
  chunk_first_ = first;
  chunk_records_ = static_cast<uint32_t>(block.size() / header_.record_length);
  return ResultCode::kSuccess;
}

ResultCode Table::load_record(uint32_t recno) {
  if (chunk_ == nullptr || recno < chunk_first_ || recno >= chunk_first_ + chunk_records_) {
    // A read that continues the last one reads ahead, so a scan costs one read per 256 KiB; a
    // jump (a seek, a step in tag order) takes the block around its record from the cache.
    const bool continues = chunk_records_ != 0 && recno == chunk_first_ + chunk_records_;
    const ResultCode rc = continues ? read_ahead_from(recno) : read_block_of(recno);
    if (is_error(rc)) return rc;
  }
  current_ = {chunk_ + std::size_t{recno - chunk_first_} * header_.record_length,
              header_.record_length};
  position_ = Position::kRecord;
  recno_ = recno;
  changed_ = false;
  forget_memo_assignments();
  return ResultCode::kSuccess;
}

ResultCode Table::go_to(uint32_t recno) {
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  bof_ = false;
  if (recno < 1 || recno > header_.record_count) return fail(ResultCode::kCorruptIndex);
  return load_record(recno);
}

ResultCode Table::go_eof() {
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  bof_ = false;
  position_ = Position::kEof;
  recno_ = 0;
  current_ = blank_record_;
  changed_ = false;
  forget_memo_assignments();
  return ResultCode::kSuccess;
}

ResultCode Table::stand_on_entry(ResultCode found, const detail::TagEntry& entry) {
  if (is_error(found)) return latch(found, file_.path());
  if (found == ResultCode::kEof) {
    const ResultCode rc = go_eof();
    return is_error(rc) ? rc : ResultCode::kEof;
  }
  const ResultCode rc = go_to(entry.recno);
  return is_error(rc) ? rc : found;
}

ResultCode Table::top() { return go_to_end(End::kFirst); }

ResultCode Table::bottom() { return go_to_end(End::kLast); }

ResultCode Table::go_to_end(End end) {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  if (selected_tag_) {
    detail::TagEntry entry;
    const ResultCode found = end == End::kFirst ? selected_tag_->first(entry) : selected_tag_->last(entry);
    return stand_on_entry(found, entry);
  }
  if (header_.record_count == 0) return stand_on_entry(ResultCode::kEof, {});
  return go_to(end == End::kFirst ? 1 : header_.record_count);
}

ResultCode Table::move_by_tag(Tag& tag, long n) {
  // The position stepped from: where the tag still stands on the record, the tag's own entry (its
  // key known without computing it, and not copied); else computed from the record.
  detail::TagEntry computed;
  const detail::TagEntry* from = nullptr;
  if (position_ == Position::kRecord) {
    from = tag.position_of(recno_);
    if (from == nullptr) {
      computed = {tag.key_of(current_), recno_};
      from = &computed;
    }
  }
  detail::TagEntry next;  // kept across the steps, so that its key's buffer is reused
  // Counted unsigned, so that even the most negative n has its size.
  const unsigned long steps = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  for (unsigned long step = 0; step < steps; ++step) {
    ResultCode rc;
    if (from == nullptr) {
      // From the end of file (or a new record) only a step back leads onto a record.
      rc = n < 0 ? tag.last(next) : ResultCode::kEof;
    } else {
      rc = n < 0 ? tag.prev(*from, next) : tag.next(*from, next);
    }
    if (rc == ResultCode::kBof) {
      rc = tag.first(next);
      if (rc == ResultCode::kSuccess) {
        rc = go_to(next.recno);
        if (is_error(rc)) return rc;
        bof_ = true;
        return ResultCode::kBof;
      }
    }
    if (rc != ResultCode::kSuccess) return stand_on_entry(rc, next);
    if (n > 0) prefetch_record(tag.recno_ahead(kPrefetchDistance));
    from = tag.position_of(next.recno);
    if (from == nullptr) {
      std::swap(computed, next);
      from = &computed;
    }
  }
  if (from == nullptr) return stand_on_entry(ResultCode::kEof, {});
  return go_to(from->recno);
}

ResultCode Table::skip(long n) {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  // The step of a scan in record order: the next record is mostly in the read-ahead chunk.
  if (n == 1 && !selected_tag_ && position_ == Position::kRecord && !changed_ &&
      chunk_ != nullptr && recno_ >= chunk_first_ && recno_ + 1 < chunk_first_ + chunk_records_) {
    ++recno_;
    current_ = {chunk_ + std::size_t{recno_ - chunk_first_} * header_.record_length,
                header_.record_length};
    bof_ = false;
    forget_memo_assignments();
    return ResultCode::kSuccess;
  }
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  if (n == 0) return position_ == Position::kRecord ? ResultCode::kSuccess : ResultCode::kEof;
  if (selected_tag_) return move_by_tag(*selected_tag_, n);
  const int64_t from =
      position_ == Position::kRecord ? int64_t{recno_} : int64_t{header_.record_count} + 1;
  // Any n beyond the table's size ends at one of its ends; the sum then cannot overflow.
  const int64_t limit = int64_t{header_.record_count} + 1;
  const int64_t target = from + std::clamp<int64_t>(n, -limit, limit);
  if (target > int64_t{header_.record_count}) return stand_on_entry(ResultCode::kEof, {});
  if (target < 1) {
    if (header_.record_count == 0) return stand_on_entry(ResultCode::kEof, {});
    const ResultCode rc = go_to(1);
    if (is_error(rc)) return rc;
    bof_ = true;
    return ResultCode::kBof;
  }
  return go_to(static_cast<uint32_t>(target));
}

ResultCode Table::seek(std::string_view key) {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  if (!selected_tag_) return ResultCode::kNoTag;
  detail::TagEntry entry;
  return stand_on_entry(selected_tag_->seek(key, entry), entry);
}

}  // namespace engine
