#pragma once
// The installer's engine: the checks and preparation before the pages, the
// state the pages share (destination, program group, install mode, the size
// of "install.lib"), the destination's creation and the clean-up at the end.
// No widgets: every question and failure goes through the message service.
#include <cstdint>
#include <string>
#include <vector>

#include "components/XcdZip32.h"
#include "installer/SetupInf.h"

namespace ov {

inline const std::string kUninstallKeyPrefix =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kDisplayNameValue = "DisplayName";
inline constexpr const char* kUninstallStringValue = "UninstallString";
inline constexpr const char* kPathValue = "Path";
inline constexpr const char* kStatusValue = "Status";  // under kMainKey: the reader runs
inline constexpr const char* kSetupLibName = "setup.lib";
inline constexpr const char* kInstallLibName = "install.lib";
inline constexpr const char* kInstallMode = "Installation";
inline constexpr const char* kUpdateMode = "Update";

// Where the installer finds its files and puts the product's. The Windows
// directory of the classic installer is the user's data home, its system
// directory a "system" folder there, its start menu's programs the
// applications folder of the data home (program groups are subfolders).
struct SetupFolders {
  std::string InstallerDir;  // setup.inf, setup.lib, install.lib, the zip library
  std::string WindowsDir;
  std::string SystemDir;
  std::string ProgramsDir;
  std::string TempDir;  // where the private work folder is made

  // The folders of the user running the installer in installerDir.
  static SetupFolders ForUser(const std::string& installerDir);
};

std::string UninstallKey(const std::string& productName);

class SetupEngine {
 public:
  explicit SetupEngine(SetupFolders folders);
  ~SetupEngine();  // removes the work folder when it is still there
  SetupEngine(const SetupEngine&) = delete;
  SetupEngine& operator=(const SetupEngine&) = delete;

  const SetupFolders& Folders() const { return folders_; }
  const std::string& InstallerDir() const { return folders_.InstallerDir; }
  std::string InstallLibPath() const;

  // Whether the reader says it is running ("Status" under the product key).
  bool ReaderIsRunning() const;
  // A new folder of this user's alone for setup's own files. False (after
  // the message) when it cannot be made.
  bool CreateWorkDir();
  // Unpacks "setup.lib" (when it is there) into the work folder.
  void ExtractSetupLib();
  // Reads "setup.inf"; false (after the message) when it is missing.
  bool ReadSetupInf();
  // Every folder below the programs folder, a folder's subfolders before
  // it, then the group of setup.inf.
  void LoadProgramGroups();
  // An earlier installation registered for removal, whose folder still
  // holds the main program, becomes the destination, in update mode.
  void DetectUpdate();
  // Lists "install.lib" for its size and entry count.
  bool ListInstallArchive();
  // 0 ready, 1 back to the destination page (after a warning), 2 a folder
  // could not be created (after a warning).
  int MakeDestDir();
  // Empties and removes the work folder.
  void RemoveWorkDir();

  // A file of the work folder by a name from setup.inf; empty when the name
  // is not a plain file name or the work folder is missing.
  std::string WorkFile(const std::string& name) const;
  bool HoldsMainProgram(const std::string& folder) const;
  std::string MainProgramPath() const;  // in DestDir

  SetupInf Inf;
  std::string DestDir;
  std::string ProgGroup;
  std::string InstallMode = kInstallMode;
  std::string SetupWorkDir;
  int64_t TotalSize = 0;
  int32_t FileCount = 0;
  bool CountingEntries = false;
  bool InstallDone = false;
  std::vector<std::string> ProgramGroups;
  // What the installation could not do, one line each, for the last page.
  std::vector<std::string> Failures;
  TXceedZip XZ;

 private:
  SetupFolders folders_;
};

}  // namespace ov
