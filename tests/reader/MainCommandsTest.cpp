// The main window's commands over the real engine, with recording compose
// hooks and a fake editor where the later windows are missing: writing and
// the one-editor guard, killing and restoring a reply, the Search menu and
// printing handed to the active child, the message to the reader's maker,
// the options applied to the open viewer, and the dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "message/ComposeDialog.h"
#include "message/FindDialogs.h"
#include "message/MessageExport.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/Posting.h"
#include "packet/ReplyFile.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

// The editor as the main window sees it; every call is written to the log.
class FakeEditor : public QPlainTextEdit, public EditorWindow {
 public:
  // Keeps a reference to the test's log, so every logged call lands in the vector the test checks.
  // The fixture member must outlive the editor.
  explicit FakeEditor(std::vector<std::string>& log) : log_(log) {}
  bool Modified() const override { return false; }
  int CurrX() const override { return 1; }
  int CurrY() const override { return 1; }
  bool WordWrap() const override { return true; }
  QString FontName() const override { return "DejaVu Sans Mono"; }
  // The command overrides only record their names, so a test can compare the exact commands the
  // main window handed on and their order.
  void EditorFind() override { log_.push_back("EditorFind"); }
  void EditorFindNext() override { log_.push_back("EditorFindNext"); }
  void EditorReplace() override { log_.push_back("EditorReplace"); }
  void EditorGotoLine() override { log_.push_back("EditorGotoLine"); }
  void PrintMessageText() override { log_.push_back("PrintMessageText"); }
  void Cancel1Click() override { log_.push_back("Cancel1Click"); }
  void SetPostOnClose() override { log_.push_back("SetPostOnClose"); }
  void ApplySettings() override { log_.push_back("ApplySettings"); }

  // When true, closeEvent ignores the close and the editor stays open. The Send checks use this
  // for an editor that cannot post.
  bool refuseClose = false;

 protected:
  // The attempt is logged before the close is refused or allowed, so a refused close still shows
  // as "editor close".
  void closeEvent(QCloseEvent* event) override {
    log_.push_back("editor close");
    if (refuseClose) event->ignore();
  }

 private:
  std::vector<std::string>& log_;
};

class MainCommandsTest : public PacketWindowsTest {
 protected:
  // The editor hook logs "editor created", builds a FakeEditor that shares the log, adds it as an
  // Editor child and makes it the active window. `editor` is a QPointer, so it reads null once Qt
  // deletes that window.
  void SetUp() override {
    PacketWindowsTest::SetUp();
    hooks.OpenEditor = [this] {
      log.push_back("editor created");
      editor = new FakeEditor(log);
      form->MdiArea()->setActiveSubWindow(form->AddChildWindow(editor, ChildKind::Editor));
    };
  }

  // Answers the compose dialog the next command opens: Ok (with a subject)
  // or Cancel. Its caption, recipient and EMail box go to the log.
  void AnswerCompose(bool accept) {
    // The answer is queued with a zero timer, so it runs inside the modal loop of the dialog
    // opened by the command that follows. Call this before that command. If no compose dialog is
    // modal by then, the ASSERT only leaves the lambda.
    QTimer::singleShot(0, [this, accept] {
      auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      std::string entry = "compose " + dialog->windowTitle().toStdString();
      if (dialog->EMail->isChecked()) entry += " to " + dialog->ToEdit->currentText().toStdString();
      log.push_back(entry);
      if (!accept) {
        dialog->CancelBtn->click();
        return;
      }
      // A blank subject is filled with "Hello", so Ok is always clicked with a subject present.
      if (dialog->SubjectEdit->text().isEmpty()) dialog->SubjectEdit->setText("Hello");
      dialog->OkBtn->click();
    });
  }

  // Builds and shows the main window, then opens the sample packet through the menu; the assertion
  // requires that a viewer came up.
  void OpenSample() {
    MakeForm();
    ShowActive();
    OpenFromMenu(WriteQwk(SamplePacket()));
    ASSERT_NE(ViewerForm(), nullptr);
  }

