// The message editor inside the reader: a quoted reply written, files
// inserted as MIME base64 and uuencoded, posted, the packet closed and the
// reply packet opened again, the files decoded by the reader's own commands
// and the MIME part by Python's mail package. With OVQWK_SCREENSHOT_DIR set,
// the reader with the editor on a quoted reply is saved there as
// editor-quoted-reply.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "message/CarbonCopyManager.h"
#include "message/ComposeDialog.h"
#include "message/Editwnd.h"
#include "message/MessageLoader.h"
#include "packet/EngineHooks.h"
#include "packet/Posting.h"
#include "packet/ReplyFile.h"
#include "tests/reader/PacketWindowsFixture.h"
#include "tests/tools/InfoZip.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

constexpr const char* kBoundaryLead = "------ =_NextPart_000_";

std::string EveryByte(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * seed + i / 256) & 0xFF);
  return bytes;
}

// Python's mail package reads the reply's text as the body of a multipart
// message with the part's boundary and writes each named part into the folder.
constexpr const char* kMimeReader = R"(
import email, os, sys
with open(sys.argv[1], 'rb') as f:
    message = email.message_from_binary_file(f)
written = 0
for part in message.walk():
    name = part.get_filename()
    if name:
        with open(os.path.join(sys.argv[2], name), 'wb') as out:
            out.write(part.get_payload(decode=True))
        written += 1
sys.exit(0 if written == 1 else 3)
)";

class EditorRoundTripTest : public PacketWindowsTest {
 protected:
  // The sample packet; Ann's question to John is a long paragraph with an
  // old quote below it.
  void OpenSample() {
    builder::Packet packet = SamplePacket();
    for (builder::Message& message : packet.messages)
      if (message.number == 12)
        message.lines = {"Has anybody here tried the new offline reader with the packets from this "
                         "board? I would like to know whether it keeps the replies safe when the "
                         "power goes.",
                         "", "SS> Text of First in General", "", "Ann"};
    MakeForm();
    ShowActive();
    OpenFromMenu(WriteQwk(packet));
    ASSERT_TRUE(packetState().Packet.PacketOpen);
    ASSERT_NE(ViewerForm(), nullptr);
  }

  // The reply command with the compose dialog accepted; the editor opens.
  TEditForm* Reply(bool quote) {
    QTimer::singleShot(0, [quote] {
      auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->QuoteCheck->setChecked(quote);
      dialog->OkBtn->click();
    });
    form->Reply1Click();
    runQueuedEvents();
    return qobject_cast<TEditForm*>(form->ChildForm(ChildKind::Editor));
  }

