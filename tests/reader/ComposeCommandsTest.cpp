/*
 * Tests drive the main window's compose commands (reply, new message, tag lines) and check which
 * compose dialog opens and what it prefills. A command that opens the modal compose dialog blocks
 * until the dialog closes, so each test first queues an answer with OnComposeDialog and then calls
 * the command. The answer runs inside the dialog's own event loop. The OpenEditor hook only counts
 * calls, so editorsOpened shows whether an accepted dialog went on to the editor. Replies are then
 * posted directly with the reply header helpers.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "message/ComposeDialog.h"
#include "message/ReplyLifeCycle.h"
#include "message/TaglineFile.h"
#include "message/TaglineManager.h"
#include "packet/Posting.h"
#include "reader/MenuRules.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

// The editor as the main window sees it.
class FakeEditor : public QWidget, public EditorWindow {
 public:
  // Fixed answers: never modified, cursor at column 1 row 1, word wrap on, and every action does
  // nothing; only its registration as an editor child window matters to the tests.
  bool Modified() const override { return false; }
  int CurrX() const override { return 1; }
  int CurrY() const override { return 1; }
  bool WordWrap() const override { return true; }
  QString FontName() const override { return {}; }
  void ApplySettings() override {}
  void EditorFind() override {}
  void EditorFindNext() override {}
  void EditorReplace() override {}
  void EditorGotoLine() override {}
  void PrintMessageText() override {}
  void Cancel1Click() override {}
  void SetPostOnClose() override {}
};

class ComposeCommandsTest : public PacketWindowsTest {
 protected:
  void SetUp() override {
    PacketWindowsTest::SetUp();
    // Counting instead of opening an editor keeps the test free of editor windows; a cancelled
    // dialog leaves the count unchanged.
    hooks.OpenEditor = [this] { ++editorsOpened; };
  }

  void Trigger(MenuItem item) {
    // Events are run after the trigger so that a queued dialog answer and any deferred work finish
    // before the test checks state.
    qobject_cast<QAction*>(form->Control(item))->trigger();
    runQueuedEvents();
  }

  static void ShowConference(const std::string& start) {
    const auto& lines = packetState().Packet.MailConferences;
    // rfind(start, 0) == 0 is a prefix test. Conference numbers are 1-based, so the line at index
    // 0 is conference 1. When several lines match, the last one wins; when none matches, the
    // current conference is left as it was.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) packetState().Position.CurrentConference = int(i + 1);
    packetState().Position.CurrentMessage = 1;
  }

  // Answers the compose dialog that the next command opens.
  static void OnComposeDialog(std::function<void(TSendDlg&)> answer) {
    // A zero-delay timer fires only once an event loop runs, here the modal dialog's, so the
    // answer must be queued before the command that opens the dialog. An ASSERT failure inside the
    // lambda returns only from the lambda.
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
    });
  }

  int editorsOpened = 0;
};

TEST_F(ComposeCommandsTest, ReplyIsComposedPostedAndThenEditedFromTheRepliesConference) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  ShowConference("001");
  form->OpenMsg1Click();
  form->OpenConfList1Click();

  OnComposeDialog([](TSendDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Reply Message");
    EXPECT_EQ(dialog.ToEdit->currentText(), "SAM SENDER");
    dialog.OkBtn->click();
  });
  // OK in the queued answer lets the reply go on to the editor hook, so the count becomes 1.
  form->Reply1Click();
  EXPECT_EQ(editorsOpened, 1);

  // What the editor does with the accepted composition.
  QwkHeader header{};
  // These steps do what the editor does with an accepted composition: build the reply header, set
  // its reference, then post one text line.
  BuildReplyHeader(header);
  SetReplyReference(header);
  ASSERT_TRUE(PostComposedMessage({"Thanks, Sam."}, false, header, form.get()));
  const QStringList rows = ConferenceRowsShown(*ConfBox());
  ASSERT_FALSE(rows.isEmpty());
  // Posting the first reply makes a "Replies" conference appear as the last row of the conference
  // box.
  EXPECT_TRUE(rows.last().startsWith("Replies")) << rows.last().toStdString();

  ShowConference("Replies");
  form->OpenMsg1Click();
  OnComposeDialog([](TSendDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Edit Message");
    EXPECT_EQ(dialog.ToEdit->currentText(), "SAM SENDER");
    dialog.CancelBtn->click();
  });
  // Inside the Replies conference, Reply edits the reply already there. Cancel keeps the editor
  // count at 1, but EditExisting is already set by then.
  form->Reply1Click();
  EXPECT_EQ(editorsOpened, 1);
  EXPECT_TRUE(packetState().Compose.EditExisting);

  ShowConference("001");
  OnComposeDialog([](TSendDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "New Message");
    EXPECT_EQ(dialog.ToEdit->currentText(), "");
    // A new message has nothing to quote, so the quote option is disabled.
    EXPECT_FALSE(dialog.QuoteCheck->isEnabled());
    dialog.CancelBtn->click();
  });
  form->New1Click();
  EXPECT_EQ(packetState().Compose.OrigRecipient, kNewMessageRecipient);
}

// A row clicked in the message list is the message a reply answers, with
// its recipient, subject and reference, whether the viewer is closed or
// still shows the message it loaded before.
TEST_F(ComposeCommandsTest, AReplyFromTheMessageListAnswersTheRowClicked) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  ShowConference("001");
  form->OpenMsg1Click();  // the viewer loads message 11
  form->CloseAll1Click();
  ASSERT_TRUE(eventually([this] { return NoChildWindows(); }));
  form->Openconf1Click();
  ASSERT_NE(MsgForm(), nullptr);

  struct Case {
    int row;
    const char* to;
    const char* subject;
    const char* reference;
    const char* answeredTo;
  };
  for (const Case& c : {Case{1, "ANN ASKER", "Re: Question for John", "12", "JOHN READER"},
                        Case{2, "SAM SENDER", "Re: Answer to Ann", "13", "ANN ASKER"}}) {
    SCOPED_TRACE(c.reference);
    TabListView* list = MsgForm()->MsgListBox1;
    // The click lands in column 1 of the row, and row r selects message r + 1. For example, row 1
    // selects message 2, which the reply must reference as 12.
    const QRect cell = list->visualRect(list->model()->index(c.row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    runQueuedEvents();
    ASSERT_EQ(packetState().Position.CurrentMessage, c.row + 1);

    OnComposeDialog([&c](TSendDlg& dialog) {
      EXPECT_EQ(dialog.ToEdit->currentText(), QString(c.to));
      EXPECT_EQ(dialog.SubjectEdit->text().trimmed(), QString(c.subject));
      dialog.OkBtn->click();
    });
    form->Reply1Click();
    // The first pass has no viewer because all windows were closed, so the viewer is checked only
    // when one exists.
    if (TMsgDisplayForm* viewer = ViewerForm()) {
      EXPECT_EQ("Re: " + viewer->Subject->text(), QString(c.subject)) << "the viewer follows";
    }
    QwkHeader header{};
    BuildReplyHeader(header);
    SetReplyReference(header);
    // Header fields are space-padded, so they are trimmed before comparing.
    EXPECT_EQ(TrimRightCh(GetField(header, QwkField::Reference), ' '), c.reference);
    EXPECT_EQ(TrimRightCh(packetState().Compose.OrigRecipient, ' '), c.answeredTo);
    // The second time the viewer is open on the message before.
    form->OpenMsg1Click();
    Activate(MsgForm());
    ASSERT_NE(ViewerForm(), nullptr);
  }
  // Each of the two cases accepted its dialog, so the editor opened twice.
  EXPECT_EQ(editorsOpened, 2);
}

TEST_F(ComposeCommandsTest, WhileTheEditorIsOpenNoOtherMessageIsStarted) {
  MakeForm();
  ShowActive();
  PretendOpen((tempDir() / "OVRIK.QWK").string());
  packetState().Packet.MailConferences.push_back("Replies");
  auto* editor = new FakeEditor;
  form->AddChildWindow(editor, ChildKind::Editor);
  // A second child window takes the activation, which makes it observable when the editor is
  // brought forward.
  form->AddChildWindow(new QWidget, ChildKind::Other);
  ComposeDialogWatch composes;
  ComposeRecord& compose = packetState().Compose;
  compose.EditExisting = true;
  compose.OrigRecipient = "ANN ASKER";

  // The expected text is the box's text exactly as shown, spelling included.
  messages().expect(MsgResult::Ok, "Finnish editing current message first");
  form->New1Click();
  EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), editor);

  form->AddChildWindow(new QWidget, ChildKind::Other);
  form->Reply1Click();  // outside the Replies conference: the editor comes forward, no box
  EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), editor);
  EXPECT_TRUE(compose.EditExisting);
  EXPECT_EQ(compose.OrigRecipient, "ANN ASKER");

  packetState().Position.CurrentConference = 3;
  messages().expect(MsgResult::Ok, "Finnish editing current message first");
  form->Reply1Click();
  // Over the whole test no compose dialog was shown, only the boxes and editor activation.
  EXPECT_TRUE(composes.captions.empty());
}

TEST_F(ComposeCommandsTest, TagLinesItemOpensTheTaglineManager) {
  MakeForm();
  ShowActive();
  QTimer::singleShot(0, [] {
    auto* manager = qobject_cast<TTagMan*>(QApplication::activeModalWidget());
    ASSERT_NE(manager, nullptr);
    manager->Button4->click();
  });
  Trigger(MenuItem::AddTagline1);
  // Closing the manager leaves the tagline file in the data folder.
  EXPECT_TRUE(std::filesystem::exists(dataDir() / kTaglineFileName));
}

}  // namespace
}  // namespace ov::test
