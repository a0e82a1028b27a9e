/*
 * Holds the state the pages share and the steps around them. The constructor points XZ at the zip
 * libraries in the installer folder and counts listed entries only while ListInstallArchive sets
 * CountingEntries. ReadSetupInf fills Inf, DestDir and ProgGroup; DetectUpdate may then replace
 * DestDir and set update mode, and MakeDestDir checks and creates DestDir. CreateWorkDir makes the
 * folder that ExtractSetupLib fills; RemoveWorkDir or the destructor deletes it.
 */
#include "installer/SetupEngine.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "components/NameSanitizer.h"
#include "components/PathHelpers.h"
#include "components/ProductKey.h"
#include "installer/WizardUtils.h"
#include "installer/ZipResult.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// mkdtemp requires the trailing six X characters and replaces them in place.
constexpr const char* kWorkDirTemplate = "kvbwiz-XXXXXX";

std::string Join(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// A value of a key that is only read: the key is not created for it.
template <typename Read>
auto ReadExisting(const std::string& key, const std::string& name, Read read)
    -> decltype(read(std::declval<Registry&>())) {
  Registry reg;
  try {
    // A value is read only when both the key and the value exist; otherwise the default value is
    // returned, which is false or an empty string for the readers used here.
    if (reg.openKey(key, false) && reg.valueExists(name)) return read(reg);
  } catch (const ERegistryException&) {
    // a value of another type counts as missing
  }
  return {};
}

// "~" and "~/..." name the user's home folder.
std::string ExpandHome(const std::string& path) {
  // Only "~" alone and "~/..." are expanded, so "~/apps" becomes the home folder plus "/apps" and
  // "~user/x" is left as it is.
  if (path == "~" || path.rfind("~/", 0) == 0) return QDir::homePath().toStdString() + path.substr(1);
  return path;
}

void AddGroupsBelow(const fs::path& root, const fs::path& folder, std::vector<std::string>& groups) {
  std::vector<fs::path> children;
  std::error_code error;
  // A listing error ends the loop without a message, and an entry whose type cannot be read counts
  // as not a folder.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind)) children.push_back(it->path());
  }
  // Sorting gives a stable order. Each child's subfolders are added before the child itself, so
  // under root, "a/b" comes before "a".
  std::sort(children.begin(), children.end());
  for (const fs::path& child : children) {
    AddGroupsBelow(root, child, groups);
    groups.push_back(child.lexically_relative(root).string());
  }
}

bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code e1, e2;
  const fs::path pa = fs::weakly_canonical(a, e1);
  const fs::path pb = fs::weakly_canonical(b, e2);
  // A path that cannot be resolved counts as a different place, so MakeDestDir does not warn about
  // it.
  if (e1 || e2) return false;
  return fs::path(RemoveTrailingBackslash(pa.string())) == fs::path(RemoveTrailingBackslash(pb.string()));
}

}  // namespace

SetupFolders SetupFolders::ForUser(const std::string& installerDir) {
  const std::string dataHome =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  SetupFolders folders;
  folders.InstallerDir = RemoveTrailingBackslash(installerDir);
  folders.WindowsDir = dataHome;
  folders.SystemDir = Join(dataHome, "system");
  folders.ProgramsDir = Join(dataHome, "applications");
  folders.TempDir = QDir::tempPath().toStdString();
  return folders;
}

std::string UninstallKey(const std::string& productName) { return kUninstallKeyPrefix + productName; }

SetupEngine::SetupEngine(SetupFolders folders) : folders_(std::move(folders)) {
  XZ.Compression = 6;
  XZ.UsePaths = false;
  XZ.UseTempFile = false;
  XZ.SetLibraryFiles(Join(InstallerDir(), XCD_ZIP_LIBRARY_FILE),
                     Join(InstallerDir(), XCD_UNZIP_LIBRARY_FILE));
  // Totals grow only while CountingEntries is true. Other archive operations that report listed
  // entries leave TotalSize and FileCount unchanged.
  XZ.OnListing = [this](TXceedZip&, const TXcdFileStats& stats) {
    if (!CountingEntries) return;
    TotalSize += stats.Size;
    ++FileCount;
  };
}

SetupEngine::~SetupEngine() {
  if (!SetupWorkDir.empty()) {
    std::error_code error;
    // Errors are ignored here, since a destructor cannot report them.
    fs::remove_all(SetupWorkDir, error);
  }
}

std::string SetupEngine::InstallLibPath() const { return Join(InstallerDir(), kInstallLibName); }

bool SetupEngine::ReaderIsRunning() const {
  return ReadExisting(kMainKey, kStatusValue, [](Registry& reg) { return reg.readBool(kStatusValue); });
}

bool SetupEngine::CreateWorkDir() {
  std::string pattern = Join(folders_.TempDir, kWorkDirTemplate);
  // On success mkdtemp has rewritten pattern to the new folder's name and created that folder with
  // mode 0700.
  if (!::mkdtemp(pattern.data())) {
    showInfo("Error creating temporary directory");
    return false;
  }
  SetupWorkDir = pattern;
  return true;
}