  // Ctrl and the key as the window system delivers it to the editor's text,
  // the frame's shortcuts included.
  void PressInWindow(TEditForm& editor, Qt::Key key) {
    if (!form->isActiveWindow()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    editor.Memo1->setFocus();
    QTest::keyClick(form->windowHandle(), key, Qt::ControlModifier);
    runQueuedEvents();
  }

  static void Type(TEditForm& editor, const QString& text) {
    editor.Memo1->moveCursor(QTextCursor::Start);
    editor.Memo1->insertPlainText(text);
  }

  // The text of the message the viewer stands on, whole.
  static std::vector<std::string> CurrentMessageText() {
    const PacketState& s = packetState();
    MessageLoader loader;
    const MessagePosition at =
        loader.locate(s.Settings.WorkDir, s.Packet.MailConferences.at(s.Position.CurrentConference - 1),
                      s.Position.CurrentMessage);
    return MessageLoader::load(s.Packet.MessagesFile, at.block, s.Packet.QwkeMode, SIZE_MAX).text.lines;
  }
};

TEST_F(EditorRoundTripTest, InsertedFilesComeBackByteForByteFromTheReplyPacket) {
  OpenSample();
  TEditForm* editor = Reply(true);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(packetState().Windows.EditorOpen);
  EXPECT_EQ(editor->Memo1->toPlainText().split('\n'),
            (QStringList{"", "< ANN ASKER said in a message to JOHN READER >",
                         "AA> Has anybody here tried the new offline reader with the packets from this",
                         "AA> board? I would like to know whether it keeps the replies safe when the",
                         "AA> power goes.", "", "SS> Text of First in General", "",
                         "AA> Ann", ""}));
  if (const char* dir = std::getenv("OVQWK_SCREENSHOT_DIR")) {
    form->resize(900, 620);
    form->WindowCascadeItemClick();
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    runQueuedEvents();
    form->grab().save(QString("%1/editor-quoted-reply.png").arg(dir));
  }

  const fs::path picture = tempDir() / "picture.gif";
  const fs::path archive = tempDir() / "archive.zip";
  const std::string pictureBytes = EveryByte(5000, 7);
  const std::string archiveBytes = EveryByte(3001, 13);
  writeFileBytes(picture, pictureBytes);
  writeFileBytes(archive, archiveBytes);
  Type(*editor, "Both files are below.\n");
  dialogs().expect(Kind::OpenFile, picture.string());
  editor->InsertMimebase64->trigger();
  dialogs().expect(Kind::OpenFile, archive.string());
  editor->InsertUUencode1->trigger();
  form->SendButtonClick();
  ASSERT_TRUE(eventually([this] { return form->ChildForm(ChildKind::Editor) == nullptr; }));
  EXPECT_FALSE(packetState().Windows.EditorOpen);
  EXPECT_EQ(packetState().Packet.ReplyCount, 1);

  messages().expect(MsgResult::Yes, kClosePacketText);
  form->CloseMailPacket1Click();
  ASSERT_TRUE(eventually([this] { return NoChildWindows(); }));
  const fs::path rep = repliesDir() / "OVRIK.rep";
  ASSERT_TRUE(fs::exists(rep));

  dialogs().expect(Kind::OpenFile, rep.string());
  form->OpenRepliesClick();
  runQueuedEvents();
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(ViewerForm()->Subject->text(), "Re: Question for John");

  const fs::path decoded = tempDir() / "decoded";
  fs::create_directories(decoded);
  dialogs().expect(Kind::PickFolder, decoded.string());
  form->UUdecode1Click();
  dialogs().expect(Kind::PickFolder, decoded.string());
  form->Mime1Click();
  EXPECT_EQ(readFileBytes(decoded / "archive.zip"), archiveBytes);
  EXPECT_EQ(readFileBytes(decoded / "picture.gif"), pictureBytes);

  // A mail program reads the MIME part too.
  const std::vector<std::string> text = CurrentMessageText();
  std::string boundary;
  for (const std::string& line : text)
    if (boundary.empty() && line.starts_with(kBoundaryLead)) boundary = line.substr(2);
  ASSERT_FALSE(boundary.empty());
  std::string mail = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"" + boundary +
                     "\"\n\n";
  for (const std::string& line : text) mail += line + "\n";
  const fs::path mailFile = tempDir() / "reply.eml";
  writeFileBytes(mailFile, mail);
  const fs::path byPython = tempDir() / "python";
  fs::create_directories(byPython);
  QProcess python;
  python.start("python3", {"-c", kMimeReader, QString::fromStdString(mailFile.string()),
                           QString::fromStdString(byPython.string())});
  ASSERT_TRUE(python.waitForFinished(60000)) << "python3 (scripts/setup.sh installs it)";
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  EXPECT_EQ(readFileBytes(byPython / "picture.gif"), pictureBytes);
}

TEST_F(EditorRoundTripTest, TheReadersExitAsksAboutTheEditorsTextFirst) {
  OpenSample();
  TEditForm* editor = Reply(false);
  ASSERT_NE(editor, nullptr);
  Type(*editor, "Written just before leaving.");
  // Ctrl+T and Ctrl+Y do nothing in the editor (Ctrl+T is not the frame's
  // tool bar switch there); Ctrl+S signs instead of hiding the status line.
  auto* toolbar = qobject_cast<QAction*>(form->Control(MenuItem::Toolbar1));
  auto* statusbar = qobject_cast<QAction*>(form->Control(MenuItem::Statusbar1));
  const bool toolbarShown = toolbar->isChecked();
  const bool statusShown = statusbar->isChecked();
  const QString before = editor->Memo1->toPlainText();
  PressInWindow(*editor, Qt::Key_T);
  PressInWindow(*editor, Qt::Key_Y);
  PressInWindow(*editor, Qt::Key_S);
  EXPECT_EQ(editor->Memo1->toPlainText(), before);
  EXPECT_EQ(toolbar->isChecked(), toolbarShown);
  EXPECT_EQ(statusbar->isChecked(), statusShown);
  EXPECT_TRUE(editor->AutoSign());

  messages().expect(MsgResult::Yes, "Post message to ANN ASKER");
  EXPECT_TRUE(form->close());
  const fs::path rep = repliesDir() / "OVRIK.rep";
  ASSERT_TRUE(fs::exists(rep));
  EXPECT_EQ(messages().shown().at(0).text, "Post message to ANN ASKER");
}

// Read, deleted and restored in the Replies conference, replies go out
// byte for byte as they were posted: reading marks nothing in them.
TEST_F(EditorRoundTripTest, RepliesReadDeletedAndRestoredGoOutAsPosted) {
  OpenSample();
  for (const char* text : {"First answer.", "Second answer."}) {
    TEditForm* editor = Reply(false);
    ASSERT_NE(editor, nullptr);
    Type(*editor, text);
    form->SendButtonClick();
    ASSERT_TRUE(eventually([this] { return form->ChildForm(ChildKind::Editor) == nullptr; }));
  }
  const std::string posted = readFileBytes(ReplyFilePath());

  PacketState& s = packetState();
  const auto& conferences = s.Packet.MailConferences;
  s.Position.CurrentConference = static_cast<int32_t>(
      std::find(conferences.begin(), conferences.end(), PadTo("Replies", 50)) -
      conferences.begin() + 1);
  s.Position.CurrentMessage = 1;
  form->OpenMsg1Click();
  Activate(ViewerForm());
  form->NextMsgButtonClick();
  form->PrevMsgButtonClick();
  ASSERT_EQ(ViewerForm()->Subject->text(), "Re: Question for John");
  form->CancelBtnClick();  // deleted
  form->CancelBtnClick();  // and restored
  form->NextMsgButtonClick();

  messages().expect(MsgResult::Yes, kClosePacketText);
  form->CloseMailPacket1Click();
  ASSERT_TRUE(eventually([this] { return NoChildWindows(); }));
  EXPECT_EQ(unzipEntry(repliesDir() / "OVRIK.rep", "OVRIK.msg"), posted);
}

// A post is one operation: a Close packet, Open or Exit that comes while it
// runs (in the event loop of the carbon copy manager it shows, or at the
// step that lists the reply) is refused; a close queued meanwhile runs once
// the reply is listed, and sends it.
TEST_F(EditorRoundTripTest, APostIsOneOperationThatRefusesOtherCommands) {
  OpenSample();
  TEditForm* editor = Reply(false);
  ASSERT_NE(editor, nullptr);
  Type(*editor, "Posted whole.");
  PacketState& s = packetState();
  s.Compose.ReplyCarbons = true;

  std::vector<bool> busyWhenCommandsCame;
  const auto commandsCome = [this, &busyWhenCommandsCame] {
    busyWhenCommandsCame.push_back(packetState().Operation.OperationBusy);
    form->closePacket();
    form->openPacket();
    form->exitReader();
  };
  int carbonManagers = 0;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* manager = qobject_cast<TCarbonForm*>(QApplication::activeModalWidget());
    if (!manager) return;
    ++carbonManagers;
    commandsCome();
    manager->Button5->click();  // posted without carbon copies
  });
  watch.start();
  std::optional<int32_t> repliesWhenTheCloseRan;
  const auto refreshConferenceList = engineHooks().refreshConferenceList;
  engineHooks().refreshConferenceList = [&] {
    commandsCome();
    QTimer::singleShot(0, form.get(), [&] {
      repliesWhenTheCloseRan = packetState().Packet.ReplyCount;
      form->closePacket();
    });
    refreshConferenceList();
  };
  editor->Post1Click();
  engineHooks().refreshConferenceList = refreshConferenceList;
  watch.stop();

  EXPECT_EQ(carbonManagers, 1);
  EXPECT_EQ(busyWhenCommandsCame, (std::vector<bool>{true, true}));
  EXPECT_TRUE(messages().shown().empty()) << messages().shown().front().text;
  EXPECT_TRUE(s.Packet.PacketOpen);
  EXPECT_EQ(s.Packet.ReplyCount, 1);
  EXPECT_EQ(form->ChildForm(ChildKind::Editor), nullptr);

  messages().expect(MsgResult::Yes, kClosePacketText);
  runQueuedEvents();
  EXPECT_EQ(repliesWhenTheCloseRan, 1);
  EXPECT_FALSE(s.Packet.PacketOpen);
  const std::string sent = unzipEntry(repliesDir() / "OVRIK.rep", "OVRIK.msg");
  const std::size_t at = sent.find("Posted whole.");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(sent.find("Posted whole.", at + 1), std::string::npos) << "sent once";
}

