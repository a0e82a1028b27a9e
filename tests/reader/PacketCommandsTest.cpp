// The packet commands of the main window over the real engine: opening a
// mail packet or a reply packet from the menu, starting a new reply packet
// from a board folder, and closing a packet with its replies.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

#include "packet/ControlDat.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/Posting.h"
#include "reader/BoardFolders.h"
#include "reader/NewReplyDialog.h"
#include "reader/SearchTextDialog.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

// Runs unzip -p for one entry of the archive through popen and returns that entry's bytes, read
// 4096 at a time until fread gives 0. The archive path is quoted so folders with spaces work; the
// entry is not. Errors go to /dev/null, so a failed command or an absent entry gives an empty
// string.
std::string Unzipped(const fs::path& archive, const std::string& entry) {
  std::string out;
  const std::string command = "unzip -p '" + archive.string() + "' " + entry + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class PacketCommandsTest : public PacketWindowsTest {
 protected:
  // A board folder as an earlier packet of that board left it.
  static void WriteBoardFolder(const builder::Packet& packet, bool withControlDat = true) {
    // The folder is named after the board's BBS id, under the data folder.
    const fs::path folder = dataDir() / packet.board.bbsId;
    for (const builder::PacketFile& file : builder::packetFiles(packet)) {
      // Only the door id file and, unless withControlDat is false, control.dat are written, under
      // lower-case names; the packet's other files are skipped.
      if (file.name == builder::kDoorId || (withControlDat && file.name == builder::kControlDat))
        writeFileBytes(folder / LowerCase(file.name), file.bytes);
    }
  }

  // Leaves a reply packet named <bbsId>.REP in the replies folder, holding one reply to conference
  // 1 with the given subject.
  static void WriteOldReplies(const std::string& bbsId, const std::string& subject) {
    builder::ReplyPacket reply;
    reply.bbsId = bbsId;
    reply.replies = {{.conference = 1, .number = 1, .to = "SAM SENDER", .from = "JOHN READER",
                      .subject = subject, .lines = {"An older reply"}}};
    builder::writeRep(reply, repliesDir() / (bbsId + ".REP"));
  }

  // Posts a reply to conference 1 through the engine, as the editor does.
  static void PostReplyThroughEngine(const std::string& subject) {
    // The compose fields are set first because the header steps below read them; the steps run in
    // the order init, build, reference.
    PacketState& s = packetState();
    s.Compose.ReplyTo = "SAM SENDER";
    s.Compose.ReplySubject = subject;
    s.Compose.ReplyConf = "1";
    s.Compose.OrigRecipient = kNewMessageRecipient;
    QwkHeader header{};
    InitReplyHeader(header);
    BuildReplyHeader(header);
    SetReplyReference(header);
    // ASSERT inside a void helper ends only the helper; the calling test goes on.
    ASSERT_TRUE(PostReply({"Posted from the test"}, {}, false, header));
  }
};

TEST_F(PacketCommandsTest, OpeningFromTheMenuShowsTheListsAndTheViewer) {
  // Both lists are turned on so that opening a packet shows the conference list and the message
  // list as well as the viewer.
  SetPacketFlag(ConfigFlag::kShowConfList, true);
  SetPacketFlag(ConfigFlag::kShowMsgList, true);
  const fs::path packet = WriteQwk(SamplePacket());
  MakeForm();
  ShowActive();

  OpenFromMenu(packet);
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].title, "Open Mail Packet");
  // The open dialog starts in the packets folder, which here is the temp folder.
  EXPECT_EQ(dialogs().requests()[0].initial, tempDir().string()) << "the packets folder";
  const PacketState& s = packetState();
  ASSERT_TRUE(s.Packet.PacketOpen);
  EXPECT_FALSE(s.Operation.OperationBusy);
  // The title adds the packet's file name after the program's name.
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit - OVRIK.QWK");

  ASSERT_NE(ConfBox(), nullptr);
  ASSERT_NE(MsgForm(), nullptr);
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::Viewer);
  EXPECT_EQ(ConfBox()->windowTitle(), "Sample Board");
  // Rows are tab-separated: conference number, name, message count; Personal has no number and
  // comes first.
  EXPECT_EQ(ConferenceRowsShown(*ConfBox()),
            QStringList({"Personal\t\t1", "001\tGeneral\t3", "002\tChat\t2", "007\tTech Talk\t1"}))
      << "no row for the conference without mail";

  // The first line is Personal: its list and its one message.
  EXPECT_EQ(MsgForm()->windowTitle(), "Conf Personal");
  ASSERT_EQ(MsgForm()->Model()->rowCount(), 1);
  EXPECT_EQ(MessageRow(*MsgForm(), 0),
            QStringList({"12", "ANN ASKER", "JOHN READER", "Question for John"}));
  EXPECT_EQ(ViewerForm()->Subject->text(), "Question for John");
  EXPECT_TRUE(s.Windows.ViewerOpen && s.Windows.MsgListOpen && s.Windows.ConfListOpen);
  // The progress window named MailOpenDlg must be gone once the open returns.
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_NE(window->objectName(), "MailOpenDlg") << "the progress window goes with the open";
}

