#pragma once
// The argument vectors of the two entries, turned into requests. The layout
// of each vector is described in XcdZipApi.h.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace xcd {

enum class ZipMode { Add, Freshen, Update, Delete };

struct ZipRequest {
  std::string password;
  ZipMode mode = ZipMode::Add;
  bool encrypt = false;
  int level = 6;
  bool moveFiles = false;
  bool includeHidden = false;
  bool directoryEntries = false;
  bool volumeLabel = false;  // there are no volume labels here: accepted, no effect
  bool recurse = false;
  bool junkPaths = false;
  bool noTempFile = false;   // the archive is always rebuilt safely beside itself
  std::string tempDir;
  std::vector<std::string> storedExtensions;
  bool multidisk = false;    // spanning is not supported: archives are written whole
  bool clearDisks = false;
  bool askComments = false;
  std::optional<std::time_t> notBefore;
  std::string archive;
  std::vector<std::string> files;
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
};

enum class UnzipMode { Extract, Freshen, Update, List, Test };
enum class OverwriteMode { Ask, Never, Always };

struct UnzipRequest {
  std::string password;
  UnzipMode mode = UnzipMode::Extract;
  bool junkPaths = false;
  bool lowerCaseNames = false;  // file names written in lower case
  bool multidisk = false;
  OverwriteMode overwrite = OverwriteMode::Ask;
  // Selected entries that match one of these are handed to the caller, not
  // written (XCD_CB_ENTRY_DATA).
  std::vector<std::string> memoryMasks;
  std::string archive;
  std::vector<std::string> masks;
  std::vector<std::string> excludes;
  std::string folder;  // empty: the current folder
};

// Both answer nothing when the vector is not understood.
std::optional<ZipRequest> ParseZipArgs(const std::vector<std::string>& args);
std::optional<UnzipRequest> ParseUnzipArgs(const std::vector<std::string>& args);

// "mmddyy" as local midnight; years below 80 are 20yy.
std::optional<std::time_t> ParseMmDdYy(const std::string& text);

}  // namespace xcd