void SetupEngine::ExtractSetupLib() {
  const std::string setupLib = Join(InstallerDir(), kSetupLibName);
  // With no work folder or no setup.lib, this returns without a message.
  if (SetupWorkDir.empty() || !fs::exists(setupLib)) return;
  XZ.ZipFileName = setupLib;
  XZ.ExtractDirectory = SetupWorkDir;
  XZ.Overwrite = xowAlways;
  XZ.FilesToProcess = {"*.*"};
  ReportZipResult(XZ.Unzip(xcdKindAdd), "Preparing to run setup", Inf.Name);
}

bool SetupEngine::ReadSetupInf() {
  const IniFile ini(Join(InstallerDir(), kSetupInfName));
  if (!ini.Loaded()) {
    messageDlg("Required file \"setup.inf\" not found", MsgKind::Error);
    return false;
  }
  ov::ReadSetupInf(ini, Inf);
  DestDir = ExpandHome(Inf.DestDir);
  ProgGroup = Inf.ProgGroup;
  return true;
}

void SetupEngine::LoadProgramGroups() {
  ProgramGroups.clear();
  AddGroupsBelow(folders_.ProgramsDir, folders_.ProgramsDir, ProgramGroups);
  // The setup.inf group is appended even when it was already found below, so it may appear twice.
  ProgramGroups.push_back(ProgGroup);
}

void SetupEngine::DetectUpdate() {
  const std::string key = UninstallKey(Inf.Name);
  const std::string displayName = ReadExisting(
      key, kDisplayNameValue, [](Registry& reg) { return reg.readString(kDisplayNameValue); });
  // Unless the registered DisplayName equals Inf.Name, DestDir and InstallMode stay as they were.
  if (displayName != Inf.Name) return;
  const std::string path =
      ReadExisting(key, kPathValue, [](Registry& reg) { return reg.readString(kPathValue); });
  // A registered folder that no longer holds the main program leaves setup in install mode.
  if (!HoldsMainProgram(path)) return;
  DestDir = path;
  InstallMode = kUpdateMode;
}

bool SetupEngine::ListInstallArchive() {
  if (!fs::exists(InstallLibPath())) {
    messageDlg("Required installation file INSTALL.LIB not found", MsgKind::Error);
    return false;
  }
  XZ.ZipFileName = InstallLibPath();
  // The counts are reset so that listing again after Back and Next does not add to the earlier
  // totals.
  TotalSize = 0;
  FileCount = 0;
  CountingEntries = true;
  const int result = XZ.List();
  CountingEntries = false;
  // Any result at or above XCD_ARCHIVE_NOT_FOUND counts as failure; smaller results pass.
  if (result >= XCD_ARCHIVE_NOT_FOUND) {
    messageDlg("A Error occurred while reading INSTALL.LIB", MsgKind::Error);
    return false;
  }
  return true;
}

int SetupEngine::MakeDestDir() {
  if (DestDir.empty() || fs::path(DestDir).is_relative()) {
    messageDlg("You must enter a valid directory path", MsgKind::Warning);
    return 1;
  }
  // Installing into the installer's own folder is refused with a warning and result 1.
  if (SamePlace(DestDir, InstallerDir())) {
    messageDlg("This temporary directory will be removed when installation is complete.",
               MsgKind::Warning);
    return 1;
  }
  DestDir = RemoveTrailingBackslash(DestDir);
  fs::path level;
  // Each missing component is created in turn: with /opt present, "/opt/a/b" creates /opt/a and
  // then /opt/a/b. Empty components, such as the one after a trailing separator, are skipped.
  for (const fs::path& part : fs::path(DestDir)) {
    level /= part;
    if (part.empty() || DirExists(level.string())) continue;
    std::error_code error;
    fs::create_directory(level, error);
    if (error || !DirExists(level.string())) {
      messageDlg("Cannot create directory. Please check syntax" + level.string(), MsgKind::Warning);
      return 2;
    }
  }
  return 0;
}

void SetupEngine::RemoveWorkDir() {
  if (SetupWorkDir.empty()) return;
  // Clearing SetupWorkDir afterwards stops the destructor from removing the folder again and makes
  // WorkFile return empty.
  EmptyWorkDir(SetupWorkDir);
  std::error_code error;
  fs::remove_all(SetupWorkDir, error);
  if (error) showInfo("Error removing temporary directory");
  SetupWorkDir.clear();
}

std::string SetupEngine::WorkFile(const std::string& name) const {
  const auto safe = SafeFileName(name);
  // Returns empty when there is no work folder or SafeFileName rejects the name.
  if (SetupWorkDir.empty() || !safe) return {};
  return Join(SetupWorkDir, *safe);
}

bool SetupEngine::HoldsMainProgram(const std::string& folder) const {
  const std::string name = Inf.MainExeName();
  std::error_code error;
  // An empty folder or an empty main program name gives false without touching the disk.
  return !folder.empty() && !name.empty() && fs::is_regular_file(Join(folder, name), error);
}

// The path is built whether or not the file exists; HoldsMainProgram does the check.
std::string SetupEngine::MainProgramPath() const { return Join(DestDir, Inf.MainExeName()); }

}  // namespace ov