TEST_F(PacketCommandsTest, ClosingBeforeAnotherOpenAsksAndACancelledDialogLeavesNoPacket) {
  const fs::path packet = WriteQwk(SamplePacket());
  MakeForm();
  ShowActive();
  OpenFromMenu(packet);
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  ASSERT_NE(ViewerForm(), nullptr) << "a packet with mail opens the viewer";

  // Answering No to the close question keeps the packet, and no file dialog is asked for: the
  // count stays 1.
  messages().expect(MsgResult::No, kCloseAndOpenText);
  form->FileOpenItemClick();
  EXPECT_TRUE(packetState().Packet.PacketOpen) << "No keeps the packet";
  EXPECT_EQ(dialogs().requests().size(), 1u);

  messages().expect(MsgResult::Yes, kCloseAndOpenText);
  // After Yes the packet closes before the file dialog, so cancelling that dialog leaves no packet
  // open at all.
  dialogs().expect(Kind::OpenFile, std::nullopt);
  form->FileOpenItemClick();
  runQueuedEvents();
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  EXPECT_FALSE(packetState().Operation.OperationBusy);
  EXPECT_TRUE(packetState().Packet.MailConferences.empty());
  EXPECT_EQ(form->ChildCount(), 0);
  // Closing empties the work folder.
  EXPECT_TRUE(fs::is_empty(workDir()));
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit");
  EXPECT_TRUE(form->CurrentMenuState()[MenuItem::OpenBtn].enabled);
}

TEST_F(PacketCommandsTest, APacketWithoutMailOpensWithoutTheViewer) {
  builder::Packet packet = SamplePacket();
  // A packet with no messages has no conference with mail.
  packet.messages.clear();
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(packet));
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_TRUE(packetState().Packet.MailConferences.empty());
  // Nothing to show: no child window opens and the View button stays disabled.
  EXPECT_EQ(form->ChildCount(), 0);
  EXPECT_FALSE(form->CurrentMenuState()[MenuItem::ViewButton].enabled);
}

TEST_F(PacketCommandsTest, AReplyPacketOpensAloneOnItsReplies) {
  builder::Packet board = SamplePacket();
  // The board folder is needed for the reply packet to open, next to its .REP file.
  WriteBoardFolder(board);
  WriteOldReplies("OVRIK", "Reply in the packet");
  MakeForm();
  ShowActive();

  dialogs().expect(Kind::OpenFile, (repliesDir() / "OVRIK.REP").string());
  form->OpenRepliesClick();
  runQueuedEvents();
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].title, "Open Mail Packet");
  // The replies command starts the dialog in the replies folder, under the same title as a mail
  // packet.
  EXPECT_EQ(dialogs().requests()[0].initial, repliesDir().string());
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  // A reply packet's only conference is Replies, and the viewer starts on its first reply.
  EXPECT_EQ(FirstWord(packetState().Packet.MailConferences.at(0)), "Replies");
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(ViewerForm()->Subject->text(), "Reply in the packet");
  EXPECT_FALSE(packetState().Operation.OperationBusy);
}

