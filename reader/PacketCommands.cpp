// Part of TMainForm (MainWindow.h): the packet commands of the File menu.
// Opening a mail or reply packet through the open dialog, starting a new
// reply packet for a known board, closing the packet.
#include "reader/MainWindow.h"

#include <QMdiSubWindow>

#include <optional>

#include "packet/NewFiles.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "reader/BoardFolders.h"
#include "reader/CommandSupport.h"
#include "reader/NewReplyDialog.h"
#include "reader/PacketProgressWindow.h"

namespace ov {

namespace {

constexpr const char* kOpenDialogTitle = "Open Mail Packet";
constexpr const char* kMailPacketFilter = "All Packets (*.QWK) (*.Q* *.q*);;All Files (*.*) (*)";
constexpr const char* kReplyPacketFilter =
    "All Reply Packets (*.REP) (*.REP *.rep);;All Files (*.*) (*)";

}  // namespace

bool TMainForm::ClosePacketThroughEngine() {
  OperationScope operation(operation_);
  TMailOpenDlg progress(this);
  return hooks_.ClosePacket && hooks_.ClosePacket() && !packetState().Packet.PacketOpen;
}

bool TMainForm::CloseForAnotherPacket(const char* question) {
  PacketState& s = packetState();
  if (messageDlg(question, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes) return false;
  // A close that fails keeps the packet and its replies: nothing is opened.
  if (!ClosePacketThroughEngine()) return false;
  s.Packet.AllConferences.clear();
  s.Packet.MailConferences.clear();
  s.Packet.QwkeMode = false;
  UpdateMenuItems();
  UpdateStatusLine();
  return true;
}

void TMainForm::FileOpenItemClick() { OpenWithPacketDialog(false); }

void TMainForm::OpenRepliesClick() { OpenWithPacketDialog(true); }

void TMainForm::OpenWithPacketDialog(bool replyPacket) {
  if (OperationRunning()) return;
  PacketState& s = packetState();
  if (s.Packet.PacketOpen && !CloseForAnotherPacket(kCloseAndOpenText)) return;
  OperationScope operation(operation_);
  UpdateMenuItems();
  FileDialogRequest request;
  request.title = kOpenDialogTitle;
  request.initialDir = replyPacket ? s.Settings.RepliesDir : s.Settings.PacketsDir;
  request.filter = replyPacket ? kReplyPacketFilter : kMailPacketFilter;
  const auto file = dialogService().openFile(request);
  if (!file) return;
  bool opened = false;
  {
    TMailOpenDlg progress(this);
    opened = OpenThrough(replyPacket ? hooks_.OpenReplyPacket : hooks_.OpenPacket, *file);
  }
  if (opened) AfterPacketOpened();
}

// The windows a packet just opened shows: the viewer when it has mail, and
// the new files and the board's information when the settings ask.
void TMainForm::ShowOpenedPacket() {
  const PacketState& s = packetState();
  if (!s.Packet.MailConferences.empty()) OpenMsg1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowNewFiles, false) &&
      !NewFilesPath(s.Settings.WorkDir).empty())
    NewFiles1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowInfo, false))
    BoardStatistics1Click();
}

void TMainForm::AfterPacketOpened() {
  ShowOpenedPacket();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMaxReader, false) &&
      !isMaximized())
    showMaximized();
}

// A reply packet for a board without its mail packet, from the board files
// kept in its board folder.
void TMainForm::NewRepliesClick() {
  if (OperationRunning() || packetState().Packet.PacketOpen) return;
  std::optional<std::string> bbsId;
  bool started = false;
  {
    OperationScope operation(operation_);
    UpdateMenuItems();
    ResetPacketState();
    bbsId = AskNewReplyBoard(this);
    if (bbsId) {
      TMailOpenDlg progress(this);
      started = OpenThrough(hooks_.StartNewReplyPacket, *bbsId);
    }
  }
  repaint();
  if (started) AfterNewReplyPacket();
}

void TMainForm::AfterNewReplyPacket() {
  const PacketState& s = packetState();
  if (s.Packet.MailConferences.empty())
    New1Click();
  else
    OpenMsg1Click();
  if (s.Windows.EditorOpen &&
      ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMax, false))
    if (QMdiSubWindow* editor = SubWindowOf(ChildKind::Editor)) editor->showMaximized();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMaxReader, false) &&
      !isMaximized())
    showMaximized();
  UpdateMenuItems();
}

void TMainForm::CloseMailPacket1Click() {
  if (OperationRunning() || !packetState().Packet.PacketOpen) return;
  if (messageDlg(kClosePacketText, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // A close that could not save the replies keeps the packet as it was.
  if (ClosePacketThroughEngine()) ResetPacketState();
  UpdateMenuItems();
  UpdateStatusLine();
}

void TMainForm::openPacket() { RunGuarded([this] { FileOpenItemClick(); }); }

void TMainForm::closePacket() { RunGuarded([this] { CloseMailPacket1Click(); }); }

}  // namespace ov
