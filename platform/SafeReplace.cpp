/*
 * Replaces a file by writing the new bytes into a hidden pending file in the target's own folder,
 * syncing it, renaming it over the target and then syncing the folder, so the target holds either
 * the old or the new content. SafeReplacement keeps the open descriptor, the first write error and
 * a done flag. write may be called many times, commit finishes once, and abandon (also run by the
 * destructor) closes and unlinks the pending file unless the rename has already happened.
 */
#include "platform/SafeReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/FaultPoints.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Kept in the target's folder so the final rename stays on one file system; for example "/a/b.ini"
// gives "/a/.b.ini.new".
std::string PendingPathFor(const std::string& target) {
  const fs::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + ".new")).string();
}

std::string FolderOf(const std::string& target) {
  const fs::path folder = fs::path(target).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// The fsync error wins; a close error is reported only when fsync succeeded, and the descriptor is
// closed either way.
int SyncAndClose(int fd) {
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// A folder that cannot be synced on this file system (EINVAL) is no failure.
int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = SyncAndClose(fd);
  return error == EINVAL || error == ENOTSUP ? 0 : error;
}

}  // namespace

std::string ReplaceOutcome::errorText() const { return ok ? std::string() : std::strerror(error); }

// A leftover pending file is removed here so that the exclusive create in write does not fail on
// it.
SafeReplacement::SafeReplacement(std::string target)
    : target_(std::move(target)), pending_(PendingPathFor(target_)) {
  ::unlink(pending_.c_str());
}

SafeReplacement::~SafeReplacement() { abandon(); }

bool SafeReplacement::write(const void* data, std::size_t size) {
  if (done_ || writeError_ != 0) return false;
  if (fd_ < 0) {
    fd_ = ::open(pending_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      writeError_ = errno;
      return false;
    }
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd_, bytes, size);
    // Interrupted before any byte was written, so the same chunk is tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that puts no bytes and reports no error is treated as a full disk.
      writeError_ = put < 0 ? errno : ENOSPC;
      return false;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

ReplaceOutcome SafeReplacement::fail(int error) {
  abandon();
  return {false, error};
}

ReplaceOutcome SafeReplacement::commit() {
  if (done_) return {false, EINVAL};
  if (writeError_ != 0) return fail(writeError_);
  if (fd_ < 0) {
    // Filled by another writer.
    fd_ = ::open(pending_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return fail(errno);
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return fail(errno);
  // Only a regular file is renamed over the target; with O_NOFOLLOW the open refuses a symbolic
  // link.
  if (!S_ISREG(info.st_mode)) return fail(EINVAL);
  const int syncError = SyncAndClose(fd_);
  fd_ = -1;
  if (syncError != 0) return fail(syncError);
  FaultPoint("replace:synced");
  if (::rename(pending_.c_str(), target_.c_str()) != 0) return fail(errno);
  // From here on the target already holds the new bytes, so abandon no longer unlinks anything and
  // a failed folder sync is returned as not ok.
  done_ = true;
  FaultPoint("replace:renamed");
  const int folderError = SyncFolder(FolderOf(target_));
  return {folderError == 0, folderError};
}

void SafeReplacement::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!done_) ::unlink(pending_.c_str());
  done_ = true;
}

ReplaceOutcome SafeReplaceFile(const std::string& target, std::string_view bytes) {
  SafeReplacement replacement(target);
  replacement.write(bytes);  // a failed write is reported by the commit
  return replacement.commit();
}

}  // namespace ov
