/*
 * Writes one file into a folder held open by descriptor, so that the final name is either newly
 * created or replaced by a complete copy renamed over it. FileDescriptor closes what it owns when
 * destroyed or reassigned, and release hands the number out without closing it. PendingFile
 * expects open, then any number of write calls, then one commit; any failure, and the destructor,
 * abandons the file, removing it unless it was committed. LookAt and IsDiskFullErrno let callers
 * inspect a name or classify an errno.
 */
#include "platform/safefiles/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace ov {
namespace {

// The process id and a per-process atomic counter keep names apart across processes and threads,
// e.g. .ovtmp-4120-0, then .ovtmp-4120-1.
std::string TempNameFor() {
  static std::atomic<unsigned> counter{0};
  return ".ovtmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this check the descriptor would be closed and then taken back as if it were still
  // open.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

FileDescriptor OpenFolder(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Existing LookAt(int folderFd, const std::string& name) {
  struct stat st{};
  // Any stat failure, a missing name included, answers kind None with mtime 0; AT_SYMLINK_NOFOLLOW
  // makes a link report Other, not its target's kind.
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  ExistingKind kind = S_ISREG(st.st_mode)   ? ExistingKind::File
                      : S_ISDIR(st.st_mode) ? ExistingKind::Folder
                                            : ExistingKind::Other;
  return {kind, st.st_mtime};
}

bool IsDiskFullErrno(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

PendingFile::PendingFile(int folderFd, std::string finalName)
    : folderFd_(folderFd), finalName_(std::move(finalName)) {}

PendingFile::~PendingFile() { abandon(); }

bool PendingFile::open() {
  // Where nothing stands yet the file is written under its own name (and
  // removed again if it is not finished); a file that exists is replaced
  // only by a complete one written beside it.
  const int direct = ::openat(folderFd_, finalName_.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // Nothing stood under the name, so tempName_ equals finalName_: putInPlace then skips the
  // rename, and abandon removes this file.
  if (direct >= 0) {
    fd_ = FileDescriptor(direct);
    tempName_ = finalName_;
    return true;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName_ = TempNameFor();
    int fd = ::openat(folderFd_, tempName_.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = FileDescriptor(fd);
      return true;
    }
    // Only a name that is already taken is worth retrying; any other errno is left for the caller.
    if (errno != EEXIST) break;
  }
  // Clearing the name keeps abandon from unlinking a file this object never created.
  tempName_.clear();
  return false;
}

WriteStatus PendingFile::fail(int error) {
  abandon();
  return IsDiskFullErrno(error) ? WriteStatus::DiskFull : WriteStatus::Failed;
}

WriteStatus PendingFile::write(const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t written = ::write(fd_.get(), bytes, length);
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte write cannot progress and is reported as ENOSPC, so DiskFull.
    if (written <= 0) return fail(written < 0 ? errno : ENOSPC);
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return WriteStatus::Ok;
}

WriteStatus PendingFile::commit(std::time_t mtime, bool executable) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {mtime, 0}};
  ::futimens(fd_.get(), times);
  struct stat info {};
  if (executable && ::fstat(fd_.get(), &info) == 0)
    ::fchmod(fd_.get(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2));
  return putInPlace();
}

WriteStatus PendingFile::commit() { return putInPlace(); }

WriteStatus PendingFile::putInPlace() {
  // release hands out the descriptor so fd_ will not close it a second time.
  if (::close(fd_.release()) != 0) return fail(errno);
  if (tempName_ != finalName_ &&
      ::renameat(folderFd_, tempName_.c_str(), folderFd_, finalName_.c_str()) != 0)
    return fail(errno);
  committed_ = true;
  return WriteStatus::Ok;
}

void PendingFile::abandon() {
  fd_ = FileDescriptor();
  // Only this object's own name is removed; a committed file is kept.
  if (!committed_ && !tempName_.empty()) ::unlinkat(folderFd_, tempName_.c_str(), 0);
  tempName_.clear();
}

}  // namespace ov
