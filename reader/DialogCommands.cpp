// Part of TMainForm (MainWindow.h): the commands that show a dialog or a
// window of their own: options (and applying them to the open windows),
// new files, board properties, printing, printer setup, saving the message
// shown, help and the about box.
#include "reader/MainWindow.h"

#include <QMdiArea>

#include "packet/FileNames.h"
#include "packet/NewFiles.h"
#include "packet/PacketState.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/PrintService.h"
#include "platform/UpdatesLocked.h"
#include "reader/Aboutdlg.h"
#include "reader/BoardInfoWindow.h"
#include "reader/CommandSupport.h"
#include "reader/NewFilesWindow.h"
#include "reader/OptionsDialog.h"

namespace ov {

void TMainForm::Options1Click() {
  if (OperationRunning()) return;
  bool stored = false;
  {
    OperationScope operation(operation_);
    UpdateMenuItems();
    stored = RunOptionsDialog(this);
  }
  if (stored) ApplySettingsToWindows();
}

// The one step that brings the open windows in line with the settings in
// force; each window takes what concerns it.
void TMainForm::ApplySettingsToWindows() {
  if (ViewerWindow* viewer = Viewer()) viewer->ApplySettings();
  if (EditorWindow* editor = Editor()) editor->ApplySettings();
  UpdateStatusLine();
}

void TMainForm::NewFiles1Click() {
  if (SubWindowOf(ChildKind::NewFiles)) {
    ShowChild(ChildKind::NewFiles);
  } else if (!NewFilesPath(packetState().Settings.WorkDir).empty()) {
    UpdatesLocked locked(MdiArea());
    AddDesignSized(new TNewFilesForm(*this), ChildKind::NewFiles);
  } else {
    messageDlg("Packet does not contain a newfiles file.", MsgKind::Information, MsgButtons::Ok);
  }
  UpdateMenuItems();
}

void TMainForm::BoardStatistics1Click() {
  const PacketState& s = packetState();
  if (!s.Packet.PacketOpen) return;
  TBBSInfo info(this);
  info.setWindowTitle(info.windowTitle() + " -" +
                      QString::fromStdString(FileNameOf(s.Packet.PacketFileName)));
  info.exec();
}

void TMainForm::Print1Click() {
  if (ActiveChildKind() == ActiveChild::Editor) {
    if (EditorWindow* editor = Editor()) editor->PrintMessageText();
  } else if (ActiveChildKind() == ActiveChild::Viewer) {
    if (ViewerWindow* viewer = Viewer()) viewer->PrintMsg();
  }
}

void TMainForm::PrinterSetup1Click() { printService().printerSetup(); }

void TMainForm::SaveMsgClick() {
  if (ViewerWindow* viewer = Viewer()) viewer->SaveMsg();
}

void TMainForm::Contents1Click() { HelpContents(); }

void TMainForm::HelponHelp1Click() { HelpOnHelp(); }

void TMainForm::HelpAboutItemClick() {
  TLmAboutDlg about(this);
  about.exec();
}

}  // namespace ov
