// POSIX file access behind detail::File.
#include "platform/engine/detail/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace engine::detail {

// The source is left with descriptor -1, so its destructor does not close the one taken over here.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      path_(std::move(other.path_)),
      mapping_(std::move(other.mapping_)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the file's own descriptor.
  if (this != &other) {
    static_cast<void>(close());  // the old descriptor is replaced; its close cannot be reported
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    path_ = std::move(other.path_);
    mapping_ = std::move(other.mapping_);
  }
  return *this;
}

File::~File() { static_cast<void>(close()); }

namespace {

// The owner's write bit decides, also for a program running as root, whom the bits do not stop.
bool owner_may_write(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

}  // namespace

ResultCode File::open(const std::string& path, Mode mode, File& out) {
  // O_CLOEXEC keeps the descriptor from leaking into a program started with exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead: flags |= O_RDONLY; break;
    case Mode::kReadWrite: flags |= O_RDWR; break;
    case Mode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    // Emptied only once the file is known to be writable (below).
    case Mode::kCreateOrTruncate: flags |= O_RDWR | O_CREAT; break;
    case Mode::kCreateTemporary: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  const bool creating = mode != Mode::kRead && mode != Mode::kReadWrite;
  const ResultCode failure = creating ? ResultCode::kCreatingFile : ResultCode::kOpeningFile;
  // A leftover of a killed run goes first; unlink removes a link itself, never its target.
  if (mode == Mode::kCreateTemporary && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return failure;
  }
  // The mode 0644 is narrowed by the umask and matters only when the call creates the file.
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return failure;
  struct stat st {};
  const bool writing = mode != Mode::kRead;
  // The checks use the descriptor, so they describe the file actually opened. The order matters:
  // ftruncate comes last, so an existing file that is not regular or not writable by its owner
  // keeps its contents.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && !owner_may_write(st)) ||
      (mode == Mode::kCreateOrTruncate && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return failure;
  }
  File file;
  file.fd_ = fd;
  // st was filled before the truncation, so its size is stale for an emptied file.
  file.size_ = mode == Mode::kCreateOrTruncate ? 0 : static_cast<uint64_t>(st.st_size);
  file.path_ = path;
  // out changes only on success; the move closes a file it held before.
  out = std::move(file);
  return ResultCode::kSuccess;
}

ResultCode File::read_some_at(uint64_t offset, std::span<unsigned char> out,
                              std::size_t& count) const {
  count = 0;
  // pread may return fewer bytes than asked, so the loop continues from where it stopped. With 100
  // bytes wanted and 60 left in the file, count reaches 60, the next call returns 0, and the
  // result is kSuccess with count 60.
  while (count < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + count, out.size() - count,
                              static_cast<off_t>(offset + count));
    if (n < 0) {
      // A signal interrupted the call before it read anything, so the same range is tried again.
      if (errno == EINTR) continue;
      return ResultCode::kReadingFile;
    }
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
  }
  return ResultCode::kSuccess;
}

ResultCode File::read_at(uint64_t offset, std::span<unsigned char> out) const {
  std::size_t count = 0;
  const ResultCode rc = read_some_at(offset, out, count);
  if (is_error(rc)) return rc;
  // Here a short count becomes an error; callers that accept one use read_some_at.
  return count == out.size() ? ResultCode::kSuccess : ResultCode::kReadingFile;
}

ResultCode File::write_at(uint64_t offset, std::span<const unsigned char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ResultCode::kWritingFile;
    }
    done += static_cast<std::size_t>(n);
  }
  // Writing inside the file leaves the size alone; 4 bytes at offset 98 of a 100-byte file make it
  // 102. A failed write returns earlier, so size_ still holds the old length to truncate back to.
  if (offset + bytes.size() > size_) size_ = offset + bytes.size();
  return ResultCode::kSuccess;
}

ResultCode File::write_mapped(std::span<const SharedMapping::Piece> pieces,
                              ResultCode cut_short) {
  // The mapping is asked about twice because the write itself can find that the file cannot be
  // mapped. Only then are the pieces written again below; other results, failures included, go
  // straight back.
  if (!mapping_.unavailable()) {
    const ResultCode written = mapping_.write(fd_, size_, pieces, cut_short);
    if (!mapping_.unavailable()) return written;
  }
  // A file that cannot be mapped takes the same bytes by write calls.
  for (const SharedMapping::Piece& piece : pieces) {
    // write_at would grow the file, so the bound is checked here first. Pieces are checked one by
    // one: those before a refused piece have already been written.
    if (piece.offset + piece.bytes.size() > size_) return ResultCode::kWritingFile;
    if (const ResultCode written = write_at(piece.offset, piece.bytes);
        written != ResultCode::kSuccess) {
      return written;
    }
  }
  return ResultCode::kSuccess;
}

ResultCode File::read_mapped(uint64_t offset, std::span<unsigned char> out) const {
  // A mapping that turns out unavailable during the read falls through to the read call, which
  // fills all of out afresh.
  if (mapping_.mapped()) {
    const ResultCode read = mapping_.read(fd_, size_, offset, out);
    if (!mapping_.unavailable()) return read;
  }
  return read_at(offset, out);
}

ResultCode File::truncate(uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return ResultCode::kWritingFile;
  // Set only after ftruncate succeeds, so a failure leaves the recorded size as it was.
  size_ = size;
  return ResultCode::kSuccess;
}

ResultCode File::sync() {
  return ::fsync(fd_) == 0 ? ResultCode::kSuccess : ResultCode::kWritingFile;
}

// Can be called repeatedly: a second call, such as the destructor's after an explicit close, finds
// -1 and returns kSuccess.
ResultCode File::close() {
  mapping_.unmap();
  if (fd_ < 0) return ResultCode::kSuccess;
  // fd_ is cleared even when close fails, so the same number is never closed again after the
  // system may have reused it.
  const int rc = ::close(std::exchange(fd_, -1));
  return rc == 0 ? ResultCode::kSuccess : ResultCode::kClosingFile;
}

ResultCode take_mode_of_replaced(File& file, const std::string& to) {
  struct stat st {};
  if (::stat(to.c_str(), &st) != 0) {
    // With nothing to replace, the file keeps the mode it was created with.
    return errno == ENOENT ? ResultCode::kSuccess : ResultCode::kWritingFile;
  }
  // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits: 0100640
  // gives 0640.
  if (!S_ISREG(st.st_mode) || !owner_may_write(st) ||
      ::fchmod(file.fd_, st.st_mode & 07777) != 0) {
    return ResultCode::kWritingFile;
  }
  return ResultCode::kSuccess;
}

// rename works only within one file system, which is why the new file is written beside its
// target.
ResultCode rename_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? ResultCode::kSuccess
                                                     : ResultCode::kWritingFile;
}

void remove_file(const std::string& path) { static_cast<void>(std::remove(path.c_str())); }

}  // namespace engine::detail
