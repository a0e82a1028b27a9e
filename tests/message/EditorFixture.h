/*
 * A test fixture that drives the reply editor against a real packet. SetUp clears the shared
 * packet state and points the work, replies and packets folders at test folders. The tests then
 * call OpenSample, Show, AcceptReply and OpenEditor in that order: they write and open a QWK
 * packet, load a message into the viewer's position fields, fill the compose record, and create
 * the editor. The editor is held in a QPointer, so a test can see when the form is destroyed.
 * TearDown deletes any editor still alive and closes the packet.
 */
#pragma once
// A packet opened by the engine, its message 10 of conference 1 shown as the
// viewer shows it, and the editor of a reply to it over a recording host.
#include <gtest/gtest.h>

#include <QPointer>

#include <filesystem>
#include <string>
#include <vector>

#include "message/Editwnd.h"
#include "message/MessageLoader.h"
#include "message/ReplyLifeCycle.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace ov::test {

// Stands in for the main window and counts each callback the editor makes. RunAsOperation runs the
// work at once and reports success, so the editor's posting finishes inside the call that started
// it.
class RecordingEditorHost : public EditorHost {
 public:
  void updateMenuItems() override { ++menuUpdates; }
  void RequestViewerReload() override { ++reloadRequests; }
  void editorClosed() override { ++closes; }
  bool RunAsOperation(const std::function<void()>& work) override {
    work();
    return true;
  }
  int menuUpdates = 0;
  int reloadRequests = 0;
  int closes = 0;
};

class EditorTest : public ::testing::Test {
 protected:
  // The state is reset before anything is set, so nothing left over from an earlier test reaches
  // the packet or the editor.
  void SetUp() override {
    ResetPacketState();
    SettingsRecord& settings = packetState().Settings;
    settings.WorkDir = (dataDir() / "ovmail").string();
    settings.RepliesDir = (tempDir() / "replies").string();
    settings.PacketsDir = (tempDir() / "packets").string();
    // All three folders are created here, because the packet writer, the reply file and the
    // engine's work files expect them to exist.
    for (const auto& dir : {settings.WorkDir, settings.RepliesDir, settings.PacketsDir})
      std::filesystem::create_directories(dir);
    settings.UserName = "John Reader";
    settings.HandleReplies = 1;
    settings.MaxLineLength = 72;
    // The quoted reply in the editor tests shows %1 filled with the author and %2 with the
    // recipient.
    settings.QuoteHeader = "< %1 said in a message to %2 >";
    SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
  }

  // A QPointer is null once the form has destroyed itself, and deleting null does nothing. The
  // editor goes before the packet is closed, and the state is reset last so the next test starts
  // empty.
  void TearDown() override {
    delete editor.data();
    if (packetState().Packet.PacketOpen) ClosePacket();
    ResetPacketState();
  }

  // The packet has one message, number 10 in conference 1. With qwke set, it also carries area
  // lines for both conferences, which give the editor's QWKE panel its area flags.
  static builder::Packet SamplePacket(bool qwke) {
    builder::Packet packet;
    packet.board.bbsId = "OVRIK";
    packet.conferences = {{0, "Main Board"}, {1, "General Chat"}};
    packet.messages = {{.conference = 1, .number = 10, .to = "JOHN READER", .from = "SAM SYSOP",
                        .subject = "Packet news", .date = "03-07-24", .time = "21:05",
                        .lines = {"Did it arrive?", "", "It is on the board now."}}};
    if (qwke) packet.toReaderExt = {builder::areaLine(0, "aF"), builder::areaLine(1, "aXE")};
    return packet;
  }

  // The packet is always written under the same name in the packets folder, so each call replaces
  // the previous file.
  static void OpenSample(bool qwke = false) {
    const std::filesystem::path file =
        std::filesystem::path(packetState().Settings.PacketsDir) / "OVRIK.QWK";
    builder::writeQwk(SamplePacket(qwke), file);
    ASSERT_TRUE(OpenPacket(file.string()));
  }

  // What the viewer records for the message it shows.
  static LoadedMessage Show(const std::string& conferenceStart, int32_t number) {
    // The loop selects the last conference line that starts with conferenceStart, and stores it
    // 1-based (i + 1), which the lookup below undoes. If no line matches, the earlier conference
    // stays selected. The number is the message's place within the conference: the tests call
    // Show("001", 1) for message 10.
    PacketState& s = packetState();
    for (std::size_t i = 0; i < s.Packet.MailConferences.size(); ++i)
      if (s.Packet.MailConferences[i].rfind(conferenceStart, 0) == 0)
        s.Position.CurrentConference = static_cast<int32_t>(i + 1);
    s.Position.CurrentMessage = number;
    MessageLoader loader;
    const auto line = s.Packet.MailConferences[s.Position.CurrentConference - 1];
    const MessagePosition at = loader.locate(s.Settings.WorkDir, line, number);
    LoadedMessage message = MessageLoader::load(s.Packet.MessagesFile, at.block, s.Packet.QwkeMode);
    // Copies the header, the QWKE To/From/Subject and the forward author into the position fields,
    // as the viewer does, because StartReply and the editor read them from there.
    s.Position.HeaderBuffer = message.header;
    s.Position.ShownMessageRecord = at.block;
    s.Position.BodyTo = message.qwkeFields.to;
    s.Position.BodyFrom = message.qwkeFields.from;
    s.Position.BodySubject = message.qwkeFields.subject;
    s.Position.ForwardAuthor = message.text.forwardAuthor;
    return message;
  }

  // The compose state the compose dialog leaves for a reply to the message
  // shown.
  static void AcceptReply(bool quote) {
    // StartReply fills the compose record from the message shown. The fields after it are then
    // overwritten with what the dialog would leave, and ComposeAccepted marks the dialog as
    // confirmed.
    StartReply(packetState(), packetState().Compose);
    ComposeRecord& c = packetState().Compose;
    c.ReplyFrom = "JOHN READER";
    c.ReplyTo = "SAM SYSOP";
    c.ReplySubject = "Re: Packet news";
    c.ReplyConf = "1";
    c.ReplyQuote = quote;
    c.ComposeAccepted = true;
  }

  // The form is built over the fixture's host, so every host callback it makes is counted.
  TEditForm& OpenEditor() {
    editor = new TEditForm(host);
    editor->show();
    return *editor;
  }

  // Splitting on '\n' gives an empty last item when the text ends with a line break, as in the
  // quoted reply.
  QStringList Text() const { return editor->Memo1->toPlainText().split(QLatin1Char('\n')); }

  // The caret is moved to the end first, so the text is always appended and the document is marked
  // as changed, which turns on Post.
  void Type(const QString& text) {
    editor->Memo1->moveCursor(QTextCursor::End);
    editor->Memo1->insertPlainText(text);
  }

  RecordingEditorHost host;
  QPointer<TEditForm> editor;
};

}  // namespace ov::test
