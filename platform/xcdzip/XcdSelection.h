#pragma once
// The files a zip request names: plain names, masks in a folder, folders
// walked with -r; each with the entry name it gets in the archive.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/xcdzip/XcdArgs.h"
#include "platform/xcdzip/XcdSession.h"

namespace xcd {

struct Candidate {
  std::string source;     // path of the file on disk
  std::string entryName;  // name in the archive; a folder's ends with "/"
  struct stat info {};
  bool isFolder() const { return !entryName.empty() && entryName.back() == '/'; }
};

// The entry name of a path as given: folder parts kept unless junkPaths,
// the root, "." and ".." parts left out.
std::string EntryNameFor(const std::string& path, bool junkPaths);

class FileSelection {
 public:
  FileSelection(const ZipRequest& request, Session& session) : request_(request), session_(session) {}

  // Fills candidates; answers XCD_OK, XCD_DUPLICATE_NAMES or XCD_ABORTED.
  int32_t collect(std::vector<Candidate>& candidates);

 private:
  void addPlainName(const std::string& name);
  void addMatches(const std::string& folder, const std::string& mask, bool recurse);
  void addFile(const std::string& path, const struct stat& info);
  void addFolder(const std::string& path, const struct stat& info);
  bool wanted(const std::string& entryName) const;
  bool isArchive(const struct stat& info) const;

  const ZipRequest& request_;
  Session& session_;
  std::vector<Candidate>* out_ = nullptr;
  int32_t problem_ = XCD_OK;
  bool archiveExists_ = false;
  struct stat archiveInfo_ {};
};

}  // namespace xcd