  // Posts a reply through the engine, as the editor does.
  static void PostReply(const std::string& subject) {
    // Fills the compose record as a reply to SAM SENDER in conference "1" for a new-message
    // recipient. It then runs the three header steps in the same order the editor uses before
    // posting the text "Text of <subject>".
    PacketState& s = packetState();
    s.Compose.ReplyTo = "SAM SENDER";
    s.Compose.ReplySubject = subject;
    s.Compose.ReplyConf = "1";
    s.Compose.OrigRecipient = kNewMessageRecipient;
    QwkHeader header{};
    InitReplyHeader(header);
    BuildReplyHeader(header);
    SetReplyReference(header);
    ASSERT_TRUE(ov::PostReply({"Text of " + subject}, {}, false, header));
  }

  // Conference numbers are the list index plus one, and 0 means no "Replies" line. For example,
  // "Replies" at index 2 gives conference 3.
  static int RepliesConference() {
    const auto& lines = packetState().Packet.MailConferences;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (FirstWord(lines[i]) == "Replies") return static_cast<int>(i) + 1;
    return 0;
  }

  // The viewer on the first reply of the Replies conference.
  void ShowFirstReply() {
    // The list window, when open, is reloaded so it holds the replies just posted. Message 1 is
    // then opened in the viewer and queued events run so the viewer finishes loading.
    packetState().Position.CurrentConference = RepliesConference();
    if (MsgForm()) MsgForm()->ReloadMessages();
    packetState().Position.CurrentMessage = 1;
    form->OpenMsg1Click();
    runQueuedEvents();
  }

  // Raw bytes of the work folder's messages.dat, for comparing byte by byte before and after a
  // command.
  std::string messagesDat() const { return readFileBytes(workDir() / "messages.dat"); }

  // Written by both FakeEditor and AnswerCompose, so one vector shows the order of dialogs, editor
  // creation and editor calls.
  std::vector<std::string> log;
  QPointer<FakeEditor> editor;
};

TEST_F(MainCommandsTest, KillingAReplyChangesOnlyItsOwnActiveByteWhateverTheViewerLastLoaded) {
  // With the message list shown, a MsgForm exists whose selection can move the current position
  // away from what the viewer shows.
  SetPacketFlag(ConfigFlag::kShowMsgList, true);
  OpenSample();
  PostReply("First reply");
  PostReply("Second reply");
  ShowFirstReply();
  ASSERT_NE(MsgForm(), nullptr);
  ASSERT_EQ(ViewerForm()->Subject->text(), "First reply");

  // The list moves to the second reply; the viewer still holds the first.
  MsgForm()->SelectMessage(1);
  // Selecting row 1 and clicking makes message 2 current, while the viewer still shows reply 1.
  MsgForm()->MsgListBox1Click();
  ASSERT_EQ(packetState().Position.CurrentMessage, 2);
  // The viewer is made active so CancelBtnClick acts as a kill. The kill then follows
  // CurrentMessage (2), not the reply the viewer loaded.
  Activate(ViewerForm());
  const std::string before = messagesDat();
  // Entry 2 of the replies index gives the 1-based block where the second reply starts.
  const int32_t secondBlock =
      ReadIndexEntry(FindFileNoCase(workDir().string(), kRepliesIndexName), 2);
  // Offset 122 inside that reply's first block is the only byte expected to change. For example,
  // block 3 gives byte 2*kBlockSize+122.
  const std::size_t killByte = static_cast<std::size_t>(secondBlock - 1) * kBlockSize + 122;

  form->CancelBtnClick();
  const std::string killed = messagesDat();
  // The file keeps its length, and the diff below must find exactly the one flag byte changed.
  ASSERT_EQ(killed.size(), before.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != killed[i]) changed.push_back(i);
  EXPECT_EQ(changed, std::vector<std::size_t>{killByte});
  EXPECT_EQ(static_cast<uint8_t>(killed[killByte]), kKilledMessage);
  // The viewer reloads at once onto the killed second reply, which is why its subject is now
  // "Second reply".
  EXPECT_TRUE(ViewerForm()->Memo1->toPlainText().contains("This message has been deleted."))
      << "the viewer shows the killed reply at once";
  EXPECT_EQ(ViewerForm()->Subject->text(), "Second reply");

  // Delete toggles: a second click writes the flag back, and the file matches the bytes taken
  // before the first kill.
  form->CancelBtnClick();
  EXPECT_EQ(messagesDat(), before) << "a second kill restores the reply";
  EXPECT_FALSE(ViewerForm()->Memo1->toPlainText().contains("This message has been deleted."));

  // Outside the Replies conference, Delete changes nothing.
  packetState().Position.CurrentConference = 1;
  // Conference 1 is the packet's own mail, so reopening the viewer there and pressing Delete must
  // leave messages.dat unchanged.
  MsgForm()->ReloadMessages();
  form->OpenMsg1Click();
  Activate(ViewerForm());
  form->CancelBtnClick();
  EXPECT_EQ(messagesDat(), before);
}

