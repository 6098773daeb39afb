// The in-memory .MDX file (see mdx_image.h; layout in mdx_format.h).
#include "platform/engine/mdx_image.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/detail/coding.h"

namespace engine::detail {
namespace {

constexpr std::size_t kHeaderBytes = kHeaderPages * kPageSize;

}  // namespace

MdxImage::MdxImage(const MdxFileHeader& header) : header_(header) {
  header_.page_count = kHeaderPages;
  header_.free_page = 0;
  bytes_.assign(kHeaderBytes, 0);
  bytes_[kHeaderMarkOffset] = 0x01;
  store_header();
}

ResultCode MdxImage::open(const std::string& path, bool read_only,
                          std::unique_ptr<MdxImage>& out) {
  auto image = std::make_unique<MdxImage>(MdxFileHeader{});
  image->read_only_ = read_only;
  const ResultCode opened =
      File::open(path, read_only ? File::Mode::kRead : File::Mode::kReadWrite, image->file_);
  if (opened != ResultCode::kSuccess) return opened;
  const auto size = static_cast<std::size_t>(image->file_.size());
  if (size < kHeaderBytes) return ResultCode::kCorruptIndex;
  image->bytes_.resize(size);
  if (const ResultCode read = image->file_.read_at(0, image->bytes_); read != ResultCode::kSuccess) {
    return read;
  }

  MdxFileHeader& header = image->header_;
  if (header.decode_from(std::span<const uint8_t, MdxFileHeader::encoded_size>(
          image->bytes_.data(), MdxFileHeader::encoded_size)) != ResultCode::kSuccess ||
      header.page_count < kHeaderPages || std::size_t{header.page_count} * kPageSize > size) {
    return ResultCode::kCorruptIndex;
  }
  // Bytes past the last page belong to no block; new blocks overwrite them.
  image->bytes_.resize(std::size_t{header.page_count} * kPageSize);

  std::vector<bool> seen(header.page_count, false);
  for (uint32_t page = header.free_page; page != 0;
       page = decode_u32(image->block(page).data() + 4)) {
    if (!image->is_block_page(page) || seen[page]) return ResultCode::kCorruptIndex;
    seen[page] = true;
  }
  out = std::move(image);
  return ResultCode::kSuccess;
}

ResultCode MdxImage::save_as(const std::string& path) {
  const std::string temporary = path + ".tmp";
  File written;
  ResultCode result = File::open(temporary, File::Mode::kCreateOrTruncate, written);
  if (result != ResultCode::kSuccess) return result;
  result = written.write_at(0, bytes_);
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
  return ResultCode::kSuccess;
}

ResultCode MdxImage::write_back() {
  if (!file_.is_open()) return ResultCode::kWritingFile;
  for (const uint32_t page : dirty_pages_) {
    if (file_.write_at(offset_of(page), block(page)) != ResultCode::kSuccess) {
      return ResultCode::kWritingFile;
    }
  }
  dirty_pages_.clear();
  if (header_dirty_) {
    if (file_.write_at(0, header_pages()) != ResultCode::kSuccess) return ResultCode::kWritingFile;
    header_dirty_ = false;
  }
  return ResultCode::kSuccess;
}

ResultCode MdxImage::close() { return file_.is_open() ? file_.close() : ResultCode::kSuccess; }

bool MdxImage::is_block_page(uint32_t page) const {
  return page >= kHeaderPages && std::size_t{page} + header_.block_pages <= header_.page_count;
}

std::span<const uint8_t> MdxImage::block(uint32_t page) const {
  assert(is_block_page(page));
  return std::span<const uint8_t>(bytes_).subspan(offset_of(page), block_size());
}

std::span<uint8_t> MdxImage::mutable_block(uint32_t page) {
  assert(is_block_page(page) && !read_only_);
  dirty_pages_.insert(page);
  return std::span<uint8_t>(bytes_).subspan(offset_of(page), block_size());
}

std::span<uint8_t> MdxImage::mutable_header_pages() {
  header_dirty_ = true;
  return std::span<uint8_t>(bytes_).first(kHeaderBytes);
}

std::span<const uint8_t> MdxImage::header_pages() const {
  return std::span<const uint8_t>(bytes_).first(kHeaderBytes);
}

uint32_t MdxImage::allocate_block() {
  uint32_t page = header_.free_page;
  if (page != 0) {
    header_.free_page = decode_u32(block(page).data() + 4);
  } else {
    page = header_.page_count;
    header_.page_count += header_.block_pages;
    bytes_.resize(std::size_t{header_.page_count} * kPageSize, 0);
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

std::vector<uint32_t> MdxImage::free_pages() const {
  std::vector<uint32_t> pages;
  for (uint32_t page = header_.free_page; page != 0; page = decode_u32(block(page).data() + 4)) {
    pages.push_back(page);
  }
  return pages;
}

void MdxImage::mark_changed() {
  if (changed_marked_) return;
  changed_marked_ = true;
  header_.changed = mdx_today();
  store_header();
}

void MdxImage::store_header() {
  header_.encode_to(
      std::span<uint8_t, MdxFileHeader::encoded_size>(bytes_.data(), MdxFileHeader::encoded_size));
  header_dirty_ = true;
}

}  // namespace engine::detail