TEST_F(PacketCommandsTest, ClosingWritesThePostedRepliesAndEmptiesTheWindows) {
  SetPacketFlag(ConfigFlag::kShowConfList, true);
  SetPacketFlag(ConfigFlag::kShowMsgList, true);
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  ASSERT_NE(ConfBox(), nullptr);

  // Posting adds a Replies conference with one message, and the open conference list shows it at
  // once.
  PostReplyThroughEngine("Posted reply");
  EXPECT_EQ(ConferenceRowsShown(*ConfBox()).last(), "Replies\t\t1")
      << "the list follows the new Replies conference at once";

  messages().expect(MsgResult::Yes, kClosePacketText);
  form->CloseMailPacket1Click();
  // The windows close through the event loop, so the test waits until none is left.
  ASSERT_TRUE(eventually([this] { return NoChildWindows(); }));
  // The reply packet written on close has a lower-case .rep extension and holds the posted text in
  // OVRIK.msg.
  const fs::path rep = repliesDir() / "OVRIK.rep";
  ASSERT_TRUE(fs::exists(rep));
  EXPECT_NE(Unzipped(rep, "OVRIK.msg").find("Posted reply"), std::string::npos);
  EXPECT_EQ(form->ChildCount(), 0);
  const PacketState& s = packetState();
  EXPECT_FALSE(s.Packet.PacketOpen || s.Windows.ConfListOpen || s.Windows.MsgListOpen ||
               s.Windows.ViewerOpen);
  EXPECT_TRUE(s.Packet.MailConferences.empty());
  EXPECT_TRUE(s.Packet.ZipFileName.empty());
  EXPECT_TRUE(fs::is_empty(workDir()));
  runQueuedEvents();  // the frame follows the state at the next turn of the event loop
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit");
}

// The close is one operation from its question to its end: the engine's
// steps all run while it holds, and a command triggered while the close
// lets events run (a shortcut, a click) is refused.
TEST_F(PacketCommandsTest, TheCloseIsOneOperationThatRefusesOtherCommands) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  PostReplyThroughEngine("Posted reply");
  const std::size_t dialogsBefore = dialogs().requests().size();
  std::vector<bool> busyAtEachStep;
  // The original hook is kept so the replacement can call through to it and be restored after the
  // close.
  const auto repaint = engineHooks().repaint;
  // At each repaint the engine asks for, the flag is recorded and two commands are tried; neither
  // may run while the close holds the operation.
  engineHooks().repaint = [&] {
    busyAtEachStep.push_back(packetState().Operation.OperationBusy);
    qobject_cast<QAction*>(form->Control(MenuItem::FileOpenItem))->trigger();
    form->RunGuarded([] { ADD_FAILURE() << "a command ran during the close"; });
    repaint();
  };

  messages().expect(MsgResult::Yes, kClosePacketText);
  form->CloseMailPacket1Click();
  engineHooks().repaint = repaint;
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  ASSERT_FALSE(busyAtEachStep.empty());
  // Every step ran with the busy flag set.
  EXPECT_EQ(std::count(busyAtEachStep.begin(), busyAtEachStep.end(), false), 0);
  EXPECT_FALSE(packetState().Operation.OperationBusy);
  // The File Open trigger was refused, so no file dialog was asked for.
  EXPECT_EQ(dialogs().requests().size(), dialogsBefore) << "no open dialog";
}

