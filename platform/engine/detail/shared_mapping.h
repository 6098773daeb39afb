// A shared, writable mapping of an open file, through which changes of bytes that the file
// already holds reach the kernel's page cache by a copy instead of a write call (and bytes are
// read by a copy instead of a read call). Once a copy has
// returned, other programs read the new bytes, and a killed process leaves them in the file, just
// as after a write call.
#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/result_code.h"

namespace engine::detail {

// Owned by the File it maps (File::write_mapped), so that it goes with the descriptor.
class SharedMapping {
 public:
  SharedMapping() = default;
  SharedMapping(SharedMapping&& other) noexcept;
  SharedMapping& operator=(SharedMapping&& other) noexcept;
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;
  ~SharedMapping() { unmap(); }

  // One change: bytes to be stored at offset.
  struct Piece {
    uint64_t offset = 0;
    std::span<const uint8_t> bytes;
  };

  // Copies every piece into the file open for writing at fd; each piece must lie inside its
  // size (the file grows by write calls only, so that a full disk shows as a failed write, never
  // at a copy). The mapping is made on first use, over the whole file, and follows the file as it grows. A file cut
  // shorter under the mapping by another program gives cut_short (the file's corrupt-file
  // error), never a crash; kWritingFile when the file cannot be mapped or a copy fails
  // otherwise. Pieces before the failing one are in the file.
  ResultCode write(int fd, uint64_t size, std::span<const Piece> pieces, ResultCode cut_short);
  // Copies out.size() bytes at offset out of the file (open for writing at fd, of that size)
  // through the mapping: no read call. kReadingFile when they are not all there, also when
  // another program cut the file short under the mapping.
  ResultCode read(int fd, uint64_t size, uint64_t offset, std::span<uint8_t> out);
  // True once the file could not be mapped (a file system without shared mappings): its owner
  // then reads and writes it by calls.
  bool unavailable() const { return unavailable_; }
  // True while the file is mapped.
  bool mapped() const { return base_ != nullptr; }
  // Drops the mapping (for a file that is closed).
  void unmap();

 private:
  ResultCode cover(int fd, uint64_t end);

  uint8_t* base_ = nullptr;
  std::size_t length_ = 0;
  bool unavailable_ = false;
};

}  // namespace engine::detail