TEST_F(MainCommandsTest, WritingReachesTheComposeDialogAndKeepsOneEditor) {
  OpenSample();
  // Queued first, because Reply1Click blocks in the modal compose dialog until the answer runs.
  AnswerCompose(true);
  form->Reply1Click();
  // The dialog is answered before the editor hook runs, so the caption comes first in the log.
  EXPECT_EQ(log, (std::vector<std::string>{"compose Reply Message", "editor created"}));
  ASSERT_FALSE(editor.isNull());
  EXPECT_TRUE(packetState().Windows.EditorOpen);
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::Editor);

  // The guard: no second composition while the editor is open.
  log.clear();
  // Records the caption of any compose dialog that opens, so the guard checks can prove that none
  // appeared.
  ComposeDialogWatch composes;
  Activate(ViewerForm());
  // Each expected box is queued before the command that should raise it. The Reply at 201 gets no
  // new one and is checked only for bringing the editor forward.
  messages().expect(MsgResult::Ok, "Finnish editing current message first");
  form->New1Click();
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::Editor) << "the editor comes forward";
  messages().expect(MsgResult::Ok, "Finnish editing current message first");
  form->ReportBugClick();
  Activate(ViewerForm());
  form->Reply1Click();
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::Editor);
  messages().expect(MsgResult::Ok, "Finnish editing current message first");
  form->mailToAddress("ann@example.org");
  // None of the four commands reached the compose dialog or the editor hook.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(composes.captions.empty());

  // Send: the editor posts as it closes; one that cannot post stays open.
  editor->refuseClose = true;
  form->SendButtonClick();
  runQueuedEvents();
  EXPECT_TRUE(packetState().Windows.EditorOpen);
  editor->refuseClose = false;
  form->SendButtonClick();
  runQueuedEvents();
  // Each Send calls SetPostOnClose before trying to close; only the second close goes through.
  EXPECT_EQ(log, (std::vector<std::string>{"SetPostOnClose", "editor close", "SetPostOnClose",
                                           "editor close"}));
  EXPECT_FALSE(packetState().Windows.EditorOpen);

  // A declined composition opens no editor; an address gets its own.
  log.clear();
  // A cancelled New logs only its caption. The address then gets a dialog with the EMail box
  // checked and an editor.
  AnswerCompose(false);
  form->New1Click();
  AnswerCompose(true);
  form->mailToAddress("ann@example.org");
  EXPECT_EQ(log, (std::vector<std::string>{"compose New Message",
                                           "compose New Message to ann@example.org",
                                           "editor created"}));
}

TEST_F(MainCommandsTest, ReplyInTheRepliesConferenceEditsTheReplyShown) {
  OpenSample();
  PostReply("Mine");
  ShowFirstReply();
  AnswerCompose(true);
  form->Reply1Click();
  // In the Replies conference, Reply opens the dialog captioned "Edit Message" instead of a new
  // reply.
  EXPECT_EQ(log, (std::vector<std::string>{"compose Edit Message", "editor created"}));
}

