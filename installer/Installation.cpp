/*
 * Performs the installation after the summary page and keeps the figures shown while files are
 * extracted. Each step writes outside the program: registry values for removal, the ini file
 * "unwizard.inf" in DestDir, files unpacked from "install.lib" through the engine's shared XZ
 * object, and shortcuts in the group folder. A failed step appends a line to engine.Failures and
 * the remaining steps still run. InstallProgress adds up the bytes of finished entries to turn
 * each callback into a percentage for the whole installation.
 */
#include "installer/Installation.h"

#include <QStorageInfo>
#include <QString>

#include <filesystem>
#include <system_error>

#include "components/NameSanitizer.h"
#include "components/RegHelpers.h"
#include "installer/SetupEngine.h"
#include "installer/ShellLink.h"
#include "installer/WizardUtils.h"
#include "installer/ZipResult.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

std::string UnwizardPath(const SetupEngine& engine) {
  return (fs::path(engine.DestDir) / kUnwizardInfName).string();
}

// Keys are numbered from File0, so {"a","b"} writes File0=a and File1=b. An empty list writes
// nothing.
void WriteList(IniFile& ini, const std::string& section, const std::vector<std::string>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    ini.WriteString(section, "File" + std::to_string(i), entries[i]);
}

void Save(SetupEngine& engine, IniFile& ini) {
  // A failed write becomes one Failures line with the file's error text; nothing is retried.
  if (!ini.UpdateFile()) engine.Failures.push_back(ini.ErrorString());
}

void ExtractList(SetupEngine& engine, const std::vector<std::string>& entries,
                 const std::string& folder) {
  // An empty list returns before XZ is touched, so it adds no failure line.
  if (entries.empty()) return;
  engine.XZ.ZipFileName = engine.InstallLibPath();
  engine.XZ.ExtractDirectory = folder;
  engine.XZ.Overwrite = xowAlways;
  // XZ is shared between lists, so the old names must be cleared; otherwise the previous folder's
  // files would be extracted here too.
  engine.XZ.FilesToProcess.clear();
  for (const std::string& entry : entries)
    if (std::string name = GetField(entry, 1); !name.empty()) engine.XZ.FilesToProcess.push_back(name);
  const int result = engine.XZ.Unzip(xcdKindAdd);
  ReportZipResult(result, "extracting ", engine.Inf.Name);
  if (result != XCD_OK) {
    std::string why = ZipResultText(result, "extracting", engine.Inf.Name);
    // When ZipResultText has no text for this result, the failure line says instead that no name
    // matched in the archive.
    if (why.empty()) why = "nothing in " + std::string(kInstallLibName) + " matched";
    engine.Failures.push_back("Files for " + folder + " were not all installed (archive result " +
                              std::to_string(result) + "): " + why);
  }
}

// Adds the execute right wherever the file may be read, as chmod a+X would.
void MakeExecutable(const std::string& path) {
  std::error_code error;
  const fs::perms perms = fs::status(path, error).permissions();
  // If the status cannot be read, the file is left unchanged. perm_options::add keeps the existing
  // bits, so rw-r----- becomes rwxr-x---.
  if (error) return;
  fs::perms add = fs::perms::none;
  if ((perms & fs::perms::owner_read) != fs::perms::none) add |= fs::perms::owner_exec;
  if ((perms & fs::perms::group_read) != fs::perms::none) add |= fs::perms::group_exec;
  if ((perms & fs::perms::others_read) != fs::perms::none) add |= fs::perms::others_exec;
  fs::permissions(path, add, fs::perm_options::add, error);
}

}  // namespace

void RegisterUninstall(SetupEngine& engine) {
  const std::string key = UninstallKey(engine.Inf.Name);
  // The uninstaller constant ends in a space and DestDir follows it directly. With WindowsDir
  // "/h/share" and DestDir "/opt/p", this gives "/h/share/KVBUNWIZ.EXE /opt/p".
  const std::string uninstall =
      (fs::path(engine.Folders().WindowsDir) / kUninstallerCommand).string() + engine.DestDir;
  // && stops at the first write that fails, so the later values are not tried, and one Failures
  // line covers all three.
  const bool stored = WriteRegString(RegRoot::LocalMachine, key, kDisplayNameValue, engine.Inf.Name) &&
                      WriteRegString(RegRoot::LocalMachine, key, kUninstallStringValue, uninstall) &&
                      WriteRegString(RegRoot::LocalMachine, key, kPathValue, engine.DestDir);
  if (!stored)
    engine.Failures.push_back("Could not register " + engine.Inf.Name +
                              " for removal in the registry.");
}