TEST_F(PacketCommandsTest, ACloseThatCannotWriteTheRepliesKeepsThePacketOpen) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  PostReplyThroughEngine("Must not be lost");
  // A plain file, so a replies folder beneath it cannot be created.
  writeFileBytes(tempDir() / "not-a-folder", "x");
  packetState().Settings.RepliesDir = (tempDir() / "not-a-folder" / "replies").string();

  messages().expect(MsgResult::Yes, kClosePacketText);
  // A second box reports that the reply packet could not be written.
  messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
  form->CloseMailPacket1Click();
  runQueuedEvents();
  const PacketState& s = packetState();
  EXPECT_TRUE(s.Packet.PacketOpen);
  EXPECT_EQ(s.Packet.BbsId, "OVRIK");
  // A failed close keeps the packet open with its state and its one reply, so the posted reply is
  // not lost.
  EXPECT_FALSE(s.Packet.MailConferences.empty()) << "the packet state is not reset";
  EXPECT_EQ(s.Packet.ReplyCount, 1);
  EXPECT_FALSE(s.Operation.OperationBusy);
  EXPECT_TRUE(form->CurrentMenuState()[MenuItem::CloseMailPacket1].enabled);
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit - OVRIK.QWK");
}

TEST_F(PacketCommandsTest, NewReplyPacketTakesUpOldRepliesAndShowsThemInTheViewer) {
  builder::Packet board = SamplePacket();
  WriteBoardFolder(board);
  WriteOldReplies("OVRIK", "Waiting reply");
  MakeForm();
  ShowActive();
  // With HandleReplies 1 the waiting .REP is taken into the new reply packet.
  packetState().Settings.HandleReplies = 1;

  bool asked = false;
  answerModal<TCreateNewRepForm>([&](TCreateNewRepForm* dialog) {
    asked = true;
    EXPECT_EQ(dialog->windowTitle(), "Create New Reply Packet");
    ASSERT_EQ(dialog->ListBox1->count(), 1);
    EXPECT_EQ(dialog->ListBox1->item(0)->text(), "Sample Board") << "names only";
    // The dialog lists board names only and proposes the first board.
    EXPECT_EQ(dialog->SelectedBbsId(), "OVRIK") << "the first board is proposed";
    dialog->Button1->click();
  });
  form->NewRepliesClick();
  runQueuedEvents();
  EXPECT_TRUE(asked);
  const PacketState& s = packetState();
  ASSERT_TRUE(s.Packet.PacketOpen);
  EXPECT_FALSE(s.Operation.OperationBusy);
  EXPECT_EQ(s.Packet.PacketFileName, "OVRIK.REP");
  // The new packet holds just the Replies pseudo conference, made of the old reply.
  EXPECT_EQ(s.Packet.MailConferences, std::vector<std::string>{PseudoConferenceLine("Replies")});
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(ViewerForm()->Subject->text(), "Waiting reply");
  // New Replies is disabled while a packet is open, and the second call below opens no dialog.
  EXPECT_FALSE(form->CurrentMenuState()[MenuItem::NewReplies].enabled);

  form->NewRepliesClick();
  runQueuedEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing while a packet is open";
}