TEST_F(MainCommandsTest, SearchMenuAndPrintGoToTheActiveEditorOrViewer) {
  OpenSample();
  AnswerCompose(true);
  form->Reply1Click();
  ASSERT_EQ(form->ActiveChildKind(), ActiveChild::Editor);
  log.clear();
  // With the editor active, the five Search and Print commands reach it as editor calls, in order.
  form->Find1Click();
  form->FindNext1Click();
  form->Replace1Click();
  form->Gotoline1Click();
  form->Print1Click();
  EXPECT_EQ(log, (std::vector<std::string>{"EditorFind", "EditorFindNext", "EditorReplace",
                                           "EditorGotoLine", "PrintMessageText"}));
  // On an active editor, Delete becomes the editor's Cancel1Click, not a kill.
  form->CancelBtnClick();
  EXPECT_EQ(log.back(), "Cancel1Click");

  // The viewer: its find dialog, go to line and print; no replace.
  log.clear();
  Activate(ViewerForm());
  // Replace has no viewer counterpart here; Find shows the viewer's own find dialog and logs
  // nothing.
  form->Replace1Click();
  form->Find1Click();
  EXPECT_TRUE(ViewerForm()->FindDialog1->isVisible());
  // The print dialog is answered with default choices, and the seventh printed line must carry the
  // header "Subj: " plus the shown subject.
  printer().expectPrintDialog(PrintChoice{});
  form->Print1Click();
  ASSERT_EQ(printer().jobs().size(), 1u);
  EXPECT_NE(printer().jobs()[0].lines[6].find("Subj: " + ViewerForm()->Subject->text().toStdString()),
            std::string::npos);
  EXPECT_TRUE(log.empty());

  // Nothing active: nothing happens.
  form->CloseAll1Click();
  runQueuedEvents();
  log.clear();
  // Each command is called through a member pointer. The count of print dialogs stays at 1,
  // proving Print did nothing more.
  for (auto command : {&TMainForm::Find1Click, &TMainForm::FindNext1Click,
                       &TMainForm::Replace1Click, &TMainForm::Gotoline1Click,
                       &TMainForm::Print1Click, &TMainForm::SaveMsgClick})
    (form.get()->*command)();
  EXPECT_EQ(printer().printDialogsShown(), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(MainCommandsTest, OpenViewerWithoutAConferenceWithMailDoesNothing) {
  MakeForm();
  ShowActive();
  // With no packet open, opening the viewer adds no child window.
  form->OpenMsg1Click();
  EXPECT_EQ(form->ChildCount(), 0);
  // A packet counts as open, but with an empty conference list the viewer still does not open.
  PretendOpen((tempDir() / "EMPTY.QWK").string());
  packetState().Packet.MailConferences.clear();
  form->OpenMsg1Click();
  EXPECT_EQ(form->ChildCount(), 0);
}

TEST_F(MainCommandsTest, AMessageToTheMakerGoesToTheConferenceTheBoardOffers) {
  // Each row sets the board id and the extension lines given to the reader, then states the
  // expected dialogs, conference and e-mail flag.
  struct Case {
    const char* name;
    std::string bbsId;
    std::vector<std::string> toReader;
    bool asked;                        // the input box comes up
    std::optional<std::string> typed;  // its answer; nothing: cancelled
    std::string box;                   // the information box; empty: none
    std::string conference;            // empty: no editor
    bool email;
  } cases[] = {
      {"the maker's board", "QRT", {}, false, std::nullopt, "", "2", false},
      {"QWKE Internet area", "OVRIK", {"AREA 1 a", "AREA 7 aI"}, false, std::nullopt, "", "7",
       true},
      {"QWKE Internet area unknown", "OVRIK", {"AREA 9 aI"}, false, std::nullopt,
       "Sorry the BBS does not have a conference set for Internet mail.", "", true},
      {"QWKE without one: asked", "OVRIK", {"AREA 1 a"}, true, "2", "", "2", true},
      {"plain QWK: asked", "OVRIK", {}, true, "7", "", "7", true},
      {"asked, cancelled", "OVRIK", {}, true, std::nullopt, "", "", true},
      {"asked, not a conference", "OVRIK", {}, true, "chat",
       "Sorry the BBS does not have a chat conference .", "", true},
  };
  MakeForm();
  ShowActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes a fresh sample packet under "<bbsId>.QWK" with its own board id and
    // extension lines.
    builder::Packet packet = SamplePacket();
    packet.board.bbsId = c.bbsId;
    packet.toReaderExt = c.toReader;
    OpenFromMenu(WriteQwk(packet, c.bbsId + ".QWK"));
    ASSERT_TRUE(packetState().Packet.PacketOpen);
    log.clear();
    // The stale conference "99" and carbons flag prove that the command sets both afresh.
    packetState().Compose.ReplyConf = "99";  // what an earlier composition left
    packetState().Compose.ReplyCarbons = true;
    // The input box is expected only in asked cases; std::nullopt answers it as cancelled.
    if (c.asked) dialogs().expect(Kind::InputText, c.typed);
    if (!c.box.empty()) messages().expect(MsgResult::Ok, c.box);

    form->ReportBugClick();
    const ComposeRecord& compose = packetState().Compose;
    if (c.conference.empty()) {
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(log, std::vector<std::string>{"editor created"}) << "no compose dialog";
      EXPECT_EQ(compose.ReplyConf, c.conference);
      // Every case that reaches the editor gets the same fixed subject and sender, marked private,
      // with no quote, no carbons and no edit of an existing reply.
      EXPECT_EQ(compose.ReplySubject, "OvrikQWK feadback");
      EXPECT_EQ(compose.ReplyFrom, "JOHN READER");
      EXPECT_EQ(compose.ReplyEMail, c.email);
      // The To field holds an '@' exactly when the reply is marked as e-mail.
      EXPECT_EQ(compose.ReplyTo.find('@') != std::string::npos, c.email);
      EXPECT_TRUE(compose.ComposeAccepted && compose.ReplyPrivate && !compose.ReplyQuote);
      EXPECT_FALSE(compose.ReplyCarbons || compose.EditExisting);
      EXPECT_EQ(compose.OrigRecipient, "NEWMSG");
      EXPECT_EQ(compose.LongTo, " ");
    }
    if (c.asked) {
      EXPECT_EQ(dialogs().requests().back().title, "Post in conference");
    }
    EXPECT_EQ(messages().pending(), 0u);
    // Each case closes all windows and, answering Yes, the packet, so the next case opens its own
    // packet from scratch.
    form->CloseAll1Click();
    messages().expect(MsgResult::Yes, kClosePacketText);
    form->CloseMailPacket1Click();
    runQueuedEvents();
  }
}

TEST_F(MainCommandsTest, SettingsReachTheOpenViewerOnTheSameMessageAndTheEditor) {
  OpenSample();
  // Moving to the next message first shows that the settings change keeps this message, not the
  // first one.
  form->NextMsgButtonClick();
  const QString subject = ViewerForm()->Subject->text();
  AnswerCompose(true);
  form->Reply1Click();
  log.clear();
  SettingsRecord& settings = packetState().Settings;
  // The low byte is red, so 0x00FFFF gives red 255, green 255 and blue 0, which is the QColor
  // checked below.
  settings.ViewerTextColor = 0x00FFFF;  // yellow
  // Word wrap is flipped so the check can only pass if the new value reached the viewer.
  settings.ViewerWordWrap = !settings.ViewerWordWrap;

  // A QPointer shows whether the same viewer survives; the ASSERT requires the settings to be
  // applied in place.
  QPointer<TMsgDisplayForm> viewer = ViewerForm();
  form->ApplySettingsToWindows();
  ASSERT_FALSE(viewer.isNull());
  EXPECT_EQ(viewer->Memo1->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(viewer->Memo1->lineWrapMode() != QPlainTextEdit::NoWrap, settings.ViewerWordWrap);
  EXPECT_EQ(viewer->Subject->text(), subject) << "the same message stays on show";
  EXPECT_EQ(log, std::vector<std::string>{"ApplySettings"});
}

TEST_F(MainCommandsTest, PrinterSetupAndExportOfTheMessageShown) {
  OpenSample();
  // The printer setup command only shows the setup dialog, which the printer fake counts.
  form->PrinterSetup1Click();
  EXPECT_EQ(printer().printerSetupsShown(), 1);

  // The save dialog is answered with export.txt, and the exported text must contain the shown
  // message's body line.
  dialogs().expect(Kind::SaveFile, (tempDir() / "export.txt").string());
  form->SaveMsgClick();
  EXPECT_NE(readFileBytes(tempDir() / "export.txt")
                .find("Text of " + ViewerForm()->Subject->text().toStdString()),
            std::string::npos);
}

}  // namespace
}  // namespace ov::test
