#include "platform/xcdzip/XcdSafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "platform/xcdzip/XcdArchive.h"

namespace xcd {
namespace {

bool HasDrive(std::string_view part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

bool HasControlCharacter(std::string_view name) {
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string TempNameFor() {
  static std::atomic<unsigned> counter{0};
  return ".xcdtmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::string SafePath::joined() const {
  std::string path;
  for (const auto& folder : folders) path += folder + "/";
  return path + fileName;
}

std::optional<SafePath> CheckEntryName(std::string_view name) {
  if (name.empty() || HasControlCharacter(name)) return std::nullopt;
  if (name.front() == '/' || name.front() == '\\' || HasDrive(name)) return std::nullopt;
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    char c = i < name.size() ? name[i] : '/';
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  if (parts.empty()) return std::nullopt;
  SafePath path;
  bool folderEntry = name.back() == '/' || name.back() == '\\';
  if (!folderEntry) {
    path.fileName = parts.back();
    parts.pop_back();
  }
  path.folders = std::move(parts);
  return path;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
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

std::optional<ExtractFolder> ExtractFolder::Open(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  return ExtractFolder(std::move(fd));
}

PlaceStatus ExtractFolder::openFolders(const std::vector<std::string>& folders,
                                       FileDescriptor& out) const {
  FileDescriptor current(::dup(fd_.get()));
  if (!current.valid()) return PlaceStatus::CannotWrite;
  for (const auto& folder : folders) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(current.get(), folder.c_str(), flags);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(current.get(), folder.c_str(), 0777) != 0 && errno != EEXIST)
        return PlaceStatus::CannotWrite;
      next = ::openat(current.get(), folder.c_str(), flags);
    }
    if (next < 0) {
      struct stat st{};
      bool isLink = ::fstatat(current.get(), folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(st.st_mode);
      return isLink ? PlaceStatus::Unsafe : PlaceStatus::CannotWrite;
    }
    current = FileDescriptor(next);
  }
  out = std::move(current);
  return PlaceStatus::Ok;
}

Existing LookAt(int folderFd, const std::string& name) {
  struct stat st{};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  ExistingKind kind = S_ISREG(st.st_mode)   ? ExistingKind::File
                      : S_ISDIR(st.st_mode) ? ExistingKind::Folder
                                            : ExistingKind::Other;
  return {kind, st.st_mtime};
}

PendingFile::PendingFile(int folderFd, std::string finalName)
    : folderFd_(folderFd), finalName_(std::move(finalName)) {}

PendingFile::~PendingFile() { abandon(); }

bool PendingFile::open() {
  // Where nothing stands yet the file is written under its own name (and
  // removed again if it is not finished); a file that exists is replaced
  // only by a complete one written beside it.
  const int direct = ::openat(folderFd_, finalName_.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    if (errno != EEXIST) break;
  }
  error_ = errno;
  tempName_.clear();
  return false;
}

WriteStatus PendingFile::fail(int error) {
  error_ = error;
  abandon();
  return IsDiskFullErrno(error) ? WriteStatus::DiskFull : WriteStatus::Failed;
}

WriteStatus PendingFile::write(const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t written = ::write(fd_.get(), bytes, length);
    if (written < 0 && errno == EINTR) continue;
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
  if (::close(fd_.release()) != 0) return fail(errno);
  if (tempName_ != finalName_ &&
      ::renameat(folderFd_, tempName_.c_str(), folderFd_, finalName_.c_str()) != 0)
    return fail(errno);
  committed_ = true;
  return WriteStatus::Ok;
}

void PendingFile::abandon() {
  fd_ = FileDescriptor();
  if (!committed_ && !tempName_.empty()) ::unlinkat(folderFd_, tempName_.c_str(), 0);
  tempName_.clear();
}

}  // namespace xcd