TEST_F(PacketCommandsTest, NewReplyPacketFailuresLeaveNoPacketOpen) {
  builder::Packet noControl = SamplePacket();
  noControl.board.bbsId = "NOCTRL";
  noControl.doorId = {{"DOOR", "TESTDOOR"}};
  // A board folder without control.dat, so it is not offered as a board.
  WriteBoardFolder(noControl, false);
  ComposeDialogWatch composes;
  // Board folders whose control.dat names a board folder that lacks its
  // control.dat, and one that does not exist.
  const auto control = [](const std::string& name, const std::string& id) {
    return name + "\r\nCity\r\nPhone\r\nSysop\r\n1," + id + "\r\n";
  };
  // Both folders are offered as boards: the first names NOCTRL, whose folder has no control.dat,
  // and the second names NOBODY, which has no folder at all.
  writeFileBytes(dataDir() / "A_NOCTRL" / "control.dat", control("No control", "NOCTRL"));
  writeFileBytes(dataDir() / "B_NOBODY" / "control.dat", control("Nobody", "NOBODY"));
  MakeForm();
  ShowActive();

  struct Case {
    std::optional<std::string> answer;
    std::vector<std::string> boxes;
  } cases[] = {
      {std::nullopt, {}},
      {"NOCTRL", {"Packet corrupted! Could not read control.dat"}},
      {"NOBODY",
       {"Reply packet was not created with OvrikQWK off-line mail readr.",
        "Could not create new reply packet NOBODY.REP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("cancelled"));
    // Cleared so that the count of boxes shown below covers only this case.
    messages().clear();
    for (const std::string& box : c.boxes) messages().expect(MsgResult::Ok, box);
    answerModal<TCreateNewRepForm>([&](TCreateNewRepForm* dialog) {
      // Button2 cancels; its call is returned so the rows are not searched.
      if (!c.answer) return dialog->Button2->click();
      // The row is found by its id, since the dialog shows only names.
      for (int row = 0; row < dialog->ListBox1->count(); ++row)
        if (dialog->BbsIdOfRow(row) == *c.answer) dialog->ListBox1->setCurrentRow(row);
      EXPECT_EQ(dialog->SelectedBbsId(), *c.answer);
      dialog->Button1->click();
    });
    form->NewRepliesClick();
    runQueuedEvents();
    EXPECT_EQ(messages().shown().size(), c.boxes.size());
    EXPECT_EQ(messages().pending(), 0u);
    EXPECT_FALSE(packetState().Packet.PacketOpen);
    EXPECT_FALSE(packetState().Operation.OperationBusy);
    EXPECT_TRUE(form->CurrentMenuState()[MenuItem::OpenBtn].enabled) << "menus back on";
    // Each failure leaves the work folder empty and no window open, as before the command.
    EXPECT_TRUE(fs::is_empty(workDir()));
    EXPECT_EQ(form->ChildCount(), 0);
  }
  // No failure leads on to a compose window.
  EXPECT_TRUE(composes.captions.empty());
}

// A new reply packet without replies holds no message to show: it starts
// a new message, and once that is cancelled the Message menu and Ctrl+N
// write it, while what needs a message or a text to act on is off.
TEST_F(PacketCommandsTest, NewReplyPacketWithoutRepliesStartsANewMessage) {
  WriteBoardFolder(SamplePacket());
  ComposeDialogWatch composes;
  MakeForm();
  ShowActive();
  answerModal<TCreateNewRepForm>([](TCreateNewRepForm* dialog) { dialog->Button1->click(); });
  form->NewRepliesClick();
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_TRUE(packetState().Packet.MailConferences.empty());
  // With no reply to show, the command opens a compose window captioned New Message instead of the
  // viewer.
  EXPECT_EQ(composes.captions, std::vector<std::string>{"New Message"});
  EXPECT_EQ(form->ChildCount(), 0);
  // Lets the menus follow the new state before they are read.
  runQueuedEvents();

  for (MenuItem item : {MenuItem::Conference1, MenuItem::Message1, MenuItem::Search2,
                        MenuItem::New1, MenuItem::Search1})
    EXPECT_TRUE(ShownEnabled(item)) << MenuItemName(item);
  for (MenuItem item : {MenuItem::Find1, MenuItem::FindNext1, MenuItem::Replace1,
                        MenuItem::Gotoline1, MenuItem::Print1, MenuItem::Reply1,
                        MenuItem::ViewButton})
    EXPECT_FALSE(ShownEnabled(item)) << MenuItemName(item);
  // Ctrl+N starts a second new message.
  PressKey(QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(composes.captions.size(), 2u);
  // If Ctrl+G opens the search dialog, it is rejected at once.
  answerModal<TSearchForm>([](TSearchForm* dialog) { dialog->reject(); });
  PressKey(QKeySequence(Qt::CTRL | Qt::Key_G));
}

TEST_F(PacketCommandsTest, KnownBoardsComeFromBoardFoldersHoldingControlDat) {
  const auto control = [](const std::string& name, const std::string& line5) {
    return name + "\r\nCity\r\nPhone\r\nSysop\r\n" + line5 + "\r\n";
  };
  // The file name's case does not matter: CONTROL.DAT and control.dat are both found.
  writeFileBytes(tempDir() / "B_BOARD" / "CONTROL.DAT", control("Second Board", "12,BBOARD"));
  writeFileBytes(tempDir() / "A_BOARD" / "control.dat", control("First Board", "NOCOMMA"));
  writeFileBytes(tempDir() / "C_NONE" / "door.id", "DOOR = X\r\n");
  // A control.dat in the folder itself, not in a board folder, is not read as a board.
  writeFileBytes(tempDir() / "control.dat", control("Not in a folder", "1,LOOSE"));

  const auto boards = KnownBoards(tempDir().string());
  // Two boards: C_NONE has no control.dat, so it is skipped.
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0].name, "First Board");
  EXPECT_EQ(boards[0].bbsId, "NOCOMMA") << "a line without a comma is the ID";
  EXPECT_EQ(boards[1].name, "Second Board");
  EXPECT_EQ(boards[1].bbsId, "BBOARD");

  // The open packet's control.dat in the work folder names no board folder.
  writeFileBytes(workDir() / "control.dat", control("Open packet", "1,OPEN"));
  // The packet's control.dat in the work folder gives no board.
  for (const KnownBoard& board : KnownBoards(dataDir().string())) EXPECT_NE(board.bbsId, "OPEN");
}

TEST_F(PacketCommandsTest, NewReplyDialogShowsBoardNamesAndHandsOverTheChosenId) {
  // A folder that does not exist gives an empty list, a disabled Ok and an empty id.
  TCreateNewRepForm none((tempDir() / "no boards").string());
  EXPECT_EQ(none.ListBox1->count(), 0);
  EXPECT_FALSE(none.Button1->isEnabled()) << "nothing to choose";
  EXPECT_TRUE(none.SelectedBbsId().empty());

  const auto control = [](const std::string& name, const std::string& line5) {
    return name + "\r\nCity\r\nPhone\r\nSysop\r\n" + line5 + "\r\n";
  };
  writeFileBytes(dataDir() / "A" / "control.dat", control("Twin", "1,TWINONE"));
  writeFileBytes(dataDir() / "B" / "control.dat", control("Twin", "TWINTWO"));
  // An id longer than eight characters.
  writeFileBytes(dataDir() / "C" / "control.dat", control("Long", "1,LONGBOARDID"));
  TCreateNewRepForm boards(dataDir().string());
  ASSERT_EQ(boards.ListBox1->count(), 3);
  EXPECT_EQ(boards.ListBox1->item(0)->text(), "Twin");
  EXPECT_EQ(boards.ListBox1->item(1)->text(), "Twin") << "told apart only by their order";
  // The first row is selected when the dialog opens.
  EXPECT_EQ(boards.SelectedBbsId(), "TWINONE");
  EXPECT_TRUE(boards.Button1->isEnabled());
  boards.ListBox1->setCurrentRow(1);
  EXPECT_EQ(boards.SelectedBbsId(), "TWINTWO") << "a line 5 without a comma is the ID";

  answerModal<TCreateNewRepForm>([](TCreateNewRepForm* dialog) {
    dialog->ListBox1->setCurrentRow(2);
    dialog->Button1->click();
  });
  // AskNewReplyBoard cuts the chosen id to eight characters: "LONGBOARDID" gives "LONGBOAR";
  // Cancel gives nullopt.
  EXPECT_EQ(AskNewReplyBoard(), std::optional<std::string>("LONGBOAR")) << "cut to 8";
  answerModal<TCreateNewRepForm>([](TCreateNewRepForm* dialog) { dialog->Button2->click(); });
  EXPECT_EQ(AskNewReplyBoard(), std::nullopt);
}

}  // namespace
}  // namespace ov::test