// Inside another operation the editor posts only when that operation closes
// it: Post chosen while the options dialog is open is refused and the text
// stays; the close of the packet asks about the text and sends it.
TEST_F(EditorRoundTripTest, InsideAnotherOperationTheEditorPostsOnlyWhenThatOperationClosesIt) {
  OpenSample();
  TEditForm* editor = Reply(false);
  ASSERT_NE(editor, nullptr);
  Type(*editor, "Sent by the close.");
  bool optionsShown = false;
  QTimer::singleShot(0, [&optionsShown, editor] {
    QWidget* options = QApplication::activeModalWidget();
    optionsShown = options != nullptr;
    editor->Post1Click();
    if (options) options->close();
  });
  form->Options1Click();
  runQueuedEvents();
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(form->ChildForm(ChildKind::Editor), editor);
  EXPECT_EQ(packetState().Packet.ReplyCount, 0);

  messages().expect(MsgResult::Yes, kClosePacketText);
  messages().expect(MsgResult::Yes, "Post message to ANN ASKER");
  form->CloseMailPacket1Click();
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  const std::string sent = unzipEntry(repliesDir() / "OVRIK.rep", "OVRIK.msg");
  EXPECT_NE(sent.find("Sent by the close."), std::string::npos);
}

// The close of the packet asks about the text of an open editor; a text that
// cannot be posted keeps the editor and the packet open, since the close
// would empty the work folder under it.
TEST_F(EditorRoundTripTest, ACloseWhoseEditorCannotPostKeepsThePacketOpen) {
  OpenSample();
  TEditForm* editor = Reply(false);
  ASSERT_NE(editor, nullptr);
  Type(*editor, "Kept by the editor.");
  const fs::path index = fs::path(packetState().Settings.WorkDir) / kRepliesIndexName;
  fs::create_directory(index);  // replies.NDX cannot be written
  messages().expect(MsgResult::Yes, kClosePacketText);
  messages().expect(MsgResult::Yes, "Post message to ANN ASKER");
  messages().expect(MsgResult::Ok, kAddingReplyFailed);
  form->CloseMailPacket1Click();
  EXPECT_EQ(messages().pending(), 0u);
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_EQ(form->ChildForm(ChildKind::Editor), editor);
  EXPECT_FALSE(fs::exists(repliesDir() / "OVRIK.rep"));

  fs::remove(index);
  messages().expect(MsgResult::Yes, kClosePacketText);
  messages().expect(MsgResult::Yes, "Post message to ANN ASKER");
  form->CloseMailPacket1Click();
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  const std::string sent = unzipEntry(repliesDir() / "OVRIK.rep", "OVRIK.msg");
  EXPECT_NE(sent.find("Kept by the editor."), std::string::npos);
}

