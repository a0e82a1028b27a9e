// Ending the reader over the real engine: the order of the close (editor,
// explorer, packet with its replies, work folder, terminal program,
// settings), the closes that are refused, and the replies of a close that
// could not pack them: kept with the reader open, or left in a rescue reply
// packet that the reader opens again.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include "packet/EngineHooks.h"
#include "packet/Posting.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;
using ShellKind = ScriptedShellService::Kind;

constexpr const char* kQuitQuestion = "The replies could not be packed into the reply packet.";

class LoggedEditor : public QPlainTextEdit, public EditorWindow {
 public:
  explicit LoggedEditor(std::vector<std::string>& log) : log_(log) {}
  bool Modified() const override { return true; }
  int CurrX() const override { return 1; }
  int CurrY() const override { return 1; }
  bool WordWrap() const override { return true; }
  QString FontName() const override { return {}; }
  void EditorFind() override {}
  void EditorFindNext() override {}
  void EditorReplace() override {}
  void EditorGotoLine() override {}
  void PrintMessageText() override {}
  void Cancel1Click() override {}
  void SetPostOnClose() override {}
  void ApplySettings() override {}

  bool keepOpen = false;  // the user answers the editor's question with "stay"

 protected:
  void closeEvent(QCloseEvent* event) override {
    log_.push_back("editor asked");
    if (keepOpen) event->ignore();
  }

 private:
  std::vector<std::string>& log_;
};

class ClosingTest : public PacketWindowsTest {
 protected:
  void SetUp() override {
    PacketWindowsTest::SetUp();
    const auto close = hooks.ClosePacket;
    hooks.ClosePacket = [this, close] {
      log.push_back("packet closed");
      return close();
    };
  }

  void OpenWithReply() {
    MakeForm();
    ShowActive();
    // The explorer window exists until it is destroyed once.
    engineHooks().destroyExplorer = [this] {
      if (explorerShown) log.push_back("explorer destroyed");
      explorerShown = false;
    };
    OpenFromMenu(WriteQwk(SamplePacket()));
    PacketState& s = packetState();
    s.Compose.ReplyTo = "SAM SENDER";
    s.Compose.ReplySubject = "Kept safe";
    s.Compose.ReplyConf = "1";
    s.Compose.OrigRecipient = kNewMessageRecipient;
    QwkHeader header{};
    InitReplyHeader(header);
    BuildReplyHeader(header);
    ASSERT_TRUE(PostReply({"A reply that must not be lost"}, {}, false, header));
  }

  void OpenEditor() {
    editor = new LoggedEditor(log);
    form->AddChildWindow(editor, ChildKind::Editor);
  }

  std::vector<std::string> log;
  bool explorerShown = true;
  QPointer<LoggedEditor> editor;
};

TEST_F(ClosingTest, TheReaderClosesInItsOrderAndSavesItsSettings) {
  OpenWithReply();
  OpenEditor();
  ASSERT_FALSE(editor.isNull());
  packetState().Settings.RunTerminal = true;
  packetState().Settings.TerminalCommand = "myterm --dial \"Board One\"";

  EXPECT_TRUE(form->close());
  EXPECT_EQ(log, (std::vector<std::string>{"editor asked", "explorer destroyed", "packet closed"}));
  EXPECT_TRUE(fs::exists(repliesDir() / "OVRIK.rep"));
  EXPECT_FALSE(fs::exists(workDir())) << "the work folder is removed";
  EXPECT_EQ(shell().requests(),
            (std::vector<ScriptedShellService::Request>{
                {ShellKind::Program, "myterm --dial \"Board One\""}}));
  form.reset();
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, kPacketConfigKey, "TerminalCommand", ""),
            "myterm --dial \"Board One\"")
      << "the settings are saved as the window goes";
}

TEST_F(ClosingTest, BusyOrAnEditorKeptOpenKeepsTheReaderOpen) {
  OpenWithReply();
  OpenEditor();
  packetState().Operation.OperationBusy = true;
  EXPECT_FALSE(form->close());
  packetState().Operation.OperationBusy = false;
  EXPECT_TRUE(log.empty());

  editor->keepOpen = true;
  EXPECT_FALSE(form->close());
  EXPECT_EQ(log, std::vector<std::string>{"editor asked"});
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_TRUE(packetState().Windows.EditorOpen);
  EXPECT_TRUE(shell().requests().empty());
}

// The exit is one piece: a packet handed over while it closes the open one
// is not opened on the way out, into the work folder the exit removes.
TEST_F(ClosingTest, AHandOverDuringTheExitOpensNothingOnTheWayOut) {
  const fs::path handedOver = WriteQwk(SamplePacket(), "HANDED.QWK");
  const auto close = hooks.ClosePacket;
  hooks.ClosePacket = [this, close, handedOver] {
    WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, handedOver.string());
    form->HandOverArrived();
    return close();
  };
  OpenWithReply();

  EXPECT_TRUE(form->close());
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  EXPECT_FALSE(fs::exists(workDir())) << "the work folder is removed";
  EXPECT_TRUE(fs::exists(repliesDir() / "OVRIK.rep"));
}

TEST_F(ClosingTest, ATerminalCommandThatCannotStartIsReportedAndTheReaderStillEnds) {
  MakeForm();
  ShowActive();
  packetState().Settings.RunTerminal = true;
  packetState().Settings.TerminalCommand = "";
  shell().failNext();
  messages().expect(MsgResult::Ok, "Could not exectute the command ");
  EXPECT_TRUE(form->close());
  EXPECT_EQ(messages().shown().at(0).text, "Could not exectute the command ");
}

TEST_F(ClosingTest, RepliesTheCloseCannotPackKeepTheReaderOpenOrGoToARescueReplyPacket) {
  // The replies folder cannot be written while the packet closes; once the
  // close has failed, the folder is good again for the rescue packet.
  writeFileBytes(tempDir() / "not-a-folder", "x");
  const std::string blocked = (tempDir() / "not-a-folder" / "replies").string();
  const auto close = hooks.ClosePacket;
  hooks.ClosePacket = [close, blocked] {
    packetState().Settings.RepliesDir = blocked;
    const bool closed = close();
    packetState().Settings.RepliesDir = repliesDir().string();
    return closed;
  };
  OpenWithReply();

  messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
  messages().expect(MsgResult::No, kQuitQuestion);
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(packetState().Packet.PacketOpen) << "the reader stays with its packet";
  EXPECT_EQ(packetState().Packet.ReplyCount, 1);
  EXPECT_TRUE(shell().requests().empty());

  messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
  messages().expect(MsgResult::Yes, kQuitQuestion);
  const fs::path rescue = repliesDir() / "OVRIK.rep";
  messages().expect(MsgResult::Ok, "Your replies were saved in " + rescue.string());
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(fs::exists(rescue));
  EXPECT_FALSE(fs::exists(workDir()));
  form.reset();

  // The rescue packet opens as any reply packet.
  MakeForm();
  ShowActive();
  dialogs().expect(Kind::OpenFile, rescue.string());
  form->OpenRepliesClick();
  runQueuedEvents();
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(ViewerForm()->Subject->text(), "Kept safe");
}

}  // namespace
}  // namespace ov::test
