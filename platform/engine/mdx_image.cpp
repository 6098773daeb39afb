// The in-memory .MDX file (see mdx_image.h; layout in mdx_format.h).
#include "platform/engine/mdx_image.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <utility>

#include "platform/engine/detail/coding.h"

namespace engine::detail {
namespace {

constexpr std::size_t kHeaderBytes = kHeaderPages * kPageSize;
// A new file is written in pieces of about this size.
constexpr std::size_t kWriteChunk = 1 << 20;

}  // namespace

MdxImage::MdxImage(const MdxFileHeader& header) : header_(header) {
  header_.page_count = kHeaderPages;
  header_.free_page = 0;
  header_bytes_.assign(kHeaderBytes, 0);
  header_bytes_[kHeaderMarkOffset] = 0x01;
  store_header();
}

ResultCode MdxImage::open(const std::string& path, bool read_only,
                          std::unique_ptr<MdxImage>& out) {
  auto image = std::make_unique<MdxImage>(MdxFileHeader{});
  image->read_only_ = read_only;
  const ResultCode opened =
      File::open(path, read_only ? File::Mode::kRead : File::Mode::kReadWrite, image->file_);
  if (opened != ResultCode::kSuccess) return opened;
  const uint64_t size = image->file_.size();
  if (size < kHeaderBytes) return ResultCode::kCorruptIndex;
  if (const ResultCode read = image->file_.read_at(0, image->header_bytes_);
      read != ResultCode::kSuccess) {
    return read;
  }
  MdxFileHeader& header = image->header_;
  if (header.decode_from(std::span<const uint8_t, MdxFileHeader::encoded_size>(
          image->header_bytes_.data(), MdxFileHeader::encoded_size)) != ResultCode::kSuccess ||
      header.page_count < kHeaderPages || uint64_t{header.page_count} * kPageSize > size) {
    return ResultCode::kCorruptIndex;  // a page count past the end: a truncated file
  }
  image->cover_pages();
  image->header_dirty_ = false;
  out = std::move(image);
  return ResultCode::kSuccess;
}

ResultCode MdxImage::save_as(const std::string& path) {
  const std::string temporary = path + ".tmp";
  File written;
  ResultCode result = File::open(temporary, File::Mode::kCreateTemporary, written);
  if (result != ResultCode::kSuccess) return result;
  result = take_mode_of_replaced(written, path);
  if (result == ResultCode::kSuccess) result = written.write_at(0, header_bytes_);
  std::vector<uint8_t> chunk;
  uint64_t chunk_at = kHeaderBytes;
  for (uint32_t page = kHeaderPages; page < header_.page_count && result == ResultCode::kSuccess;
       page += header_.block_pages) {
    const std::vector<uint8_t>& data = stored(page);
    assert(data.size() == block_size());
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (chunk.size() >= kWriteChunk || page + header_.block_pages >= header_.page_count) {
      result = written.write_at(chunk_at, chunk);
      chunk_at += chunk.size();
      chunk.clear();
    }
  }
  if (result == ResultCode::kSuccess) result = written.sync();
  if (const ResultCode closed = written.close(); result == ResultCode::kSuccess) result = closed;
  if (result == ResultCode::kSuccess) result = rename_file(temporary, path);
  if (result != ResultCode::kSuccess) {
    remove_file(temporary);
    return result;
  }
  // The old file (a rebuild's) is gone from the directory already; its descriptor closes here.
  result = File::open(path, File::Mode::kReadWrite, file_);
  if (result != ResultCode::kSuccess) return result;
  read_only_ = false;
  dirty_pages_.clear();
  header_dirty_ = false;
  // The file holds every block now: each is read again when it is used, so that what the image
  // keeps in memory is what is used, not the whole file it built.
  block_groups_.clear();
  cover_pages();
  loaded_pages_.clear();
  ++generation_;
  return ResultCode::kSuccess;
}

ResultCode MdxImage::write_back() {
  if (!file_.is_open()) return ResultCode::kWritingFile;
  std::sort(dirty_pages_.begin(), dirty_pages_.end());
  dirty_pages_.erase(std::unique(dirty_pages_.begin(), dirty_pages_.end()), dirty_pages_.end());
  // Blocks past the file's end (new ones, which follow each other there) grow it by one write,
  // so that a full disk fails that write; the file's own bytes change through the mapping.
  const uint64_t file_end = file_.size();
  tail_.clear();
  uint64_t tail_at = 0;
  mapped_pieces_.clear();
  for (const uint32_t page : dirty_pages_) {
    const std::vector<uint8_t>& data = stored(page);
    if (offset_of(page) + data.size() <= file_end) {
      mapped_pieces_.push_back({offset_of(page), data});
      continue;
    }
    if (tail_.empty()) tail_at = offset_of(page);
    // Between new blocks lies nothing but new blocks: the run is contiguous.
    assert(offset_of(page) == tail_at + tail_.size());
    tail_.insert(tail_.end(), data.begin(), data.end());
  }
  if (!tail_.empty() && file_.write_at(tail_at, tail_) != ResultCode::kSuccess) {
    return ResultCode::kWritingFile;
  }
  // The header, which counts the new blocks, goes last.
  if (header_dirty_) mapped_pieces_.push_back({0, header_bytes_});
  const ResultCode written = file_.write_mapped(mapped_pieces_, ResultCode::kCorruptIndex);
  if (written != ResultCode::kSuccess) return written;
  dirty_pages_.clear();
  header_dirty_ = false;
  // Every block in memory is in the file now; past the bound they all go, to be copied again
  // from the mapped file when used, so that a long run of changes holds a bounded part of it.
  if (loaded_pages_.size() * block_size() > kKeptBytes) drop_blocks();
  return ResultCode::kSuccess;
}

void MdxImage::drop_blocks() {
  for (const uint32_t page : loaded_pages_) std::vector<uint8_t>().swap(stored(page));
  loaded_pages_.clear();
  ++generation_;
}

ResultCode MdxImage::change_in_place(const std::vector<uint8_t>& wanted,
                                     const BlockChange& change) {
  if (const ResultCode written = write_back(); written != ResultCode::kSuccess) return written;
  std::vector<uint8_t> piece;
  for (uint32_t first = kHeaderPages; first < header_.page_count;) {
    const uint32_t blocks =
        std::min<uint32_t>(header_.page_count - first, kWriteChunk / kPageSize) / header_.block_pages;
    if (blocks == 0) break;
    piece.resize(std::size_t{blocks} * block_size());
    if (file_.read_at(offset_of(first), piece) != ResultCode::kSuccess) {
      return ResultCode::kReadingFile;
    }
    std::size_t changed_from = piece.size();
    std::size_t changed_to = 0;
    for (uint32_t b = 0; b < blocks; ++b) {
      const uint32_t page = first + b * header_.block_pages;
      if (wanted[page] == 0) continue;
      const std::size_t at = std::size_t{b} * block_size();
      bool changed = false;
      const ResultCode result =
          change(page, std::span<uint8_t>(piece).subspan(at, block_size()), changed);
      if (result != ResultCode::kSuccess) return result;
      if (!changed) continue;
      changed_from = std::min(changed_from, at);
      changed_to = at + block_size();
      stored(page).clear();  // the file holds it now
    }
    if (changed_to > changed_from &&
        file_.write_at(offset_of(first) + changed_from,
                       std::span<const uint8_t>(piece).subspan(changed_from,
                                                               changed_to - changed_from)) !=
            ResultCode::kSuccess) {
      return ResultCode::kWritingFile;
    }
    first += blocks * header_.block_pages;
  }
  return ResultCode::kSuccess;
}

ResultCode MdxImage::close() { return file_.is_open() ? file_.close() : ResultCode::kSuccess; }

bool MdxImage::is_block_page(uint32_t page) const {
  return page >= kHeaderPages && std::size_t{page} + header_.block_pages <= header_.page_count;
}

std::vector<uint8_t>& MdxImage::slot(uint32_t page) const {
  assert(is_block_page(page));
  std::vector<uint8_t>& data = stored(page);
  if (data.empty()) {
    data.resize(block_size());
    loaded_pages_.push_back(page);
    // The page count was checked against the file's size, so a block inside it is all there. Once
    // a change has mapped a file open for writing, its blocks are copied, without a read call.
    const ResultCode read = read_only_ ? file_.read_at(offset_of(page), data)
                                       : file_.read_mapped(offset_of(page), data);
    if (read != ResultCode::kSuccess) {
      std::fill(data.begin(), data.end(), uint8_t{0});
      read_failed_ = true;
    }
  }
  return data;
}

std::span<const uint8_t> MdxImage::block(uint32_t page) const { return slot(page); }

bool MdxImage::in_memory(uint32_t page) const {
  return is_block_page(page) && !stored(page).empty();
}

std::vector<uint8_t>& MdxImage::stored(uint32_t page) const {
  std::vector<std::vector<uint8_t>>& group = block_groups_[page / kGroupPages];
  if (group.empty()) group.resize(kGroupPages);
  return group[page % kGroupPages];
}

void MdxImage::cover_pages() {
  block_groups_.resize(header_.page_count / kGroupPages + 1);
}

bool MdxImage::take_read_failure() { return std::exchange(read_failed_, false); }

std::span<uint8_t> MdxImage::mutable_block(uint32_t page) {
  assert(!read_only_);
  std::vector<uint8_t>& data = slot(page);
  if (dirty_pages_.empty() || dirty_pages_.back() != page) dirty_pages_.push_back(page);
  return data;
}

std::span<uint8_t> MdxImage::mutable_header_pages() {
  header_dirty_ = true;
  return header_bytes_;
}

std::span<const uint8_t> MdxImage::header_pages() const { return header_bytes_; }

uint32_t MdxImage::allocate_block() {
  uint32_t page = header_.free_page;
  if (page != 0) {
    header_.free_page = decode_u32(block(page).data() + 4);
  } else {
    page = header_.page_count;
    header_.page_count += header_.block_pages;
    cover_pages();
    stored(page).assign(block_size(), 0);
    loaded_pages_.push_back(page);
  }
  store_header();
  const auto data = mutable_block(page);
  std::fill(data.begin(), data.end(), uint8_t{0});
  return page;
}

void MdxImage::release_block(uint32_t page) {
  const auto data = mutable_block(page);
  std::fill(data.begin(), data.end(), uint8_t{0});
  encode_u32(data.data() + 4, header_.free_page);
  header_.free_page = page;
  store_header();
}

ResultCode MdxImage::free_pages(std::vector<uint32_t>& out) const {
  out.clear();
  std::set<uint32_t> seen;
  for (uint32_t page = header_.free_page; page != 0; page = decode_u32(block(page).data() + 4)) {
    if (!is_block_page(page) || !seen.insert(page).second || decode_u32(block(page).data()) != 0) {
      return ResultCode::kCorruptIndex;
    }
    out.push_back(page);
  }
  return ResultCode::kSuccess;
}

void MdxImage::mark_changed() {
  if (changed_marked_) return;
  changed_marked_ = true;
  header_.changed = mdx_today();
  store_header();
}

UpkeepMark MdxImage::upkeep_mark() const {
  UpkeepMark mark;
  mark.decode_from(std::span<const uint8_t, UpkeepMark::encoded_size>(
      header_bytes_.data() + UpkeepMark::offset, UpkeepMark::encoded_size));
  return mark;
}

void MdxImage::set_upkeep_mark(const UpkeepMark& mark) {
  mark.encode_to(std::span<uint8_t, UpkeepMark::encoded_size>(
      header_bytes_.data() + UpkeepMark::offset, UpkeepMark::encoded_size));
  header_dirty_ = true;
}

ResultCode MdxImage::write_upkeep_mark(const UpkeepMark& mark) {
  if (!file_.is_open()) return ResultCode::kWritingFile;
  mark.encode_to(std::span<uint8_t, UpkeepMark::encoded_size>(
      header_bytes_.data() + UpkeepMark::offset, UpkeepMark::encoded_size));
  return file_.write_at(UpkeepMark::offset,
                        std::span<const uint8_t>(header_bytes_).subspan(UpkeepMark::offset,
                                                                        UpkeepMark::encoded_size));
}

void MdxImage::store_header() {
  header_.encode_to(std::span<uint8_t, MdxFileHeader::encoded_size>(header_bytes_.data(),
                                                                    MdxFileHeader::encoded_size));
  header_dirty_ = true;
}

}  // namespace engine::detail
