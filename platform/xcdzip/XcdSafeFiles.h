#pragma once
// Writing extracted files without ever leaving the extract folder. Entry
// names are checked before use; folders are opened one level at a time
// relative to the extract folder without following symbolic links; each file
// is written through a PendingFile, so a failed or damaged file never
// remains and an existing file (or a link placed where the file goes) is
// replaced, never written through.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safefiles/PendingFile.h"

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

using ov::FileDescriptor;
using ov::PendingFile;
using ov::WriteStatus;

enum class PlaceStatus { Ok, Unsafe, CannotWrite };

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

using ov::Existing;
using ov::ExistingKind;
using ov::LookAt;

}  // namespace xcd
