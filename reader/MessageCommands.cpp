// Part of TMainForm (MainWindow.h): the commands of the Conference and
// Message menus that open and close the conference list, the message list
// and the viewer; writing (new message, reply, edit of a reply, a message to
// the reader's maker or to an address found in a message, send); killing
// and restoring a reply; and the message commands the viewer passes on.
#include "reader/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <string>

#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "message/Msgview.h"
#include "message/ReplyLifeCycle.h"
#include "message/TaglineManager.h"
#include "packet/ControlDat.h"
#include "packet/ControlMessages.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyKill.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/UpdatesLocked.h"
#include "reader/ConferenceListWindow.h"
#include "reader/Msglist.h"
#include "reader/StartupTrace.h"
#include "reader/TabListView.h"

namespace ov {

namespace {

constexpr const char* kEditorStillOpenText = "Finnish editing current message first";  // spelt so
// The reader's maker: its own board, its name there and its address
// elsewhere.
constexpr const char* kMakerBoardId = "QRT";
constexpr int kMakerBoardConference = 2;
constexpr const char* kMakerName = "HALVORN SOFTWARE";
constexpr const char* kMakerAddress = "ovrikqwk@halvorn.example";
constexpr const char* kReportSubject = "OvrikQWK feadback";  // spelt so: the subject boards got
constexpr const char* kNoInternetConferenceText =
    "Sorry the BBS does not have a conference set for Internet mail.";
constexpr const char* kConferenceCaption = "Post in conference";
constexpr const char* kConferencePrompt = "Conference number ";

// The first word of the all-conference line of that conference number;
// empty when the text names no conference there.
std::string KnownConference(const std::string& numberText) {
  const auto number = ConferenceNumberOf(numberText);
  if (!number) return {};
  return FirstWord(TrimLeftCh(FindConference(*number), ' '));
}

// The message viewer as the main window drives it.
class ViewerChild : public TMsgDisplayForm, public ViewerWindow {
 public:
  explicit ViewerChild(ViewerHost& host) : TMsgDisplayForm(host) {
    SetHelpContext(this, kHelpContext);
  }

