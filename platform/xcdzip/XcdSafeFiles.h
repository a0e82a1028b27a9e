#pragma once
// Writing extracted files without ever leaving the extract folder. Entry
// names are checked before use; folders are opened one level at a time
// relative to the extract folder without following symbolic links; each file
// is written to a temporary name and renamed into place only when complete,
// so a failed or damaged file never remains and an existing file (or a link
// placed where the file goes) is replaced, never written through.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xcd {

// The folders and file name of an entry name, or nothing when the name is
// unsafe: empty, absolute, with a drive ("C:"), a ".." part or a control
// character. A backslash counts as a folder separator, as old DOS archivers
// wrote it. A name ending in a separator is a folder (fileName empty).
struct SafePath {
  std::vector<std::string> folders;
  std::string fileName;
  bool isFolder() const { return fileName.empty(); }
  std::string joined() const;
};
std::optional<SafePath> CheckEntryName(std::string_view name);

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

enum class PlaceStatus { Ok, Unsafe, CannotWrite };
enum class WriteStatus { Ok, DiskFull, Failed };

class ExtractFolder {
 public:
  // Creates the folder (and its parents) when missing; nothing on failure.
  static std::optional<ExtractFolder> Open(const std::string& path);

  // Opens, creating them as needed, the folders of a path inside this
  // folder. A folder that is a symbolic link is unsafe.
  PlaceStatus openFolders(const std::vector<std::string>& folders, FileDescriptor& out) const;

 private:
  explicit ExtractFolder(FileDescriptor fd) : fd_(std::move(fd)) {}
  FileDescriptor fd_;
};

// What is at name inside a folder, without following a link.
enum class ExistingKind { None, File, Folder, Other };
struct Existing {
  ExistingKind kind = ExistingKind::None;
  std::time_t mtime = 0;
};
Existing LookAt(int folderFd, const std::string& name);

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
  // An executable file gets the execute right wherever it may be read.
  WriteStatus commit(std::time_t mtime, bool executable = false);
  void abandon();
  int lastError() const { return error_; }

 private:
  WriteStatus fail(int error);
  int folderFd_;
  std::string finalName_;
  std::string tempName_;
  FileDescriptor fd_;
  bool committed_ = false;
  int error_ = 0;
};

}  // namespace xcd
