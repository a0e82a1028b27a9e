// The explorer window's archive commands: extracting the chosen files into
// the destination folder, opening them through the desktop, and deleting
// them from the packet. Every name from the packet passes the name
// sanitiser first, every archive result is checked, and what could not be
// done is told in one box at the end of the command. Each command reads the
// packet once for all the chosen files (and lists it once more where it
// must know what the packet holds), however many there are.
#include <QLineEdit>
#include <QTreeWidget>

#include <filesystem>
#include <set>

#include "components/Gauge95.h"
#include "components/NameSanitizer.h"
#include "components/PathHelpers.h"
#include "explorer/AFEMain.h"
#include "explorer/ExtListView.h"
#include "packet/AttachedFiles.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

std::string ArchiveError(int result) {
  return " (archive error " + std::to_string(result) + ")";
}

std::string OpenQuestion(const std::string& name) {
  return "Open \"" + Cp437ToUtf8(name) +
         "\"?\r\n\r\nThe file is handed to the program your desktop uses for files of its kind.";
}

// The folders the reader looks for packets in, as its settings name them.
std::vector<std::string> ReaderPacketFolders(const std::string& packet) {
  SettingsRecord settings;
  WindowPlacement placement;
  ReadSettings(settings, placement);
  return PacketFolders(settings.PacketsDir, settings.RepliesDir, packet);
}

// The files the archive component left out, for the life of the object.
class SkippedFiles {
 public:
  explicit SkippedFiles(TXceedZip& zip) : zip_(zip) {
    zip_.OnSkippingFile = [this](TXceedZip&, const TXcdSkipping& skipping) {
      names_.insert(skipping.FileName);
    };
  }
  ~SkippedFiles() { zip_.OnSkippingFile = nullptr; }
  SkippedFiles(const SkippedFiles&) = delete;
  SkippedFiles& operator=(const SkippedFiles&) = delete;

  bool contains(const std::string& name) const { return names_.count(LowerCase(name)) > 0; }

 private:
  TXceedZip& zip_;
  std::set<std::string> names_;  // lower case, as the component gives them
};

// Files from a packet are data: whatever was stored with them, they are
// never made executable.
bool RemoveExecutePermission(const std::string& path) {
  std::error_code error;
  fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::remove, error);
  return !error;
}

}  // namespace

// Busy with the hourglass (and the gauge while files are written) for the
// life of the object; a list refresh asked for meanwhile runs afterwards.
class TAFMainForm::ArchiveRun {
 public:
  ArchiveRun(TAFMainForm& form, bool showGauge) : form_(form) {
    form_.busy_ = true;
    if (showGauge) form_.Status->show();
    form_.UpdateCommands();
  }
  ~ArchiveRun() {
    form_.Status->hide();
    form_.Status->setProgress(0);
    form_.busy_ = false;
    form_.UpdateCommands();
    form_.RunPendingRefresh();
  }
  ArchiveRun(const ArchiveRun&) = delete;
  ArchiveRun& operator=(const ArchiveRun&) = delete;

 private:
  TAFMainForm& form_;
  BusyCursor hourglass_;
};

std::vector<TAttachItem*> TAFMainForm::SelectedFileItems() const {
  std::vector<TAttachItem*> items;
  for (int row : ListView1->SelectedRows())
    if (TAttachItem* item = rows_[static_cast<std::size_t>(row)].item) items.push_back(item);
  return items;
}

void TAFMainForm::Report(const Failures& failures) const {
  std::string text;
  for (const std::string& name : failures.refused)
    text += (text.empty() ? "" : "\r\n") + RefusedNameText(name);
  for (const std::string& line : failures.lines) text += (text.empty() ? "" : "\r\n") + line;
  if (!text.empty()) showError(text);
}

// ---------------------------------------------------------------- extract

