// An .MDX file in memory: the header pages are read at open and each block when it is first
// used, so an open costs a few reads however large the file; changed blocks are written back
// when asked, and new blocks come from the free list or the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/detail/file.h"
#include "platform/engine/mdx_format.h"
#include "platform/engine/result_code.h"

namespace engine::detail {

class MdxImage {
 public:
  // A new file's image: the header pages and nothing else, with the given header fields.
  explicit MdxImage(const MdxFileHeader& header);
  MdxImage(const MdxImage&) = delete;
  MdxImage& operator=(const MdxImage&) = delete;

  // Opens the file at path and reads its header pages. kOpeningFile when it cannot be opened,
  // kReadingFile when the read fails, kCorruptIndex when the header does not fit the file (its
  // version, block size, tag count, or a page count beyond the file's size).
  static ResultCode open(const std::string& path, bool read_only, std::unique_ptr<MdxImage>& out);

  // Writes a new image (every block in memory, laid out from page 4 on) to path + ".tmp", then
  // renames it over path and keeps it open for later write-backs; the blocks leave memory, to be
  // read again when used. kCreatingFile / kWritingFile
  // on failure (the temporary file is removed, a file at path is left as it was).
  ResultCode save_as(const std::string& path);
  // Stores the changed blocks and then the header in the open file: new blocks at its end by one
  // write, the rest through a shared mapping. kWritingFile on failure, kCorruptIndex when another
  // program cut the file short.
  ResultCode write_back();
  // A change of many blocks in place, made in large pieces of the file instead of block by block
  // in memory: after the pending changes are written, change is called with the bytes of each
  // block whose page is marked in wanted (by page), and the blocks it changed are written back
  // (and dropped from memory, to be read again when used). The first failure comes back.
  using BlockChange = std::function<ResultCode(uint32_t page, std::span<uint8_t> block,
                                               bool& changed)>;
  ResultCode change_in_place(const std::vector<uint8_t>& wanted, const BlockChange& change);
  // Closes the file (after write_back). kClosingFile when the close fails.
  ResultCode close();

  const MdxFileHeader& header() const { return header_; }
  bool read_only() const { return read_only_; }
  std::size_t block_size() const { return header_.block_size(); }

  // True for a page where a whole block lies inside the file, past the header pages.
  bool is_block_page(uint32_t page) const;
  // The block at page (is_block_page must hold), read on first use. A block that cannot be read
  // comes back as zeros and is reported by take_read_failure.
  std::span<const uint8_t> block(uint32_t page) const;
  // True for a block page whose block is in memory already: block() reads no file for it.
  bool in_memory(uint32_t page) const;
  // Counts the times the blocks in memory were dropped: a block used after that is read from
  // the file again, so what was checked of it no longer holds.
  uint32_t generation() const { return generation_; }
  // True when a block could not be read since the last call.
  bool take_read_failure();
  // The same, to be changed: it is written back by the next write_back.
  std::span<uint8_t> mutable_block(uint32_t page);
  // Header pages 0-3 (the tag table lives there), to be changed.
  std::span<uint8_t> mutable_header_pages();
  std::span<const uint8_t> header_pages() const;

  // A zeroed block from the free list, or else from the end of the file.
  uint32_t allocate_block();
  // Puts the block on the free list.
  void release_block(uint32_t page);
  // The pages of the blocks on the free list; kCorruptIndex for a link outside the file, a
  // cycle, or a block that is not empty.
  ResultCode free_pages(std::vector<uint32_t>& out) const;
  // Sets the last-change date (once per open: it is the same day).
  void mark_changed();
  // The upkeep mark of the header (see UpkeepMark).
  UpkeepMark upkeep_mark() const;
  // Sets it in memory: it goes to the file with the header.
  void set_upkeep_mark(const UpkeepMark& mark);
  // Sets it and writes it to the open file at once. kWritingFile on failure.
  ResultCode write_upkeep_mark(const UpkeepMark& mark);

 private:
  std::size_t offset_of(uint32_t page) const { return std::size_t{page} * kPageSize; }
  void store_header();

  // The block at page, loaded (or zeroed after a failed read) if it is not in memory yet.
  std::vector<uint8_t>& slot(uint32_t page) const;

  MdxFileHeader header_;
  std::vector<uint8_t> header_bytes_;                 // pages 0-3
  // The blocks by first page, in groups of kGroupPages made on first use, so that an open costs
  // nothing per page of the file. A block is empty until it is used.
  static constexpr uint32_t kGroupPages = 1024;
  std::vector<uint8_t>& stored(uint32_t page) const;
  void cover_pages();
  mutable std::vector<std::vector<std::vector<uint8_t>>> block_groups_;
  mutable bool read_failed_ = false;
  // Block pages changed since the last write_back, in the order of change, with repeats.
  std::vector<uint32_t> dirty_pages_;
  // The pages whose blocks are in memory (a block dropped by a change in place may be among them).
  mutable std::vector<uint32_t> loaded_pages_;
  // A file open for writing keeps about this much of its blocks in memory between changes.
  static constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
  void drop_blocks();
  uint32_t generation_ = 0;
  // Reused by each write_back: the new blocks at the file's end, and the changes of its bytes.
  std::vector<uint8_t> tail_;
  std::vector<SharedMapping::Piece> mapped_pieces_;
  bool header_dirty_ = false;
  bool changed_marked_ = false;
  bool read_only_ = false;
  File file_;
};

}  // namespace engine::detail
