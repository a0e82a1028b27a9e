// Part of TMainForm (MainWindow.h): ending the reader. The window closes
// only when no operation runs and the open packet could be closed (or the
// reader's own closing agreed).
#include "reader/MainWindow.h"

#include <QCloseEvent>
#include <QDir>

#include "packet/PacketState.h"
#include "platform/Help.h"

namespace ov {

void TMainForm::closeEvent(QCloseEvent* event) {
  PacketState& s = packetState();
  if (s.Operation.OperationBusy) {
    event->ignore();
    return;
  }
  HelpQuit();
  if (hooks_.FormClose) {
    if (!hooks_.FormClose()) {
      event->ignore();
      return;
    }
  } else if (s.Packet.PacketOpen && hooks_.ClosePacket) {
    // A close that fails leaves the reply file in the work folder, which the
    // next start packs into a reply packet.
    hooks_.ClosePacket();
  }
  QDir().rmdir(QString::fromStdString(s.Settings.WorkDir));  // only when it is empty
  event->accept();
}

void TMainForm::FileExitItemClick() { close(); }

void TMainForm::exitReader() { FileExitItemClick(); }

}  // namespace ov