void TAFMainForm::ExtractBtnClick() {
  if (ArchiveInUse()) return;
  std::vector<std::string> names;
  for (const TAttachItem* item : SelectedFileItems()) names.push_back(item->Name);
  if (names.empty()) return;
  const std::string destination = DestEdit->text().toStdString();
  if (!FolderExists(destination)) {
    showError("The destination folder " + destination + " does not exist.");
    return;
  }
  Failures failures;
  // Where the reader looks for packets, a file named like one would be
  // taken up as the user's replies or opened as mail.
  const std::vector<std::string> packetFolders = ReaderPacketFolders(Zipper.ZipFileName);
  std::vector<std::string> wanted;
  for (const std::string& name : PlainNames(names, failures)) {
    if (WouldPassForPacket(destination, name, packetFolders))
      failures.lines.push_back(PassesForPacketText(name, destination));
    else
      wanted.push_back(name);
  }
  if (!wanted.empty()) {
    ArchiveRun run(*this, true);
    ExtractFiles(wanted, destination, failures);
  }
  Report(failures);
}

std::vector<std::string> TAFMainForm::PlainNames(const std::vector<std::string>& names,
                                                 Failures& failures) const {
  std::vector<std::string> plain;
  for (const std::string& name : names)
    (SafeFileName(name) ? plain : failures.refused).push_back(name);
  return plain;
}

// The listing tells which names the packet holds; the library tells which
// files it had to leave. A file that is there is replaced only at the
// user's word; when the user stops the command, nothing more is told.
void TAFMainForm::ExtractFiles(const std::vector<std::string>& names, const std::string& folder,
                               Failures& failures) {
  const std::optional<std::set<std::string>> held = ArchiveNames(failures);
  std::vector<std::string> present;
  for (const std::string& name : names) {
    if (!held || held->count(LowerCase(name)))
      present.push_back(name);
    else
      failures.lines.push_back("Could not extract " + Cp437ToUtf8(name) +
                               ArchiveError(XCD_NO_MATCH));
  }
  if (present.empty()) return;
  const SkippedFiles skipped(Zipper);
  Zipper.ExtractDirectory = folder;
  Zipper.FilesToProcess = present;
  const int result = Zipper.Unzip(xcdKindAdd);
  if (result == XCD_ABORTED) return;
  // Nothing changed: every file was kept at the user's word. Other results
  // than these concern the whole extraction.
  const bool eachTold = result == XCD_OK || result == XCD_NOTHING_CHANGED ||
                        result == XCD_FILES_SKIPPED || result == XCD_ENTRY_CORRUPT;
  for (const std::string& name : present)
    if (!eachTold || skipped.contains(name))
      failures.lines.push_back("Could not extract " + Cp437ToUtf8(name) + ArchiveError(result));
}

void TAFMainForm::ZipperReplace(TXcdReplace& replace) {
  const MsgResult answer =
      messageDlg("The file \"" + Cp437ToUtf8(replace.FileName) +
                     "\" already exists. Do you want to replace this file?",
                 MsgKind::Confirmation, MsgButtons::YesNoAbort);
  replace.Replace = answer == MsgResult::Yes;
  if (answer == MsgResult::Abort) Zipper.Abort = true;
}

void TAFMainForm::ZipperStatus(const TXcdFileStats& entry) { Status->setProgress(entry.Percent); }

void TAFMainForm::ZipperExtracting(const TXcdFileStats&) { Status->setProgress(0); }

// ---------------------------------------------------------------- open

void TAFMainForm::Open1Click() {
  if (ArchiveInUse()) return;
  std::vector<std::string> names;
  for (const TAttachItem* item : SelectedFileItems()) names.push_back(item->Name);
  if (names.empty()) return;
  if (!FolderExists(WorkDir)) {
    showError("The work folder " + WorkDir + " does not exist.");
    return;
  }
  // Apart from the reader's work files, so that no attachment name can
  // replace one of them.
  const std::string folder = (fs::path(WorkDir) / kOpenedFilesFolder).string();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    showError("Could not create folder " + folder);
    return;
  }
  Failures failures;
  const std::vector<std::string> plain = PlainNames(names, failures);
  if (!plain.empty()) {
    ArchiveRun run(*this, true);
    OpenFiles(plain, folder, failures);
  }
  Report(failures);
}

