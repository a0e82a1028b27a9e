/*
 * Turns the file arguments of a zip request into candidates, each a disk path with its entry name
 * and stat data. collect takes each argument in turn. A plain name is added directly and is walked
 * when it is a folder and recursion is on. A wildcard argument is matched in its folder. addFile
 * and addFolder apply the request's filters before appending to the vector collect was given.
 * collect then merges duplicate entry names.
 */
#include "platform/xcdzip/XcdSelection.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/xcdzip/XcdMask.h"

namespace xcd {
namespace {

// Sorted, so a walk adds files in the same order each time; a folder that cannot be opened gives
// no names.
std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // "." adds no prefix, so a file matched in the current folder gets "x.c", not "./x.c".
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

}  // namespace

std::string EntryNameFor(const std::string& path, bool junkPaths) {
  std::vector<std::string> parts;
  std::string part;
  // The end counts as a final separator. "..", "." and empty parts are dropped, not resolved, so
  // "/tmp/../x/y.c" gives "tmp/x/y.c", or "y.c" with junkPaths.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    char c = i < path.size() ? path[i] : '/';
    if (c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    part.clear();
  }
  if (parts.empty()) return {};
  if (junkPaths) return parts.back();
  std::string name = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) name += "/" + parts[i];
  return name;
}

int32_t FileSelection::collect(std::vector<Candidate>& candidates) {
  out_ = &candidates;
  // The archive's device and inode are taken before any walk, so isArchive can keep the archive
  // itself out of the selection.
  archiveExists_ = ::stat(request_.archive.c_str(), &archiveInfo_) == 0;
  for (const auto& pattern : request_.files) {
    if (pattern.empty()) continue;
    if (!HasWildcard(pattern)) {
      addPlainName(pattern);
    } else {
      std::size_t slash = pattern.rfind('/');
      std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
      addMatches(folder, pattern.substr(slash == std::string::npos ? 0 : slash + 1),
                 request_.recurse);
    }
    if (problem_ != XCD_OK) return problem_;
    if (session_.aborted()) return XCD_ABORTED;
  }

  // One entry name, one file: the same file named twice is taken once, two
  // files under one name (paths discarded) would lose one of them.
  std::map<std::string, const Candidate*> byName;
  for (const auto& candidate : candidates) {
    // byName keeps the first candidate of each name. A later one with the same device and inode is
    // the same file and is dropped below. Any other file under that name ends the collection.
    auto [it, inserted] = byName.emplace(candidate.entryName, &candidate);
    if (inserted) continue;
    const struct stat& first = it->second->info;
    if (first.st_dev != candidate.info.st_dev || first.st_ino != candidate.info.st_ino)
      return XCD_DUPLICATE_NAMES;
  }
  std::vector<Candidate> kept;
  for (auto& candidate : candidates)
    if (byName[candidate.entryName] == &candidate) kept.push_back(candidate);
  candidates = std::move(kept);
  return XCD_OK;
}

void FileSelection::addPlainName(const std::string& name) {
  struct stat info {};
  // stat follows links, so a plain name that is a link is taken as its target.
  if (::stat(name.c_str(), &info) != 0) {
    session_.skip(name, XCD_SKIP_CANNOT_READ);
  } else if (S_ISREG(info.st_mode)) {
    addFile(name, info);
  } else if (S_ISDIR(info.st_mode)) {
    addFolder(name, info);
    if (request_.recurse) addMatches(name, "*", true);
  } else {
    // Neither a file nor a folder (a device or a pipe, for example), so it is reported with the
    // link reason.
    session_.skip(name, XCD_SKIP_LINK);
  }
}

void FileSelection::addMatches(const std::string& folder, const std::string& mask, bool recurse) {
  for (const auto& name : SortedNames(folder)) {
    if (IsHidden(name) && !request_.includeHidden) continue;
    std::string path = JoinPath(folder, name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      // A link to a file is stored as that file; links to folders are not
      // walked, so a walk never loops.
      if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    }
    if (S_ISDIR(info.st_mode)) {
      if (!recurse) continue;
      addFolder(path, info);
      addMatches(path, mask, true);
    } else if (S_ISREG(info.st_mode) && MaskMatches(mask, name)) {
      addFile(path, info);
    }
    if (problem_ != XCD_OK || session_.aborted()) return;
  }
}

void FileSelection::addFile(const std::string& path, const struct stat& info) {
  // Left out without a report: the archive itself, and files older than the -t date.
  if (isArchive(info)) return;
  if (request_.notBefore && info.st_mtime < *request_.notBefore) return;
  if (::access(path.c_str(), R_OK) != 0) {
    session_.skip(path, XCD_SKIP_CANNOT_READ);
    return;
  }
  std::string entryName = EntryNameFor(path, request_.junkPaths);
  if (entryName.empty() || !wanted(entryName)) return;
  out_->push_back(Candidate{path, entryName, info});
}

void FileSelection::addFolder(const std::string& path, const struct stat& info) {
  // No folder entries under -j, where names lose their path, nor in freshen mode.
  if (!request_.directoryEntries || request_.junkPaths) return;
  if (request_.mode == ZipMode::Freshen) return;
  std::string entryName = EntryNameFor(path, false);
  if (entryName.empty() || !wanted(entryName)) return;
  out_->push_back(Candidate{path, entryName + "/", info});
}

bool FileSelection::wanted(const std::string& entryName) const {
  // Inclusions and exclusions test the entry name, path included, unlike the wildcard argument,
  // which tests the bare name.
  if (!request_.includes.empty() && !AnyMaskMatches(request_.includes, entryName)) return false;
  return !AnyMaskMatches(request_.excludes, entryName);
}

bool FileSelection::isArchive(const struct stat& info) const {
  // While the archive does not exist, no file counts as the archive.
  return archiveExists_ && info.st_dev == archiveInfo_.st_dev && info.st_ino == archiveInfo_.st_ino;
}

}  // namespace xcd
