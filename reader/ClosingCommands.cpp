// Part of TMainForm (MainWindow.h): ending the reader. The window closes
// only when no operation runs and the editor lets go of its text; then the
// explorer goes first, the open packet is closed by the engine (its replies
// packed into the reply packet), the emptied work folder is removed and the
// terminal program started. Replies the close could not pack keep the
// reader open, unless the user asks to quit: then they are left in a rescue
// reply packet. The settings are saved when the window is destroyed.
#include "reader/MainWindow.h"

#include <QCloseEvent>
#include <QDir>

#include "components/AppPaths.h"
#include "packet/EngineHooks.h"
#include "packet/MessageBase.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"
#include "reader/PacketProgressWindow.h"
#include "reader/WorkDirRecovery.h"

namespace ov {

namespace {

constexpr const char* kQuitWithoutReplyPacketText =
    "The replies could not be packed into the reply packet.\r"
    "Quit anyway? They will be kept in a rescue reply packet.";

std::string RescueText(const std::string& savedTo, bool complete, const std::string& workDir) {
  std::string text = savedTo.empty() ? std::string("No replies had to be saved.")
                                     : "Your replies were saved in " + savedTo;
  if (!complete)
    text += "\r\rSome replies could not be saved; they stay in " + workDir +
            " and are saved when the reader starts again.";
  return text;
}

}  // namespace

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery() || !FormClose()) {
    event->ignore();
    UpdateMenuItems();
    return;
  }
  event->accept();
}

bool TMainForm::FormCloseQuery() {
  if (packetState().Operation.OperationBusy) return false;
  // The editor asks about its text first; an editor kept open keeps the
  // reader open.
  return CloseChild(ChildKind::Editor);
}

bool TMainForm::FormClose() {
  PacketState& s = packetState();
  // Through the engine's hook, as the packet's close does it.
  callHook(engineHooks().destroyExplorer);
  HelpQuit();
  if (s.Packet.PacketOpen && !ClosePacketThroughEngine() && !QuitWithRescuedReplies())
    return false;
  // Only an empty folder goes: one that still holds replies stays for the
  // next start.
  QDir().rmdir(QString::fromStdString(s.Settings.WorkDir));
  StartTerminalProgram();
  return true;
}

bool TMainForm::QuitWithRescuedReplies() {
  if (messageDlg(kQuitWithoutReplyPacketText, MsgKind::Warning, MsgButtons::YesNo) !=
      MsgResult::Yes)
    return false;
  PacketState& s = packetState();
  CloseMessages();
  s.Packet.ReplyFile.close();
  const WorkDirRescue rescue = RescueWorkDir();
  showInfo(RescueText(rescue.savedTo, rescue.complete, s.Settings.WorkDir));
  if (rescue.complete) ClearWorkDir(s.Settings.WorkDir);
  ResetPacketState();
  return true;
}

WorkDirRescue TMainForm::RescueWorkDir() {
  const SettingsRecord& settings = packetState().Settings;
  TMailOpenDlg progress(this);
  return RescueLeftWorkDir(settings.WorkDir, settings.RepliesDir, AppPaths::dataDir(),
                           hooks_.PackLeftoverReplies);
}

void TMainForm::StartTerminalProgram() {
  const SettingsRecord& settings = packetState().Settings;
  if (!settings.RunTerminal) return;
  // The command names a program and its arguments; no shell reads it.
  if (!shellService().startProgram(settings.TerminalCommand))
    showError("Could not exectute the command " + settings.TerminalCommand);  // spelt so
}

void TMainForm::FileExitItemClick() { close(); }

void TMainForm::exitReader() { FileExitItemClick(); }

}  // namespace ov
