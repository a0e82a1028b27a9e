/*
 * Replaces a file by writing the new content to a hidden sibling named by PendingNameFor, syncing
 * it, renaming it over the target and syncing the folder. A SafeReplacement is used once: write
 * any number of times, or let another writer fill pendingPath, then commit. writeError_ keeps the
 * first write failure until commit reports it, and done_ marks the object spent after a rename or
 * an abandon. SafeReplaceFile runs that sequence for one buffer.
 */
#include "platform/safefiles/SafeReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/safefiles/FaultPoints.h"
#include "platform/safefiles/PendingFile.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

std::string PendingPathFor(const std::string& target) {
  const fs::path path(target);
  // e.g. /home/u/reply.qwk gives /home/u/.reply.qwk.new; a bare name gives .reply.qwk.new in the
  // current folder.
  return (path.parent_path() / PendingNameFor(path.filename().string())).string();
}

std::string FolderOf(const std::string& target) {
  const fs::path folder = fs::path(target).parent_path();
  // A bare name has an empty parent, which would not open as a folder, so "." stands for it.
  return folder.empty() ? std::string(".") : folder.string();
}

int SyncAndClose(FileDescriptor& file) {
  // The fsync error wins over the close error, and the descriptor is closed even when fsync
  // failed.
  int error = ::fsync(file.get()) == 0 ? 0 : errno;
  if (::close(file.release()) != 0 && error == 0) error = errno;
  return error;
}

// A folder that this file system cannot sync (EINVAL) is no failure.
int SyncFolder(const std::string& folder) {
  FileDescriptor handle = OpenFolder(folder);
  if (!handle.valid()) return errno;
  const int error = SyncAndClose(handle);
  return error == EINVAL || error == ENOTSUP ? 0 : error;
}

}  // namespace

std::string PendingNameFor(const std::string& targetName) { return "." + targetName + ".new"; }

std::string ReplaceOutcome::errorText() const { return ok ? std::string() : std::strerror(error); }

// A stale pending file is removed here, so the exclusive create in write can succeed.
SafeReplacement::SafeReplacement(std::string target)
    : target_(std::move(target)), pending_(PendingPathFor(target_)) {
  ::unlink(pending_.c_str());
}

SafeReplacement::~SafeReplacement() { abandon(); }

bool SafeReplacement::write(const void* data, std::size_t size) {
  // After a failure every later write is refused, so commit reports the first error.
  if (done_ || writeError_ != 0) return false;
  if (!file_.valid()) {
    file_ = FileDescriptor(
        ::open(pending_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file_.valid()) {
      writeError_ = errno;
      return false;
    }
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(file_.get(), bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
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
  // No write call created the file, so it must already exist, filled by another writer; O_NOFOLLOW
  // refuses a link under the name.
  if (!file_.valid()) {
    // Filled by another writer.
    file_ = FileDescriptor(::open(pending_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file_.valid()) return fail(errno);
  }
  struct stat info {};
  if (::fstat(file_.get(), &info) != 0) return fail(errno);
  if (!S_ISREG(info.st_mode)) return fail(EINVAL);
  // The new content keeps the rights of the file it replaces.
  struct stat old {};
  // Rights are copied only from an existing regular target; otherwise the pending file keeps the
  // rights it was created with.
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(file_.get(), old.st_mode & 07777) != 0)
    return fail(errno);
  // Syncing before the rename keeps a crash from leaving the target name on data not yet on disk.
  if (const int error = SyncAndClose(file_); error != 0) return fail(error);
  FaultPoint("replace:synced");
  if (::rename(pending_.c_str(), target_.c_str()) != 0) return fail(errno);
  // done_ is set before the folder sync, so a failing sync no longer removes anything: the target
  // already holds the new content.
  done_ = true;
  FaultPoint("replace:renamed");
  const int folderError = SyncFolder(FolderOf(target_));
  // ok is false when only the folder sync failed, although the rename has already happened.
  return {folderError == 0, folderError};
}

void SafeReplacement::abandon() {
  file_ = FileDescriptor();
  if (!done_) ::unlink(pending_.c_str());
  done_ = true;
}

ReplaceOutcome SafeReplaceFile(const std::string& target, std::string_view bytes) {
  SafeReplacement replacement(target);
  replacement.write(bytes);  // a failed write is reported by the commit
  return replacement.commit();
}

}  // namespace ov
