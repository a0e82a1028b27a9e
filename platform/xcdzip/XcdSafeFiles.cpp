/*
 * Checks entry names and opens the folders an entry needs inside the extract folder.
 * CheckEntryName splits a name into folder parts and a file name, rejecting names that could leave
 * the folder. ExtractFolder holds a descriptor of the extract folder, and openFolders walks from
 * it one openat per level, so no folder of the path is reached through a link.
 */
#include "platform/xcdzip/XcdSafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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
  // The loop runs one step past the end, which counts as a separator so the last part is flushed;
  // "a//./b" yields "a" and "b", while a single ".." part rejects the whole name.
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
  // Names made only of separators and "." parts, such as "./", are rejected.
  if (parts.empty()) return std::nullopt;
  SafePath path;
  // "dir/sub/" gives the folders "dir" and "sub" and an empty file name.
  bool folderEntry = name.back() == '/' || name.back() == '\\';
  if (!folderEntry) {
    path.fileName = parts.back();
    parts.pop_back();
  }
  path.folders = std::move(parts);
  return path;
}

std::optional<ExtractFolder> ExtractFolder::Open(const std::string& path) {
  std::error_code ignored;
  // Errors are ignored here; the open below decides success.
  std::filesystem::create_directories(path, ignored);
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  return ExtractFolder(std::move(fd));
}

PlaceStatus ExtractFolder::openFolders(const std::vector<std::string>& folders,
                                       FileDescriptor& out) const {
  // The walk uses a duplicate, so the folder's own descriptor stays in place for later calls.
  FileDescriptor current(::dup(fd_.get()));
  if (!current.valid()) return PlaceStatus::CannotWrite;
  for (const auto& folder : folders) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(current.get(), folder.c_str(), flags);
    // A missing folder is made, accepting one that appeared meanwhile (EEXIST), and opened again.
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(current.get(), folder.c_str(), 0777) != 0 && errno != EEXIST)
        return PlaceStatus::CannotWrite;
      next = ::openat(current.get(), folder.c_str(), flags);
    }
    if (next < 0) {
      // O_NOFOLLOW makes a link fail to open; this stat without following tells that case (Unsafe)
      // from other failures.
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

}  // namespace xcd
