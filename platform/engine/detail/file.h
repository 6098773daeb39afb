// One open file of the engine: positioned reads and writes on a descriptor that closes itself.
// Every failure comes back as an engine ResultCode; a read that comes back short is an error too,
// so a caller never works on bytes past the end of a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/detail/shared_mapping.h"
#include "platform/engine/result_code.h"

namespace engine::detail {

class File {
 public:
  enum class Mode {
    kRead,         // an existing file, read only
    kReadWrite,    // an existing file, read and write
    kCreateNew,    // a new file; one that exists is refused
    kCreateOrTruncate,  // a new file, or an existing one emptied
    kCreateTemporary,   // a file written beside another one and renamed over it: a file left
                        // at the name by an earlier run is removed first, and the new one is
                        // created exclusively, never through a symbolic link
  };

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens path: kOpeningFile when it cannot be opened, kCreatingFile when it cannot be created.
  // A file whose owner may not write it is never opened for writing, whoever runs the program.
  static ResultCode open(const std::string& path, Mode mode, File& out);

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The file's size in bytes (kept current by write_at).
  uint64_t size() const { return size_; }

  // Reads exactly out.size() bytes at offset: kReadingFile when that many are not there.
  ResultCode read_at(uint64_t offset, std::span<unsigned char> out) const;
  // Reads up to out.size() bytes at offset; count gets how many were read.
  ResultCode read_some_at(uint64_t offset, std::span<unsigned char> out, std::size_t& count) const;
  // Writes all the bytes at offset: kWritingFile on failure.
  ResultCode write_at(uint64_t offset, std::span<const unsigned char> bytes);
  // Stores each piece, which must lie inside the file, through a shared mapping of the file
  // (see SharedMapping): no write call (write calls where the file cannot be mapped). cut_short
  // when another program cut the file short under it, kWritingFile on other failures.
  ResultCode write_mapped(std::span<const SharedMapping::Piece> pieces, ResultCode cut_short);
  // Reads exactly out.size() bytes at offset of a file open for writing, through its shared
  // mapping once a write_mapped has made it (a read call before that, and where the file cannot
  // be mapped): kReadingFile when that many are not there. So a file opened only to look something
  // up is never mapped: mapping and unmapping it would cost more than its few reads.
  ResultCode read_mapped(uint64_t offset, std::span<unsigned char> out) const;
  // Cuts the file back to size bytes (used to take back a write that failed halfway).
  ResultCode truncate(uint64_t size);
  // Forces written data to the disk.
  ResultCode sync();
  // Closes the descriptor: kClosingFile when the close reported a failure.
  ResultCode close();

 private:
  friend ResultCode take_mode_of_replaced(File& file, const std::string& to);

  int fd_ = -1;
  uint64_t size_ = 0;
  std::string path_;
  // Made by the first write_mapped; goes before the descriptor closes.
  mutable SharedMapping mapping_;
};

// Prepares a file written beside `to` for the rename over it: it takes the mode bits of the file
// at `to`, when there is one. kWritingFile when that file's owner may not write it.
ResultCode take_mode_of_replaced(File& file, const std::string& to);
// Renames from over to, replacing it in one step: kWritingFile on failure.
ResultCode rename_file(const std::string& from, const std::string& to);
// Removes a file when it is there; failures are ignored (used to drop a half-written file).
void remove_file(const std::string& path);

}  // namespace engine::detail
