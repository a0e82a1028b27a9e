/*
 * Binds the attached-file explorer library through QLibrary and lends it a table of host
 * callbacks. load checks every name in kExplorerEntryPoints before counting the library usable,
 * then publishes the table's address as an application property. Each wrapper resolves its entry
 * point anew and does nothing when that yields nullptr. The callbacks forward to the reader's
 * message, folder, shell and help services and turn any exception into a failure value.
 */
#include "reader/ExplorerLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>
#include <QWidget>

#include <cstring>

#include "components/AppPaths.h"
#include "explorer/ExplorerApi.h"
#include "platform/DialogService.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"

namespace ov {
namespace {

// What the reader lends the explorer: each call goes to the service the
// reader has installed at that moment. Nothing thrown here may reach the
// library.
int32_t HostMessageBox(const char* text, int32_t kind, int32_t buttons, const char* caption) {
  // Any exception answers Cancel, as if the box had been dismissed.
  try {
    return static_cast<int32_t>(messageService().show(
        MessageRequest{text ? text : "", static_cast<MsgKind>(kind),
                       static_cast<MsgButtons>(buttons), caption ? caption : "", std::nullopt}));
  } catch (...) {
    return static_cast<int32_t>(MsgResult::Cancel);
  }
}

int32_t HostPickFolder(const char* prompt, const char* initialDir, char* chosen, uint32_t capacity) {
  try {
    FolderRequest request;
    request.prompt = prompt ? prompt : "";
    request.initialDir = initialDir ? initialDir : "";
    const std::optional<std::string> folder = dialogService().pickFolder(request);
    // A path of capacity bytes or more has no room for its terminating null and yields 0; with
    // capacity 10, a 9-byte path fits.
    if (!folder || !chosen || folder->size() >= capacity) return 0;
    // size() + 1 copies the terminating null as well.
    std::memcpy(chosen, folder->c_str(), folder->size() + 1);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t HostOpenDocument(const char* path) {
  try {
    return path && shellService().openDocument(path) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void HostHelp(int32_t command, const char* file, int32_t context) {
  try {
    helpService().show(HelpRequest{static_cast<HelpCommand>(command), file ? file : "", context});
  } catch (...) {
  }
}

// The table begins with its own size, sizeof(OvExplrHost).
const OvExplrHost kReaderHost{sizeof(OvExplrHost), HostMessageBox, HostPickFolder,
                              HostOpenDocument, HostHelp};

// The address goes out as a quintptr in a QVariant under kOvExplrHostProperty; with no application
// instance nothing is published. kReaderHost has static storage, so the address stays valid for
// the life of the process.
void PublishReaderServices() {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->setProperty(kOvExplrHostProperty,
                     QVariant::fromValue(reinterpret_cast<quintptr>(&kReaderHost)));
}

}  // namespace

std::string ExplorerLibrary::defaultPath() {
  return QDir(QString::fromStdString(AppPaths::resourceDir()))
      .filePath(QString::fromLatin1(kExplorerLibraryFile))
      .toStdString();
}

bool ExplorerLibrary::load(const std::string& path) {
  // Once usable, later calls return true without touching any file, even for another path.
  if (usable_) return true;
  library_.setFileName(QString::fromStdString(path));
  if (!library_.load()) return false;
  // A missing entry point leaves usable_ false; the library stays loaded in library_, but resolve
  // then answers nullptr for every name.
  for (const char* name : kExplorerEntryPoints)
    if (!library_.resolve(name)) return false;
  PublishReaderServices();
  usable_ = true;
  return true;
}

QFunctionPointer ExplorerLibrary::resolve(const char* entry) {
  return usable_ ? library_.resolve(entry) : nullptr;
}

void ExplorerLibrary::CreateAFExplorer(QWidget* mainWindow, const std::string& bbsName,
                                       const std::string& packetPath) {
  if (auto create = entry<TCreateAFExplorer>(kCreateAFExplorer))
    create(mainWindow, bbsName.c_str(), packetPath.c_str());
}

void ExplorerLibrary::DestroyAFExplorer(QWidget* mainWindow) {
  if (auto destroy = entry<TDestroyAFExplorer>(kDestroyAFExplorer)) destroy(mainWindow);
}

bool ExplorerLibrary::IsAFExplorerValid() {
  uint8_t valid = 0;
  // valid starts at 0, so a missing entry point reports false.
  if (auto isValid = entry<TIsAFExplorerValid>(kIsAFExplorerValid)) isValid(&valid);
  return valid != 0;
}

void ExplorerLibrary::AFExplorerAddDownload(const std::string& fileName) {
  if (auto add = entry<TAFExplorerAddDownload>(kAFExplorerAddDownload)) add(fileName.c_str());
}

void ExplorerLibrary::AFExplorerAddAttachedFile(const std::string& msgNumber,
                                                const std::string& conference,
                                                const std::string& fileName,
                                                const std::string& from,
                                                const std::string& subject) {
  if (auto add = entry<TAFExplorerAddAttachedFile>(kAFExplorerAddAttachedFile))
    add(msgNumber.c_str(), conference.c_str(), fileName.c_str(), from.c_str(), subject.c_str());
}

void ExplorerLibrary::AFExplorerSelect(const std::string& nodeName) {
  if (auto select = entry<TAFExplorerSelect>(kAFExplorerSelect)) select(nodeName.c_str());
}

void ExplorerLibrary::AFExplorerShow() {
  if (auto show = entry<TAFExplorerShow>(kAFExplorerShow)) show();
}

}  // namespace ov