void WriteUninstallInfo(SetupEngine& engine) {
  IniFile ini(UnwizardPath(engine));
  const SetupInf& inf = engine.Inf;
  ini.WriteString("Product", "Name", inf.Name);
  ini.WriteString("Product", "Version", inf.Version);
  ini.WriteString("Product", "Vendor", inf.Vendor);
  ini.WriteString("Product", "MainEXE", inf.MainEXE);
  ini.WriteString("Remove", "Destination directory", engine.DestDir);
  ini.WriteString("Remove", "Group Name", engine.ProgGroup);
  // FileCount is the entry count gathered while ListInstallArchive listed install.lib.
  ini.WriteInteger("Remove", "File count", engine.FileCount);
  WriteList(ini, "Installfiles", inf.InstallFiles);
  WriteList(ini, "Windowsfiles", inf.WindowsFiles);
  WriteList(ini, "Systemfiles", inf.SystemFiles);
  Save(engine, ini);
}

void ExtractProductFiles(SetupEngine& engine) {
  ExtractList(engine, engine.Inf.InstallFiles, engine.DestDir);
  ExtractList(engine, engine.Inf.WindowsFiles, engine.Folders().WindowsDir);
  ExtractList(engine, engine.Inf.SystemFiles, engine.Folders().SystemDir);
  // Only the main program gets the execute right, and only when extraction left it as a regular
  // file in DestDir.
  if (engine.HoldsMainProgram(engine.DestDir)) MakeExecutable(engine.MainProgramPath());
}

std::string GroupFolder(const SetupEngine& engine) {
  return (fs::path(engine.Folders().ProgramsDir) / engine.ProgGroup).string();
}

std::vector<std::string> CreateGroupIcons(SetupEngine& engine) {
  std::vector<std::string> links;
  const std::string group = GroupFolder(engine);
  std::error_code error;
  // The error code is not checked; DirExists decides afterwards, so a group folder that already
  // existed counts as success.
  fs::create_directories(group, error);
  if (!DirExists(group)) {
    engine.Failures.push_back("Could not create the group folder " + group + ".");
    return links;
  }
  for (const std::string& entry : engine.Inf.InstallFiles) {
    const std::string caption = GetField(entry, 2);
    // An entry with no caption in field 2 gets no shortcut and no failure line.
    if (caption.empty()) continue;
    const std::string target = (fs::path(engine.DestDir) / GetField(entry, 1)).string();
    const auto name = SafeFileName(caption + kShortcutExtension);
    std::string why = "the caption is not a file name";
    // When caption plus extension is not accepted as a file name, no link is attempted. The
    // failure line then shows the bare caption with the preset reason.
    const std::string shortcut = name ? (fs::path(group) / *name).string() : caption;
    // CreateShellLink may replace why with its own reason for failing.
    if (name && CreateShellLink(target, shortcut, caption, &why)) {
      links.push_back(shortcut);
    } else {
      engine.Failures.push_back("Could not create the shortcut " + shortcut + ": " + why);
    }
  }
  // The links go into "unwizard.inf" through a second IniFile on the same path. An empty list
  // writes no keys, but the file is still saved.
  WriteLinksToUninstallInfo(engine, links);
  return links;
}

void WriteLinksToUninstallInfo(SetupEngine& engine, const std::vector<std::string>& links) {
  IniFile ini(UnwizardPath(engine));
  // The keys are Link0, Link1 and so on, in the Remove section.
  for (std::size_t i = 0; i < links.size(); ++i)
    ini.WriteString("Remove", "Link" + std::to_string(i), links[i]);
  Save(engine, ini);
}

InstallProgress::InstallProgress(int64_t totalSize, std::string destDir)
    : totalSize_(totalSize), destDir_(std::move(destDir)) {
  // Measuring here gives DiskPercent a value before the first progress callback arrives.
  MeasureDisk();
}

void InstallProgress::EntryStarted(const TXcdFileStats& stats) {
  // Only the last path component is shown, so "bin/app" gives Installing "app".
  currentFile_ = "Installing \"" + fs::path(stats.FileName).filename().string() + "\".";
  entryPercent_ = 0;
}

void InstallProgress::EntryProgress(const TXcdFileStats& stats) {
  // Progress for a different entry adds the previous entry's last BytesDone to finishedBytes_, so
  // each finished entry is counted once. For example, if entry a ends at 300 and b first reports
  // 50, finishedBytes_ becomes 300 and the whole figure is taken from 350 over totalSize_.
  if (stats.FileName != lastEntry_) {
    finishedBytes_ += lastEntryBytes_;
    lastEntry_ = stats.FileName;
  }
  lastEntryBytes_ = stats.BytesDone;
  entryPercent_ = stats.Percent;
  wholePercent_ = static_cast<int>(ProgressPercent(stats.BytesDone + finishedBytes_, totalSize_));
  MeasureDisk();
}

void InstallProgress::MeasureDisk() {
  const QStorageInfo disk(QString::fromStdString(destDir_));
  // When QStorageInfo cannot describe the destination, the previous disk percentage stays.
  if (!disk.isValid()) return;
  // Used space is total minus free, and both figures are divided by 1024 before ProgressPercent.
  diskPercent_ = static_cast<int>(ProgressPercent((disk.bytesTotal() - disk.bytesFree()) / 1024,
                                                  disk.bytesTotal() / 1024));
}

}  // namespace ov
