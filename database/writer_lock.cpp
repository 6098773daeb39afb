#include "database/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/dos/file_names.h"

namespace db {
namespace {

constexpr char kLockedTable[] = "BGS.DBF";

}  // namespace

WriterLock WriterLock::take(std::string_view directory) {
  const auto name = dos::find_file(kLockedTable, directory);
  if (!name) return WriterLock(-1, {});
  const std::string path = directory.empty() ? *name : std::string(directory) + "/" + *name;
  // Read access is enough for flock, so a read-only BGS.DBF is locked as well.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return WriterLock(-1, {});  // removed since the lookup: nothing to lock
    return WriterLock(-1, "Can not lock " + *name + " (" + std::strerror(error) + ")");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return WriterLock(-1, kWriterLockRefused);
    return WriterLock(-1, "Can not lock " + *name + " (" + std::strerror(error) + ")");
  }
  return WriterLock(fd, {});
}

WriterLock::WriterLock(WriterLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), message_(std::move(other.message_)) {}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    message_ = std::move(other.message_);
  }
  return *this;
}

WriterLock::~WriterLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor of the open file releases the flock
}

WriterLock take_writer_lock_or_exit() {
  WriterLock lock = WriterLock::take();
  if (lock.refused()) {
    std::printf("%s\n", lock.message().c_str());
    std::fflush(stdout);
    std::exit(1);
  }
  return lock;
}

}  // namespace db