// An edit posted from the Replies conference is shown at once, as posted,
// in the open message list and viewer, the list active as the edit starts.
TEST_F(EditorRoundTripTest, AnEditedReplyIsShownAsPostedInTheOpenListAndViewer) {
  OpenSample();
  TEditForm* editor = Reply(false);
  ASSERT_NE(editor, nullptr);
  Type(*editor, "First version.");
  form->SendButtonClick();
  ASSERT_TRUE(eventually([this] { return form->ChildForm(ChildKind::Editor) == nullptr; }));

  PacketState& s = packetState();
  const auto& conferences = s.Packet.MailConferences;
  s.Position.CurrentConference = static_cast<int32_t>(
      std::find(conferences.begin(), conferences.end(), PadTo("Replies", 50)) -
      conferences.begin() + 1);
  s.Position.CurrentMessage = 1;
  form->Openconf1Click();
  form->OpenMsg1Click();
  ASSERT_NE(MsgForm(), nullptr);
  ASSERT_NE(ViewerForm(), nullptr);
  ASSERT_EQ(MessageRow(*MsgForm(), 0).at(3), "Re: Question for John");
  Activate(MsgForm());

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SubjectEdit->setText("Second thoughts");
    dialog->OkBtn->click();
  });
  form->Reply1Click();
  runQueuedEvents();
  editor = qobject_cast<TEditForm*>(form->ChildForm(ChildKind::Editor));
  ASSERT_NE(editor, nullptr);
  Type(*editor, "Edited. ");
  messages().expect(MsgResult::Ok, kReplyUpdated);
  form->SendButtonClick();
  ASSERT_TRUE(eventually([this] { return form->ChildForm(ChildKind::Editor) == nullptr; }));

  EXPECT_EQ(MessageRow(*MsgForm(), 0).at(3), "Second thoughts");
  EXPECT_EQ(ViewerForm()->Subject->text().trimmed(), "Second thoughts");
  EXPECT_TRUE(ViewerForm()->TextLines().contains("Edited. First version."))
      << ViewerForm()->TextLines().join('|').toStdString();
}

TEST_F(EditorRoundTripTest, AnEditorThatCannotPostKeepsTheReaderOpen) {
  OpenSample();
  TEditForm* editor = Reply(false);
  ASSERT_NE(editor, nullptr);
  Type(*editor, "Not to be lost.");
  packetState().Packet.ReplyFile.close();

  messages().expect(MsgResult::Yes, "Post message to ANN ASKER");
  messages().expect(MsgResult::Ok, "Could not create ANN ASKER");
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_TRUE(packetState().Windows.EditorOpen);
  ASSERT_EQ(form->ChildForm(ChildKind::Editor), editor);
  EXPECT_TRUE(editor->Memo1->toPlainText().contains("Not to be lost."));
}

}  // namespace
}  // namespace ov::test
