// Part of TMainForm (MainWindow.h): the commands of the Conference and
// Message menus that open and close the conference list, the message list
// and the viewer, and the message commands the viewer passes on.
#include "reader/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "message/Msgview.h"
#include "packet/PacketState.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/UpdatesLocked.h"
#include "reader/ConferenceListWindow.h"
#include "reader/Msglist.h"

namespace ov {

namespace {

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

void TMainForm::replyToMessage() { RunGuarded([this] { RunHook(hooks_.Reply1Click); }); }

void TMainForm::newMessage() { RunGuarded([this] { RunHook(hooks_.New1Click); }); }

void TMainForm::printMessage() { RunGuarded([this] { Print1Click(); }); }

void TMainForm::deleteMessage() { RunGuarded([this] { RunHook(hooks_.CancelBtnClick); }); }

void TMainForm::searchMessages() { RunGuarded([this] { Search1Click(); }); }

}  // namespace ov
