#pragma once
// An advisory lock on a file, taken with flock(): the kernel drops it when
// its holder ends, however it ends, so a lock is never stale, and nothing is
// written or synced to take it. The file is created when missing and stays
// (removing it would let a later locker lock a file nobody else sees).
#include <string>

namespace ov {

class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();  // releases the lock
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock, waiting at most waitMs while another holder has it
  // (0: only when it is free now). False when it stayed taken or the file
  // cannot be opened.
  bool lock(int waitMs);
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace ov
