// The explorer window's archive commands: extracting the chosen files into
// the destination folder, opening them through the desktop, and deleting
// them from the packet. Every name from the packet passes the name
// sanitiser first, every archive result is checked, and what could not be
// done is told in one box at the end of the command.
#include <QLineEdit>
#include <QTreeWidget>

#include <filesystem>

#include "components/Gauge95.h"
#include "components/NameSanitizer.h"
#include "components/PathHelpers.h"
#include "explorer/AFEMain.h"
#include "explorer/ExtListView.h"
#include "packet/FileNames.h"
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
  {
    ArchiveRun run(*this, true);
    for (const std::string& name : names) {
      Zipper.ExtractDirectory = destination;
      if (!ExtractFile(name, failures)) break;
    }
  }
  Report(failures);
}

// False when the user stopped the command.
bool TAFMainForm::ExtractFile(const std::string& name, Failures& failures) {
  if (!SafeFileName(name)) {
    failures.refused.push_back(name);
    return true;
  }
  Zipper.FilesToProcess = {name};
  const int result = Zipper.Unzip(xcdKindAdd);
  if (result == XCD_ABORTED) return false;
  // Nothing changed: every file was kept at the user's word.
  if (result != XCD_OK && result != XCD_NOTHING_CHANGED)
    failures.lines.push_back("Could not extract " + Cp437ToUtf8(name) + ArchiveError(result));
  return true;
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
  {
    ArchiveRun run(*this, true);
    Zipper.Overwrite = xowAlways;
    for (const std::string& name : names) OpenFile(name, folder, failures);
    Zipper.Overwrite = xowAsk;
  }
  Report(failures);
}

void TAFMainForm::OpenFile(const std::string& name, const std::string& folder, Failures& failures) {
  if (!SafeFileName(name)) {
    failures.refused.push_back(name);
    return;
  }
  Zipper.ExtractDirectory = folder;
  Zipper.FilesToProcess = {name};
  const int result = Zipper.Unzip(xcdKindAdd);
  if (result != XCD_OK) {
    failures.lines.push_back("Could not extract " + Cp437ToUtf8(name) + ArchiveError(result));
    return;
  }
  const std::string path = FindFileNoCase(folder, name);
  if (path.empty() || !RemoveExecutePermission(path)) {
    failures.lines.push_back("Could not open " + Cp437ToUtf8(name));
    return;
  }
  if (!askYesNo(OpenQuestion(name))) return;
  if (!shellService().openDocument(path))
    messageDlg("Could not execute " + Cp437ToUtf8(name), MsgKind::Error, MsgButtons::Ok);
}

// ---------------------------------------------------------------- delete

void TAFMainForm::DeleteBtnClick() { DeleteItems(false); }

void TAFMainForm::DeleteAll1Click() { DeleteItems(true); }

// Each file is deleted from the packet on its own (the zip library writes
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
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
      const std::string& name = (*it)->Name;
      if (!SafeFileName(name)) {
        failures.refused.push_back(name);
        continue;
      }
      Zipper.FilesToProcess = {name};
      const int result = Zipper.Delete();
      // No match: the entry was gone already.
      if (result != XCD_OK && result != XCD_NO_MATCH)
        failures.lines.push_back("Could not delete " + Cp437ToUtf8(name) + " from the mail packet" +
                                 ArchiveError(result));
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
