// One writer at a time: every program that writes the database holds an exclusive advisory lock
// (flock) on the database's BGS.DBF for as long as it writes. The lock lives on a file the
// database already has, so no lock file appears; browsing takes no lock. A second writer is
// refused at once, before it writes anything.
//
// Use:
//   auto lock = db::WriterLock::take();           // in the database directory
//   if (lock.refused()) { show kWriterLockRefused (or lock.message()); stop without writing; }
//   ... write ...                                 // the lock is released when LOCK is destroyed
// or, in a command-line program, db::take_writer_lock_or_exit() at the start of its work.
//
// The lock is held on its own open file, so the engine opening and closing BGS.DBF meanwhile does
// not release it; it is not inherited by programs started with exec. A database directory without
// BGS.DBF has nothing to lock: take() then holds no lock and is not refused.
#pragma once

#include <string>
#include <string_view>

namespace db {

// The text shown when another program is writing the database.
inline constexpr char kWriterLockRefused[] =
    "The database is being changed by another program; try again when it has ended.";

class WriterLock {
 public:
  // Takes the lock on BGS.DBF (found whatever its case) in DIRECTORY, the current directory when
  // empty. Never waits: when another program holds it, the result is refused().
  static WriterLock take(std::string_view directory = {});

  WriterLock() = default;  // holds no lock and is not refused

  WriterLock(WriterLock&& other) noexcept;
  WriterLock& operator=(WriterLock&& other) noexcept;
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  ~WriterLock();  // releases the lock

  // True when the lock could not be taken: another program holds it, or BGS.DBF could not be
  // opened or locked. Nothing may be written then.
  bool refused() const { return !message_.empty(); }
  // True while this object holds the lock (false for a refused lock and for a directory without
  // BGS.DBF).
  bool held() const { return fd_ >= 0; }
  // Why the lock was refused (kWriterLockRefused, or the error of the open or lock); empty when
  // not refused.
  const std::string& message() const { return message_; }

 private:
  WriterLock(int fd, std::string message) : fd_(fd), message_(std::move(message)) {}
  int fd_ = -1;
  std::string message_;
};

// For command-line programs: takes the lock in the current directory or, when refused, writes the
// message and a line feed to standard output and ends the program with status 1. Keep the result
// for as long as the program writes.
WriterLock take_writer_lock_or_exit();

}  // namespace db