// The copies are made afresh, all in one reading of the packet; each is
// handed over only when the user says so.
void TAFMainForm::OpenFiles(const std::vector<std::string>& names, const std::string& folder,
                            Failures& failures) {
  for (const std::string& name : names) {
    std::error_code error;
    if (const std::string earlier = FindFileNoCase(folder, name); !earlier.empty())
      fs::remove(earlier, error);
  }
  Zipper.ExtractDirectory = folder;
  Zipper.FilesToProcess = names;
  Zipper.Overwrite = xowAlways;
  const int result = Zipper.Unzip(xcdKindAdd);
  Zipper.Overwrite = xowAsk;
  for (const std::string& name : names) {
    const std::string path = FindFileNoCase(folder, name);
    if (path.empty()) {
      failures.lines.push_back("Could not extract " + Cp437ToUtf8(name) + ArchiveError(result));
      continue;
    }
    if (!RemoveExecutePermission(path)) {
      failures.lines.push_back("Could not open " + Cp437ToUtf8(name));
      continue;
    }
    if (!askYesNo(OpenQuestion(name))) continue;
    if (!shellService().openDocument(path))
      messageDlg("Could not execute " + Cp437ToUtf8(name), MsgKind::Error, MsgButtons::Ok);
  }
}

// ---------------------------------------------------------------- delete

void TAFMainForm::DeleteBtnClick() { DeleteItems(false); }

void TAFMainForm::DeleteAll1Click() { DeleteItems(true); }

// The files are deleted from the packet together (the zip library writes
// the packet anew beside it and renames it over the old one, so a failure
// leaves the packet as it was); afterwards the packet is listed, and only
// the files whose entries are gone leave the list and the tree.
void TAFMainForm::DeleteItems(bool all) {
  if (ArchiveInUse()) return;
  QTreeWidgetItem* node = SelectedNode();
  TAttachlist* list = ListOf(node);
  if (!list || list->Count() == 0) return;
  std::vector<TAttachItem*> doomed;
  if (all) {
    for (const auto& item : list->GetList()) doomed.push_back(item.get());
  } else {
    doomed = SelectedFileItems();
  }
  if (doomed.empty()) return;

  Failures failures;
  std::optional<std::set<std::string>> remaining;
  {
    ArchiveRun run(*this, false);
    std::vector<std::string> names;
    for (const TAttachItem* item : doomed) names.push_back(item->Name);
    if (const std::vector<std::string> plain = PlainNames(names, failures); !plain.empty()) {
      Zipper.FilesToProcess = plain;
      const int result = Zipper.Delete();
      // No match: the entries were gone already.
      if (result != XCD_OK && result != XCD_NO_MATCH)
        failures.lines.push_back("Could not delete " + JoinedNames(plain) +
                                 " from the mail packet" + ArchiveError(result));
    }
    remaining = ArchiveNames(failures);
  }
  if (remaining) {
    for (TAttachItem* item : doomed) {
      if (!SafeFileName(item->Name) || remaining->count(LowerCase(item->Name))) continue;
      list->Delete(list->IndexOf(item));
    }
    PruneEmptyNodes(node);
  }
  RefreshList(SelectedNode());
  UpdateStatus();
  Report(failures);
}

// The names of the packet's entries in lower case; nothing when the packet
// cannot be listed.
std::optional<std::set<std::string>> TAFMainForm::ArchiveNames(Failures& failures) {
  std::set<std::string> names;
  collectedNames_ = &names;
  const int result = Zipper.List();
  collectedNames_ = nullptr;
  if (result == XCD_OK) return names;
  failures.lines.push_back("Could not read the mail packet " + Zipper.ZipFileName +
                           ArchiveError(result));
  return std::nullopt;
}

// An emptied message node goes, and with it a conference left without
// messages; "Downloads" and "Attached" stay. The parent of a removed node
// that was selected becomes the selected node.
void TAFMainForm::PruneEmptyNodes(QTreeWidgetItem* node) {
  while (node && node != RootNode && node != DownloadsNode && node != AttachedNode &&
         node->childCount() == 0 && ListOf(node)->Count() == 0) {
    QTreeWidgetItem* parent = node->parent();
    if (SelectedNode() == node) {
      TreeView1->blockSignals(true);
      TreeView1->setCurrentItem(parent);
      TreeView1->blockSignals(false);
    }
    AttachedFiles->Delete(AttachedFiles->IndexOf(ListOf(node)));
    delete node;
    node = parent;
  }
}

}  // namespace ov
