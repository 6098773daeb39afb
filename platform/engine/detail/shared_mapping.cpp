// Copies into a shared mapping, guarded against the bus error of a file cut short under it.
#include "platform/engine/detail/shared_mapping.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace engine::detail {
namespace {

// The mapping covers a quarter more than the file, and at least this much more, so that a
// growing file is remapped now and then, not at every new block.
constexpr std::size_t kMinimumHeadroom = std::size_t{64} << 10;

// Set while this thread copies into a mapping: a bus error then returns there.
thread_local sigjmp_buf* copy_in_progress = nullptr;
struct sigaction earlier_bus_action {};

void on_bus_error(int signal_number, siginfo_t* info, void* context) {
  if (copy_in_progress != nullptr) siglongjmp(*copy_in_progress, 1);
  // Not ours: whatever was there before takes it.
  if ((earlier_bus_action.sa_flags & SA_SIGINFO) != 0 &&
      earlier_bus_action.sa_sigaction != nullptr) {
    earlier_bus_action.sa_sigaction(signal_number, info, context);
    return;
  }
  if (earlier_bus_action.sa_handler != SIG_DFL && earlier_bus_action.sa_handler != SIG_IGN) {
    earlier_bus_action.sa_handler(signal_number);
    return;
  }
  // The fault comes back on return and ends the process as it would have without us.
  sigaction(SIGBUS, &earlier_bus_action, nullptr);
}

void install_bus_handler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    // Not blocked while handled: the jump out leaves the signal mask as it was, without the
    // system call that saving and restoring the mask would cost every copy.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &earlier_bus_action);
  });
}

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// Makes copy(0), copy(1) ... copy(count - 1); returns how many were made before a bus error, or
// count. Nothing here may own a resource: a bus error leaves by a jump, past any destructor.
template <typename Copy>
std::size_t copy_guarded(std::size_t count, const Copy& copy) {
  sigjmp_buf jump;
  volatile std::size_t copied = 0;
  if (sigsetjmp(jump, 0) == 0) {
    copy_in_progress = &jump;
    for (std::size_t i = 0; i < count; ++i) {
      copy(i);
      copied = copied + 1;
    }
  }
  copy_in_progress = nullptr;
  return copied;
}

}  // namespace

SharedMapping::SharedMapping(SharedMapping&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      unavailable_(std::exchange(other.unavailable_, false)) {}

SharedMapping& SharedMapping::operator=(SharedMapping&& other) noexcept {
  if (this != &other) {
    unmap();
    base_ = std::exchange(other.base_, nullptr);
    length_ = std::exchange(other.length_, 0);
    unavailable_ = std::exchange(other.unavailable_, false);
  }
  return *this;
}

ResultCode SharedMapping::cover(int fd, uint64_t end) {
  if (end <= length_) return ResultCode::kSuccess;
  const std::size_t wanted = static_cast<std::size_t>(end);
  std::size_t length = wanted + std::max(wanted / 4, kMinimumHeadroom);
  length = (length + page_size() - 1) / page_size() * page_size();
  void* mapped = base_ == nullptr
                     ? ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : ::mremap(base_, length_, length, MREMAP_MAYMOVE);
  if (mapped == MAP_FAILED) {
    unmap();
    unavailable_ = true;
    return ResultCode::kWritingFile;
  }
  base_ = static_cast<uint8_t*>(mapped);
  length_ = length;
  return ResultCode::kSuccess;
}

ResultCode SharedMapping::write(int fd, uint64_t size, std::span<const Piece> pieces,
                                ResultCode cut_short) {
  uint64_t end = 0;
  for (const Piece& piece : pieces) {
    if (piece.offset + piece.bytes.size() > size) return ResultCode::kWritingFile;
    end = std::max(end, piece.offset + piece.bytes.size());
  }
  if (end == 0) return ResultCode::kSuccess;
  if (const ResultCode mapped = cover(fd, size); mapped != ResultCode::kSuccess) return mapped;
  install_bus_handler();
  uint8_t* const base = base_;
  const std::size_t copied = copy_guarded(pieces.size(), [&](std::size_t i) {
    std::memcpy(base + pieces[i].offset, pieces[i].bytes.data(), pieces[i].bytes.size());
  });
  if (copied == pieces.size()) return ResultCode::kSuccess;
  // A bus error: the file no longer holds the bytes the copy went to, or they could not be stored.
  const Piece& failed = pieces[copied];
  struct stat st {};
  const bool shorter = ::fstat(fd, &st) == 0 &&
                       static_cast<uint64_t>(st.st_size) < failed.offset + failed.bytes.size();
  return shorter ? cut_short : ResultCode::kWritingFile;
}

ResultCode SharedMapping::read(int fd, uint64_t size, uint64_t offset, std::span<uint8_t> out) {
  if (offset + out.size() > size) return ResultCode::kReadingFile;
  if (cover(fd, size) != ResultCode::kSuccess) return ResultCode::kReadingFile;
  install_bus_handler();
  const uint8_t* const from = base_ + offset;
  const std::size_t copied =
      copy_guarded(1, [&](std::size_t) { std::memcpy(out.data(), from, out.size()); });
  return copied == 1 ? ResultCode::kSuccess : ResultCode::kReadingFile;
}

void SharedMapping::unmap() {
  if (base_ != nullptr) ::munmap(base_, length_);
  base_ = nullptr;
  length_ = 0;
}

}  // namespace engine::detail
