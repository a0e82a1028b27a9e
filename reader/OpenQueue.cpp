// Part of TMainForm (MainWindow.h): packets named from outside the reader.
// A hand-over from a later instance, files dropped on the window and the
// program's own arguments wait in a queue until the reader is free (no
// operation, no modal dialog, no open under way); the open packet is closed
// on request and the named one opened. A hand-over takes the name out of
// "Current" as it arrives, so a later start without a name never finds an
// old one there: it only brings the reader to the front.
#include "reader/MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "components/Dropfile.h"
#include "components/ProductKey.h"
#include "packet/PacketState.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/Registry.h"
#include "reader/CommandSupport.h"
#include "reader/PacketProgressWindow.h"
#include "reader/StartupTrace.h"

namespace ov {

namespace {

bool isFile(const std::string& name) {
  return !name.empty() && QFileInfo(QString::fromStdString(name)).isFile();
}

// The packet a later instance named, removed from the registry in the same
// reading; empty when it named none (a value of another type names nothing).
std::string TakeHandOverName() {
  RegistryBatch batch;
  Registry registry;
  registry.setRootKey(RegRoot::LocalMachine);
  if (!registry.openKey(kPacketKey, false) || !registry.valueExists(kCurrentValue)) return {};
  std::string name;
  try {
    name = registry.readString(kCurrentValue);
  } catch (const ERegistryException&) {
    name.clear();
  }
  registry.deleteValue(kCurrentValue);
  batch.commit();
  return name;
}

}  // namespace

std::string HandOverMissingText(const std::string& name) {
  return "File  " + name + " does not exist.\r\n\r\nCommandline -\r\n        ovqwkXX.exe filename"
         "\r\n\r\nThe 16bit version does not support the use\r\nof long filenames under Win 95/NT\r\n";
}

std::string DroppedPacketName(const QStringList& files) {
  if (files.isEmpty()) return {};
  const std::string first = files.first().toStdString();
  if (isFile(first)) return first;
  if (files.size() > 1) {
    const std::string joined = files.join(' ').toStdString();
    if (isFile(joined)) return joined;
  }
  return {};
}

void TMainForm::HandOverArrived() {
  const std::string name = TakeHandOverName();
  if (name.empty()) {
    RaiseMainWindow();
    return;
  }
  QueueOpen(PendingOpen{true, {QString::fromStdString(name)}});
}

void TMainForm::DropFile1DropFile() { QueueOpen(PendingOpen{false, DropFile1->Files()}); }

void TMainForm::QueueOpen(PendingOpen request) {
  pending_.push_back(std::move(request));
  pendingTimer_->start();
  QTimer::singleShot(0, this, &TMainForm::RunPendingOpens);
}

bool TMainForm::ReaderIsFree() const {
  return !openRunning_ && !activating_ && !packetState().Operation.OperationBusy &&
         !QApplication::activeModalWidget();
}

void TMainForm::RunPendingOpens() {
  while (!pending_.empty() && ReaderIsFree()) {
    const PendingOpen next = pending_.front();
    pending_.pop_front();
    openRunning_ = true;
    if (next.handOver) {
      WMOpenPacket(next.files.first().toStdString());
    } else if (const std::string name = DroppedPacketName(next.files); !name.empty()) {
      RaiseMainWindow();
      OpenNamedPacket(name, OpenRoad::Drop);
    } else if (!next.files.isEmpty()) {
      // A packet named on the command line (or dropped) that is not there
      // is said so, with the name as it was given.
      messageDlg(HandOverMissingText(next.files.join(' ').toStdString()), MsgKind::Information,
                 MsgButtons::Ok);
    }
    openRunning_ = false;
  }
  if (pending_.empty()) pendingTimer_->stop();
}

void TMainForm::RaiseMainWindow() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  update();
}

void TMainForm::WMOpenPacket(const std::string& name) {
  RaiseMainWindow();
  if (!isFile(name)) {
    messageDlg(HandOverMissingText(name), MsgKind::Information, MsgButtons::Ok);
    return;
  }
  OpenNamedPacket(name, OpenRoad::HandOver);
}

void TMainForm::OpenNamedPacket(const std::string& name, OpenRoad road) {
  PacketState& s = packetState();
  const char* question = road == OpenRoad::HandOver ? kCloseAndOpenText : kCloseAndOpenDroppedText;
  if (s.Packet.PacketOpen && !CloseForAnotherPacket(question)) return;
  OperationScope operation(operation_);
  UpdateMenuItems();
  bool opened = false;
  {
    TMailOpenDlg progress(this);
    opened = OpenThrough(hooks_.OpenPacket, name);
  }
  TraceStartup("packet opened");
  if (opened) ShowOpenedPacket();
}

}  // namespace ov
