// The .DBT memo file; see memo_file.h and the layout in dbt_format.h.
#include "platform/engine/memo_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/dbt_format.h"
#include "platform/engine/detail/coding.h"

namespace engine::detail {

namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

ResultCode MemoFile::open(const std::string& path, bool read_only, bool dbase3, MemoFile& out) {
  MemoFile memo;
  ResultCode rc = File::open(path, read_only ? File::Mode::kRead : File::Mode::kReadWrite,
                             memo.file_);
  if (is_error(rc)) return rc;
  memo.dbase3_ = dbase3;
  memo.read_only_ = read_only;
  if (dbase3) {
    memo.block_size_ = kDbase3MemoBlockSize;
  } else {
    std::array<unsigned char, DbtHeader::encoded_size> raw{};
    if (is_error(memo.file_.read_at(0, raw))) return ResultCode::kCorruptMemo;
    DbtHeader header;
    rc = header.decode_from(raw);
    if (is_error(rc)) return rc;
    memo.block_size_ = header.block_size;
  }
  out = std::move(memo);
  return ResultCode::kSuccess;
}

ResultCode MemoFile::create(const std::string& path, std::string_view base_name, MemoFile& out) {
  MemoFile memo;
  ResultCode rc = File::open(path, File::Mode::kCreateNew, memo.file_);
  if (is_error(rc)) return rc;
  memo.block_size_ = kDefaultMemoBlockSize;
  DbtHeader header;
  header.name = std::string(base_name.substr(0, kMemoNameSize));
  std::vector<unsigned char> block0(kDefaultMemoBlockSize, 0);
  header.encode_to(std::span<unsigned char, DbtHeader::encoded_size>(block0.data(),
                                                                      DbtHeader::encoded_size));
  rc = memo.file_.write_at(0, block0);
  if (is_error(rc)) return rc;
  memo.chain_end_link_ = 0;
  out = std::move(memo);
  return ResultCode::kSuccess;
}

ResultCode MemoFile::read(uint32_t block, std::string& text) const {
  text.clear();
  if (block == 0 || block >= block_count()) return ResultCode::kCorruptMemo;
  return dbase3_ ? read_dbase3(block, text) : read_dbase4(block, text);
}

ResultCode MemoFile::read_dbase4(uint32_t block, std::string& text) const {
  // One read takes the head and, for most memos, the whole text; a longer text needs a second.
  // A read of the memo that follows the last one read takes the next memos with it, so that a
  // scan reads the file in large pieces; any other read reads the file again.
  constexpr std::size_t kFirstRead = 4096;
  constexpr std::size_t kReadAhead = 64 * 1024;
  const uint64_t start = uint64_t{block} * block_size_;
  const bool continues = last_end_ != 0 && start >= last_end_ && start - last_end_ < block_size_;
  last_end_ = 0;
  if (!continues || start < ahead_start_ || start - ahead_start_ + MemoEntryHeader::encoded_size >
                                                ahead_.size()) {
    ahead_.resize(continues ? kReadAhead : kFirstRead);
    std::size_t count = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(ahead_.data());
    if (is_error(file_.read_some_at(start, {bytes, ahead_.size()}, count))) {
      ahead_.clear();
      return ResultCode::kReadingFile;
    }
    ahead_.resize(count);
    ahead_start_ = start;
  }
  const std::string_view held = std::string_view(ahead_).substr(start - ahead_start_);
  MemoEntryHeader head;
  if (held.size() < MemoEntryHeader::encoded_size ||
      is_error(head.decode_from(std::span<const unsigned char, MemoEntryHeader::encoded_size>(
          reinterpret_cast<const unsigned char*>(held.data()), MemoEntryHeader::encoded_size)))) {
    return ResultCode::kCorruptMemo;
  }
  if (start + head.length > file_.size()) return ResultCode::kCorruptMemo;
  const std::size_t length = head.length - MemoEntryHeader::encoded_size;
  const std::size_t in_held = std::min(length, held.size() - MemoEntryHeader::encoded_size);
  text.assign(held.substr(MemoEntryHeader::encoded_size, in_held));
  if (in_held < length) {
    text.resize(length);
    auto* rest = reinterpret_cast<unsigned char*>(text.data()) + in_held;
    if (is_error(file_.read_at(start + MemoEntryHeader::encoded_size + in_held,
                               {rest, length - in_held}))) {
      return ResultCode::kReadingFile;
    }
  }
  last_end_ = start + head.length;
  return ResultCode::kSuccess;
}

ResultCode MemoFile::read_dbase3(uint32_t block, std::string& text) const {
  // The text runs to the first 0x1A; a file that ends first ends the text.
  uint64_t offset = uint64_t{block} * block_size_;
  std::array<unsigned char, 4096> chunk{};
  for (;;) {
    std::size_t count = 0;
    if (is_error(file_.read_some_at(offset, chunk, count))) return ResultCode::kReadingFile;
    const auto* begin = chunk.data();
    const auto* end = std::find(begin, begin + count, kDbase3MemoEnd);
    text.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    if (end != begin + count || count < chunk.size()) return ResultCode::kSuccess;
    offset += count;
  }
}

uint64_t MemoFile::blocks_in_use(uint32_t block) const {
  if (block == 0 || block >= block_count()) return 0;
  std::array<unsigned char, MemoEntryHeader::encoded_size> raw{};
  MemoEntryHeader head;
  if (is_error(file_.read_at(uint64_t{block} * block_size_, raw)) ||
      is_error(head.decode_from(raw))) {
    return 0;
  }
  return (head.length + block_size_ - 1) / block_size_;
}

ResultCode MemoFile::find_chain_end(uint64_t& link_offset, const MemoUseCheck& records_use) {
  if (chain_end_link_) {
    link_offset = *chain_end_link_;
    return ResultCode::kSuccess;
  }
  const uint64_t end = block_count();
  std::array<unsigned char, FreeRun::encoded_size> raw{};
  uint64_t link = 0;
  uint64_t previous = 0;
  if (is_error(file_.read_at(0, raw))) return ResultCode::kCorruptMemo;
  uint64_t next = decode_u32(raw.data());
  // Runs ascend, so the walk ends after at most block-count steps.
  while (next < end) {
    if (next <= previous) return ResultCode::kCorruptMemo;
    if (is_error(file_.read_at(next * block_size_, raw))) return ResultCode::kCorruptMemo;
    // A memo where a free run would be: the chain ends here, and the blocks from here on are
    // the text of a write that was cut off before it was counted. A record that names one of
    // them proves the chain wrong instead.
    if (raw[0] == 0xFF && raw[1] == 0xFF && decode_u16(&raw[2]) == 8) {
      bool used = false;
      if (ResultCode rc = records_use(next, used); is_error(rc)) return rc;
      if (used) return ResultCode::kCorruptMemo;
      break;
    }
    FreeRun run;
    static_cast<void>(run.decode_from(raw));
    link = next * block_size_;
    previous = next;
    next = run.next_block;
  }
  // Blocks the chain counts but the file lacks: the file was cut short.
  if (next > end) return ResultCode::kCorruptMemo;
  chain_end_link_ = link;
  link_offset = link;
  return ResultCode::kSuccess;
}

ResultCode MemoFile::write_blocks(uint64_t block, std::string_view head, std::string_view text,
                                  std::string_view tail) {
  const uint64_t used = head.size() + text.size() + tail.size();
  const uint64_t padded = (used + block_size_ - 1) / block_size_ * block_size_;
  std::string entry;
  entry.reserve(static_cast<std::size_t>(padded));
  entry.append(head).append(text).append(tail);
  entry.resize(static_cast<std::size_t>(padded), '\0');
  return file_.write_at(block * block_size_, bytes_of(entry));
}

ResultCode MemoFile::write(std::string_view text, uint32_t old_block, uint32_t& first_block,
                           const MemoUseCheck& records_use) {
  first_block = 0;
  if (read_only_) return ResultCode::kReadOnly;
  if (text.empty()) return ResultCode::kSuccess;
  forget_read_ahead();
  const uint64_t entry_length = text.size() + (dbase3_ ? 2 : MemoEntryHeader::encoded_size);
  if (entry_length > std::numeric_limits<uint32_t>::max()) return ResultCode::kBadArgument;
  const uint64_t needed = (entry_length + block_size_ - 1) / block_size_;

  std::string head;
  std::string tail;
  if (dbase3_) {
    tail.assign(2, static_cast<char>(kDbase3MemoEnd));
  } else {
    MemoEntryHeader entry;
    entry.length = static_cast<uint32_t>(entry_length);
    head.resize(MemoEntryHeader::encoded_size);
    entry.encode_to(std::span<unsigned char, MemoEntryHeader::encoded_size>(
        reinterpret_cast<unsigned char*>(head.data()), MemoEntryHeader::encoded_size));
    if (needed <= blocks_in_use(old_block)) {
      first_block = old_block;
      return write_blocks(old_block, head, text, tail);
    }
  }

  uint64_t link = 0;
  if (!dbase3_) {
    const ResultCode rc = find_chain_end(link, records_use);
    if (is_error(rc)) return rc;
  }
  const uint64_t block = block_count();
  if (block + needed > std::numeric_limits<uint32_t>::max()) return ResultCode::kWritingFile;
  // The text first, then the pointer to the new end: a failure in between wastes blocks only,
  // and a text that fails halfway is cut off again.
  const uint64_t old_size = file_.size();
  ResultCode rc = write_blocks(block, head, text, tail);
  if (is_error(rc)) {
    static_cast<void>(file_.truncate(old_size));
    return rc;
  }
  std::array<unsigned char, 4> next{};
  encode_u32(next.data(), static_cast<uint32_t>(block + needed));
  rc = file_.write_at(link, next);
  if (is_error(rc)) return rc;
  first_block = static_cast<uint32_t>(block);
  return ResultCode::kSuccess;
}

}  // namespace engine::detail
