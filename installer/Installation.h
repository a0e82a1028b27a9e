#pragma once
// The installation proper, after the summary page: registration for
// removal, the uninstaller's "unwizard.inf", the product's files from
// "install.lib" into their three folders, and the program group's
// shortcuts. Every step that fails adds a line to the engine's Failures.
#include <cstdint>
#include <string>
#include <vector>

#include "components/XcdZip32.h"

namespace ov {

class SetupEngine;

inline constexpr const char* kUnwizardInfName = "unwizard.inf";
// The uninstaller of the product's maker; only its command line is written.
inline constexpr const char* kUninstallerCommand = "KVBUNWIZ.EXE ";

// DisplayName, UninstallString and Path under the product's uninstall key.
void RegisterUninstall(SetupEngine& engine);
// "unwizard.inf" in the destination, every section but the links.
void WriteUninstallInfo(SetupEngine& engine);
// Extracts the entries of the three lists into the destination, Windows
// and system folders; the main program is left executable.
void ExtractProductFiles(SetupEngine& engine);
// The program group's folder and one shortcut per entry with a caption;
// the shortcuts made are written to "unwizard.inf" and answered.
std::vector<std::string> CreateGroupIcons(SetupEngine& engine);
void WriteLinksToUninstallInfo(SetupEngine& engine, const std::vector<std::string>& links);
std::string GroupFolder(const SetupEngine& engine);

// What the status window shows while files are extracted: the entry, its
// percentage, the whole installation's and the destination disk's.
class InstallProgress {
 public:
  InstallProgress(int64_t totalSize, std::string destDir);

  void EntryStarted(const TXcdFileStats& stats);   // an entry begins
  void EntryProgress(const TXcdFileStats& stats);  // progress inside it

  const std::string& CurrentFile() const { return currentFile_; }
  int EntryPercent() const { return entryPercent_; }
  int WholePercent() const { return wholePercent_; }
  int DiskPercent() const { return diskPercent_; }

 private:
  void MeasureDisk();

  int64_t totalSize_;
  std::string destDir_;
  std::string lastEntry_;
  int64_t lastEntryBytes_ = 0;
  int64_t finishedBytes_ = 0;  // of the entries before the present one
  std::string currentFile_;
  int entryPercent_ = 0;
  int wholePercent_ = 0;
  int diskPercent_ = 0;
};

}  // namespace ov
