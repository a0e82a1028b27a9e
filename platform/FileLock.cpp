/*
 * Opens the file once, creating it when missing, and takes an exclusive flock() lock without
 * blocking, retrying every 2 ms until the deadline; the lock lasts as long as the descriptor.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>

namespace ov {
namespace {

constexpr unsigned long kPollMicroseconds = 2000;

}  // namespace

FileLock::FileLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool FileLock::lock(int waitMs) {
  if (locked_) return true;
  if (fd_ < 0) return false;
  QDeadlineTimer deadline(waitMs);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // An interrupted call is retried like a held lock; any other error fails at once.
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (deadline.hasExpired()) return false;
    QThread::usleep(kPollMicroseconds);  // another process holds it for a moment
  }
  locked_ = true;
  return true;
}

}  // namespace ov
