/*
 * Wraps one POSIX descriptor for positioned reads and writes, and keeps its own size so append
 * knows where the end is without asking the system. The size comes from fstat at open, then moves
 * only when a write passes it or truncate cuts it, so the object assumes it is the file's only
 * writer. Each open first closes whatever the object held, and a move hands the descriptor over
 * and leaves the source closed.
 */
#include "packet/BlockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ov {

BlockFile::~BlockFile() { close(); }

BlockFile::BlockFile(BlockFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_)) {}

BlockFile& BlockFile::operator=(BlockFile&& other) noexcept {
  if (this != &other) {
    // Closing first releases this object's own descriptor, which the exchange below would
    // otherwise overwrite without closing.
    close();
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool BlockFile::openWith(const std::string& path, int flags) {
  close();
  // O_CLOEXEC keeps the descriptor out of child processes, and the 0644 mode matters only when
  // O_CREAT makes the file. Because close() ran above, a failed open leaves the object closed.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat info {};
  // Only a regular file is accepted, since size_ is taken from st_size.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(info.st_size);
  path_ = path;
  return true;
}

bool BlockFile::openExisting(const std::string& path) { return openWith(path, O_RDWR); }

bool BlockFile::create(const std::string& path) {
  return openWith(path, O_RDWR | O_CREAT | O_TRUNC);
}

void BlockFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  path_.clear();
}

bool BlockFile::readAt(uint64_t offset, void* buffer, std::size_t count) const {
  if (fd_ < 0) return false;
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
    // An interrupted call is retried; a return of 0 means the file ended before count bytes
    // arrived, which counts as failure.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool BlockFile::writeAt(uint64_t offset, const void* buffer, std::size_t count) {
  if (fd_ < 0) return false;
  const auto* in = static_cast<const char*>(buffer);
  uint64_t position = offset;
  std::size_t left = count;
  while (left > 0) {
    const ssize_t put = ::pwrite(fd_, in, left, static_cast<off_t>(position));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    in += put;
    position += static_cast<uint64_t>(put);
    left -= static_cast<std::size_t>(put);
  }
  // size_ grows only after every byte is written, so a failed write leaves it unchanged.
  if (position > size_) size_ = position;
  return true;
}

bool BlockFile::append(const void* buffer, std::size_t count) {
  const uint64_t oldSize = size_;
  // writeAt leaves size_ at oldSize on failure, so truncate(oldSize) passes its size check and
  // cuts off any part of the write that did land.
  if (writeAt(oldSize, buffer, count)) return true;
  // A half-written tail would shift every later append off its block.
  truncate(oldSize);
  return false;
}

bool BlockFile::truncate(uint64_t size) {
  // Only keeping or shrinking the size is allowed; a closed file or a larger size returns false
  // and leaves the file untouched.
  if (fd_ < 0 || size > size_ || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
  size_ = size;
  return true;
}

}  // namespace ov
