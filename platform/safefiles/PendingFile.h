#pragma once
// Writing a file into a folder without ever writing through what already
// stands there: the folder is held open, the final name is never followed
// when it is a symbolic link, a new file is created exclusively, and a file
// that exists is replaced only by a complete one written beside it and
// renamed over it. Shared by the zip library and the coder; no Qt here.
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>

namespace ov {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  int release();
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens a folder for the *at calls; invalid when it is missing or no folder.
FileDescriptor OpenFolder(const std::string& path);

// What is at name inside a folder, without following a link.
enum class ExistingKind { None, File, Folder, Other };
struct Existing {
  ExistingKind kind = ExistingKind::None;
  std::time_t mtime = 0;
};
Existing LookAt(int folderFd, const std::string& name);

// ENOSPC and its relatives: the disk (or the quota) is full.
bool IsDiskFullErrno(int error);

enum class WriteStatus { Ok, DiskFull, Failed };

// One file written to a temporary name in its folder and renamed over the
// final name by commit(); abandoned (removed) unless committed.
class PendingFile {
 public:
  PendingFile(int folderFd, std::string finalName);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool open();  // false: errno tells why
  WriteStatus write(const void* data, std::size_t length);
  // Gives the file the modification time (and, when executable, the
  // execute right wherever it may be read), then puts it in place.
  WriteStatus commit(std::time_t mtime, bool executable = false);
  // Puts the file in place as written now.
  WriteStatus commit();
  void abandon();

 private:
  WriteStatus fail(int error);
  WriteStatus putInPlace();
  int folderFd_;
  std::string finalName_;
  std::string tempName_;
  FileDescriptor fd_;
  bool committed_ = false;
};

}  // namespace ov