  void ReadNextMsg() override { TMsgDisplayForm::ReadNextMsg(); }
  void SetCurrentMsg() override { TMsgDisplayForm::SetCurrentMsg(); }
  void MarkMessageRead(int blockIndex) override { TMsgDisplayForm::MarkMessageRead(blockIndex); }
  int ShownBlock() const override { return TMsgDisplayForm::ShownBlock(); }
  void CaretToStart() override { Memo1->moveCursor(QTextCursor::Start); }
  int LineCount() const override { return Memo1->blockCount(); }
  bool WordWrap() const override { return Memo1->lineWrapMode() != QPlainTextEdit::NoWrap; }
  QString FontName() const override { return Memo1->font().family(); }
  void FormActivate() override { TMsgDisplayForm::FormActivate(); }
  void ApplySettings() override { TMsgDisplayForm::ApplySettings(); }
  QMenu* ChildMenu() const override { return Edit1; }
  void ViewerFind() override { TMsgDisplayForm::ViewerFind(); }
  void ViewerFindNext() override { TMsgDisplayForm::ViewerFindNext(); }
  void ViewerGotoLine() override { TMsgDisplayForm::ViewerGotoLine(); }
  void PrintMsg() override { TMsgDisplayForm::PrintMsg(); }
  void SaveMsg() override { TMsgDisplayForm::SaveMsg(); }
  void CloseViewerFind() override { TMsgDisplayForm::CloseViewerFind(); }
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
  // Without a conference with mail there is nothing to show.
  if (!s.Packet.PacketOpen || s.Packet.MailConferences.empty()) return;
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

// One message is written at a time: while the editor is open, a command
// that would start another says so and brings the editor forward.
bool TMainForm::EditorStillOpen() {
  if (!Editor()) return false;
  messageDlg(kEditorStillOpenText, MsgKind::Information);
  ShowChild(ChildKind::Editor);
  return true;
}

void TMainForm::New1Click() {
  if (!packetState().Packet.PacketOpen) return;
  if (ViewerWindow* viewer = Viewer()) viewer->CloseViewerFind();
  if (EditorStillOpen()) return;
  const bool accepted = ComposeNewMessage(this);
  repaint();
  if (accepted) RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

void TMainForm::Reply1Click() {
  if (!packetState().Packet.PacketOpen) return;
  if (ViewerWindow* viewer = Viewer()) viewer->CloseViewerFind();
  if (InRepliesConference(packetState())) {
    CheckEditing();
    return;
  }
  // The compose state belongs to the open editor until it is closed.
  if (Editor()) {
    ShowChild(ChildKind::Editor);
    return;
  }
  if (ReadMessageInHand() && ComposeReply(this)) RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

void TMainForm::CheckEditing() {
  if (EditorStillOpen()) return;
  if (ReadMessageInHand() && ComposeEditOfReply(this)) RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

// A reply answers the current message and an edit changes it, wherever it
// was chosen: a list moves it on without loading it. An open viewer shows
// it, so that the viewer, the reply and its quote agree.
bool TMainForm::ReadMessageInHand() {
  PacketState& s = packetState();
  ViewerWindow* viewer = Viewer();
  if (!viewer) return ReadCurrentMessage(s);
  viewer->SetCurrentMsg();
  return s.Position.ShownMessageRecord != 0;
}

void TMainForm::mailToAddress(const QString& address) {
  RunGuarded([this, &address] {
    if (!packetState().Packet.PacketOpen || EditorStillOpen()) return;
    if (ComposeMessageTo(this, address)) RunHook(hooks_.OpenEditor);
    UpdateMenuItems();
  });
}

void TMainForm::AddTagline1Click() { ShowTaglineManager(this); }

void TMainForm::CancelBtnClick() {
  switch (ActiveChildKind()) {
    case ActiveChild::Viewer:
      if (InRepliesConference(packetState())) ToggleReplyKill();
      break;
    case ActiveChild::Editor:
      if (EditorWindow* editor = Editor()) editor->Cancel1Click();
      break;
    default:
      break;
  }
  UpdateMenuItems();
}

// The header is read from the block the replies index names, never taken
// from what the viewer last loaded: the list may have moved on since.
void TMainForm::ToggleReplyKill() {
  PacketState& s = packetState();
  if (!ToggleReplyKilled(s.Position.CurrentMessage)) return;
  s.Position.ShownMessageRecord = 0;
  if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
}

void TMainForm::SendButtonClick() {
  if (!Editor()) return;
  Editor()->SetPostOnClose();
  CloseChild(ChildKind::Editor);
  UpdateMenuItems();
}

bool TMainForm::ReportConference(std::string& conference) {
  const PacketState& s = packetState();
  if (s.Packet.BbsId == kMakerBoardId) {
    conference = std::to_string(kMakerBoardConference);
    return true;
  }
  std::string internetArea;
  if (s.Packet.QwkeMode && FindAreaWithFlag(internetArea, kShortStringMax, 'I')) {
    conference = KnownConference(internetArea);
    if (conference.empty()) showInfo(kNoInternetConferenceText);
    return !conference.empty();
  }
  // A board that names no Internet conference, and every plain QWK board:
  // the user says where the message goes.
  std::string answer;
  if (!AskForText(kConferenceCaption, kConferencePrompt, answer,
                  static_cast<int>(kShortStringMax)))
    return false;
  conference = KnownConference(answer);
  if (conference.empty()) showInfo("Sorry the BBS does not have a " + answer + " conference .");
  return !conference.empty();
}

void TMainForm::ReportBugClick() {
  PacketState& s = packetState();
  if (!s.Packet.PacketOpen || EditorStillOpen()) return;
  std::string conference;
  if (!ReportConference(conference)) return;
  const bool makerBoard = s.Packet.BbsId == kMakerBoardId;
  ComposeRecord& c = s.Compose;
  c.ComposeAccepted = true;
  c.ReplyFrom = s.Packet.PacketUserName;
  c.ReplyTo = makerBoard ? kMakerName : kMakerAddress;
  c.ReplySubject = kReportSubject;
  c.ReplyConf = conference;
  c.ReplyQuote = false;
  c.ReplyPrivate = true;
  c.ReplyTagline.clear();
  c.ReplyNetMail = false;
  c.NetMailAddress.clear();
  c.ReplyCarbons = false;
  c.AttachFileName.clear();
  c.LongTo = c.LongFrom = c.LongSubject = c.OriginallyFrom = kUnusedText;
  c.EditExisting = false;
  c.OrigRecipient = kNewMessageRecipient;
  c.OrigAuthor.clear();
  c.ReplyEMail = !makerBoard;
  RunHook(hooks_.OpenEditor);
  UpdateMenuItems();
}

bool TMainForm::canStepMessage(bool forward) const {
  return CurrentMenuState()[forward ? MenuItem::NextMsgButton : MenuItem::PrevMsgButton].enabled;
}

void TMainForm::replyToMessage() { RunGuarded([this] { Reply1Click(); }); }

void TMainForm::newMessage() { RunGuarded([this] { New1Click(); }); }

void TMainForm::printMessage() { RunGuarded([this] { Print1Click(); }); }

void TMainForm::deleteMessage() { RunGuarded([this] { CancelBtnClick(); }); }

void TMainForm::searchMessages() { RunGuarded([this] { Search1Click(); }); }

}  // namespace ov
