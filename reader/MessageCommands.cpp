// Part of TMainForm (MainWindow.h): the commands of the Conference and
// Message menus that open and close the conference list, the message list
// and the viewer, the message commands the viewer passes on, and writing a
// new message, a reply or a change to a reply.
#include "reader/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "message/Msgview.h"
#include "message/ReplyLifeCycle.h"
#include "message/TaglineManager.h"
#include "packet/PacketState.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/UpdatesLocked.h"
#include "reader/ConferenceListWindow.h"
#include "reader/Msglist.h"
#include "reader/StartupTrace.h"
#include "reader/TabListView.h"

namespace ov {

namespace {

constexpr const char* kEditorStillOpenText = "Finnish editing current message first";  // spelt so

// The message viewer as the main window drives it.
class ViewerChild : public TMsgDisplayForm, public ViewerWindow {
 public:
  using TMsgDisplayForm::TMsgDisplayForm;

  void ReadNextMsg() override { TMsgDisplayForm::ReadNextMsg(); }
  void MarkMessageRead(int blockIndex) override { TMsgDisplayForm::MarkMessageRead(blockIndex); }
  int ShownBlock() const override { return TMsgDisplayForm::ShownBlock(); }
  void CaretToStart() override { Memo1->moveCursor(QTextCursor::Start); }
  int LineCount() const override { return Memo1->blockCount(); }
  bool WordWrap() const override { return Memo1->lineWrapMode() != QPlainTextEdit::NoWrap; }
  QString FontName() const override { return Memo1->font().family(); }
  void FormActivate() override { TMsgDisplayForm::FormActivate(); }
  void ApplySettings() override { TMsgDisplayForm::ApplySettings(); }
  QMenu* ChildMenu() const override { return Edit1; }
};

}  // namespace

void TMainForm::OpenConfList1Click() {
  BusyCursor busy;
  if (ConfList()) {
    ShowChild(ChildKind::ConfList);
  } else {
    UpdatesLocked locked(MdiArea());
    auto* form = new TConfBox(*this);
    form->setWindowTitle(FromCp437(packetState().Packet.BbsName));
    TraceFirstPaint(form->ListBox1->viewport(), "conference list painted");
    AddDesignSized(form, ChildKind::ConfList);
  }
  UpdateMenuItems();
}

void TMainForm::CloseConfList1Click() {
  CloseChild(ChildKind::ConfList);
  UpdateMenuItems();
}

void TMainForm::Openconf1Click() {
  BusyCursor busy;
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowConfList, false) && !ConfList())
    OpenConfList1Click();
  if (MsgList()) {
    ShowChild(ChildKind::MsgList);
  } else {
    UpdatesLocked locked(MdiArea());
    AddDesignSized(new TMsgForm(*this), ChildKind::MsgList);
  }
  UpdateMenuItems();
}

void TMainForm::CloseConf1Click() {
  CloseChild(ChildKind::MsgList);
  UpdateMenuItems();
}

void TMainForm::OpenMsg1Click() {
  PacketState& s = packetState();
  BusyCursor busy;
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowConfList, false) && !ConfList())
    OpenConfList1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowMsgList, false) && !MsgList())
    Openconf1Click();
  if (!Viewer()) {
    UpdatesLocked locked(MdiArea());
    AddDesignSized(new ViewerChild(*this), ChildKind::Viewer);
  } else {
    // The viewer follows the row chosen in the message list.
    if (MsgListWindow* list = MsgList()) {
      const int selected = list->SelectedMessage();
      if (selected >= 0 && selected + 1 != s.Position.CurrentMessage)
        s.Position.CurrentMessage = selected + 1;
    }
    ShowChild(ChildKind::Viewer);
  }
  if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  UpdateMenuItems();
}

void TMainForm::CloseMsg1Click() {
  if (SubWindowOf(ChildKind::Viewer)) {
    CloseChild(ChildKind::Viewer);
    CloseConf1Click();
  }
  UpdateMenuItems();
}

void TMainForm::replyToMessage() { RunGuarded([this] { Reply1Click(); }); }

void TMainForm::newMessage() { RunGuarded([this] { New1Click(); }); }

void TMainForm::printMessage() { RunGuarded([this] { Print1Click(); }); }

void TMainForm::deleteMessage() { RunGuarded([this] { RunHook(hooks_.CancelBtnClick); }); }

void TMainForm::searchMessages() { RunGuarded([this] { Search1Click(); }); }

// One message is written at a time: while the editor is open, a command
// that would start another says so and brings the editor forward.
bool TMainForm::EditorStillOpen() {
  if (!Editor()) return false;
  messageDlg(kEditorStillOpenText, MsgKind::Information);
  ShowChild(ChildKind::Editor);
  return true;
}

void TMainForm::New1Click() {
  if (EditorStillOpen()) return;
  const bool accepted = ComposeNewMessage(this);
  repaint();
  if (accepted) RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

void TMainForm::Reply1Click() {
  if (InRepliesConference(packetState())) {
    CheckEditing();
    return;
  }
  // The compose state belongs to the open editor until it is closed.
  if (Editor()) {
    ShowChild(ChildKind::Editor);
    return;
  }
  if (ComposeReply(this)) RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

void TMainForm::CheckEditing() {
  if (EditorStillOpen()) return;
  if (ComposeEditOfReply(this)) RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

void TMainForm::AddTagline1Click() { ShowTaglineManager(this); }

}  // namespace ov
