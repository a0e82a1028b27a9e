/*
 * Sends the explorer library's message boxes, folder picker, desktop opener and help to a host's
 * published OvExplrHost record. PublishedHost reads the record's address from an application
 * property, and accepts it only when the size it declares covers the whole struct.
 * AdoptHostServices builds one adapter per service around that record and installs them as the
 * current services. It rebuilds them only when the published address changes, and leaves the
 * library's desktop defaults in place when there is no record. The adapters hold only references
 * to the record, which the host keeps for the life of the process.
 */
#include "explorer/ExplorerHost.h"

#include <QCoreApplication>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

#include "explorer/ExplorerApi.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"

namespace ov {
namespace {

const OvExplrHost* PublishedHost() {
  if (!QCoreApplication::instance()) return nullptr;
  const QVariant value = QCoreApplication::instance()->property(kOvExplrHostProperty);
  if (!value.isValid()) return nullptr;
  const auto* host = reinterpret_cast<const OvExplrHost*>(value.value<quintptr>());
  // A declared size below sizeof(OvExplrHost) is refused, so no function pointer beyond the end of
  // the record is ever read.
  return host && host->size >= sizeof(OvExplrHost) ? host : nullptr;
}

class HostMessages : public MessageService {
 public:
  explicit HostMessages(const OvExplrHost& host) : host_(host) {}
  MsgResult show(const MessageRequest& request) override {
    // The enums cross the boundary as plain int32 values, and the host's answer is cast back to
    // MsgResult.
    return static_cast<MsgResult>(host_.messageBox(request.text.c_str(),
                                                   static_cast<int32_t>(request.kind),
                                                   static_cast<int32_t>(request.buttons),
                                                   request.caption.c_str()));
  }

 private:
  const OvExplrHost& host_;
};

// Only the folder request is the explorer's; the other kinds stay with the
// library's defaults.
class HostDialogs : public DialogService {
 public:
  HostDialogs(const OvExplrHost& host, DialogService& defaults)
      : host_(host), defaults_(defaults) {}
  std::optional<std::string> openFile(const FileDialogRequest& request) override {
    return defaults_.openFile(request);
  }
  std::optional<std::string> saveFile(const FileDialogRequest& request) override {
    return defaults_.saveFile(request);
  }
  std::optional<std::string> inputText(const InputRequest& request) override {
    return defaults_.inputText(request);
  }
  // The host's folder dialog with its own caption and buttons.
  std::optional<std::string> pickFolder(const FolderRequest& request) override {
    // The buffer is kOvExplrPathCapacity bytes, the size the contract promises a picked path fits
    // in, terminator included.
    std::vector<char> chosen(kOvExplrPathCapacity, '\0');
    if (host_.pickFolder(request.prompt.c_str(), request.initialDir.c_str(), chosen.data(),
                         static_cast<uint32_t>(chosen.size())) != 1)
      return std::nullopt;
    // A terminator is forced into the last byte, so the string built next stops inside the buffer
    // even if the host filled it to the end.
    chosen.back() = '\0';
    return std::string(chosen.data());
  }

 private:
  const OvExplrHost& host_;
  DialogService& defaults_;
};

class HostShell : public ShellService {
 public:
  explicit HostShell(const OvExplrHost& host) : host_(host) {}
  bool openDocument(const std::string& path) override {
    return host_.openDocument(path.c_str()) == 1;
  }

 private:
  const OvExplrHost& host_;
};

class HostHelp : public HelpService {
 public:
  explicit HostHelp(const OvExplrHost& host) : host_(host) {}
  void show(const HelpRequest& request) override {
    host_.help(static_cast<int32_t>(request.command), request.file.c_str(), request.context);
  }

 private:
  const OvExplrHost& host_;
};

struct Adapters {
  // Made while the library's defaults are installed.
  explicit Adapters(const OvExplrHost& host)
      : messages(host), dialogs(host, dialogService()), shell(host), help(host) {}
  HostMessages messages;
  HostDialogs dialogs;
  HostShell shell;
  HostHelp help;
};

}  // namespace

void AdoptHostServices() {
  // The library's own defaults, for a host that lends nothing.
  static const bool desktopInstalled = (installDesktopServices(), true);
  (void)desktopInstalled;
  static std::unique_ptr<Adapters> adapters;
  // adopted remembers which record the current adapters were built for. A host that publishes the
  // same address again keeps its adapters; a changed or vanished address rebuilds them or drops
  // them.
  static const OvExplrHost* adopted = nullptr;
  const OvExplrHost* host = PublishedHost();
  if (host != adopted) {
    // The services are cleared before the old adapters are destroyed, so none points into freed
    // memory. They are also cleared before the new ones are made, so HostDialogs captures the
    // defaults.
    setMessageService(nullptr);
    setDialogService(nullptr);
    setShellService(nullptr);
    setHelpService(nullptr);
    adapters = host ? std::make_unique<Adapters>(*host) : nullptr;
    adopted = host;
  }
  // With no adapters nothing is installed here, so the defaults stay in effect.
  if (!adapters) return;
  // The adapters are installed again on every call, even for an unchanged host, so they take over
  // again after anything else has set the services.
  setMessageService(&adapters->messages);
  setDialogService(&adapters->dialogs);
  setShellService(&adapters->shell);
  setHelpService(&adapters->help);
}

}  // namespace ov
