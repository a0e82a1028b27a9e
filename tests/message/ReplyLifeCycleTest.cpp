/*
 * Tests a reply's path from the compose dialog through posting, editing and packet close. The
 * checks cover what the reader records and the bytes of the reply packet. The fixture points the
 * work, replies and packets folders at test folders. openSample writes a small QWK packet with two
 * messages in conference 1 and opens it. The helpers show, fillCompose and post do the viewer's,
 * the compose dialog's and the editor's part. A modal dialog is answered by a QTimer single shot
 * queued before the call that opens it. Scripted services answer input boxes and message boxes in
 * the order they are expected.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "message/CarbonCopyManager.h"
#include "message/ComposeDialog.h"
#include "message/MessageLoader.h"
#include "message/ReplyLifeCycle.h"
#include "message/TaglineFile.h"
#include "packet/ListCaches.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"
#include "tools/TextFiles.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::dialogs;
using Kind = ScriptedDialogService::Kind;

// The byte the expected reply body puts after each line.
constexpr char kEnd = '\xE3';

// Runs unzip -p through popen and gathers its output. A pipe that fails to open skips the loop and
// yields an empty string, and so does an entry that prints nothing.
std::string Unzip(const fs::path& archive, const std::string& entry) {
  std::string out;
  const std::string command = "unzip -p '" + archive.string() + "' " + entry;
  // The custom deleter calls pclose when the function returns.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (pipe) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get());
    if (n == 0) break;
    out.append(buffer, n);
  }
  return out;
}

// Pads with blanks, or cuts, to a fixed header-field width.
std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Rounds up to a whole number of blocks with blank padding; a body one byte longer than a block
// becomes two blocks.
std::string Blocks(std::string text) {
  text.resize((text.size() + kBlockSize - 1) / kBlockSize * kBlockSize, ' ');
  return text;
}

// A fixed time makes the header's date and time fields predictable; tm_year counts from 1900 and
// tm_mon from 0.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 124;  // 2024-03-07 09:05
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  return t;
}

// A QWKE packet of the board OVRIK, opened from the packets folder.
class ReplyLifeCycleTest : public ::testing::Test {
 protected:
  // The state is reset first, because the settings filled in below live inside it.
  void SetUp() override {
    ResetPacketState();
    SettingsRecord& settings = packetState().Settings;
    settings.WorkDir = (test::dataDir() / "ovmail").string();
    settings.RepliesDir = (test::tempDir() / "replies").string();
    settings.PacketsDir = (test::tempDir() / "packets").string();
    for (const auto& dir : {settings.WorkDir, settings.RepliesDir, settings.PacketsDir})
      fs::create_directories(dir);
    settings.UserName = "John Reader";
    settings.SignatureLines = {"John Reader", "", "Springfield"};
    settings.HandleReplies = 1;
    SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
  }
  // A packet left open is closed before the reset, so that ClosePacket still works on this test's
  // state.
  void TearDown() override {
    if (packetState().Packet.PacketOpen) ClosePacket();
    ResetPacketState();
  }

  // Message 10 goes from SAM SYSOP to the reader in conference 1. Message 11 in the same
  // conference is a second message to step to.
  static void openSample() {
    builder::Packet packet;
    packet.board.bbsId = "OVRIK";
    packet.conferences = {{0, "Main Board"}, {1, "General Chat"}};
    packet.messages = {{.conference = 1, .number = 10, .to = "JOHN READER", .from = "SAM SYSOP",
                        .subject = "Packet news", .date = "03-01-24", .time = "14:05",
                        .lines = {"Did it arrive?"}},
                       {.conference = 1, .number = 11, .to = "ALL", .from = "ANN OTHER",
                        .subject = "Other news", .lines = {"Something else"}}};
    packet.toReaderExt = {builder::areaLine(0, "aF"), builder::areaLine(1, "aXE")};
    const fs::path file = fs::path(packetState().Settings.PacketsDir) / "OVRIK.QWK";
    builder::writeQwk(packet, file);
    ASSERT_TRUE(OpenPacket(file.string()));
  }

  // The compose state the compose dialog leaves, to the recipient.
  static void fillCompose(const std::string& to, const std::string& subject) {
    // ReplyConf "1" is the conference of the sample messages.
    ComposeRecord& compose = packetState().Compose;
    compose.ReplyTo = to;
    compose.ReplySubject = subject;
    compose.ReplyConf = "1";
  }

  // Posts the text as the editor does, with the header built when it opened.
  static void post(const std::vector<std::string>& text) {
    // Same order as the editor: the header is built first, then the reference of the message being
    // answered is set.
    QwkHeader header{};
    BuildReplyHeader(header, FixedTime());
    SetReplyReference(header);
    ASSERT_TRUE(PostComposedMessage(text, false, header, nullptr));
  }

  // Each reply of the reply packet: its subject, reference and last line.
  static std::vector<std::string> packedReplies() {
    // The first block of the .msg file is the packet's own block, so reading starts one block in.
    // Each reply's header gives its block count, and a count below 1 is taken as 1 so the loop
    // always moves on. The blocks after the header are split into lines. Each reply is recorded as
    // "subject / reference / last line".
    const std::string msg =
        Unzip(fs::path(packetState().Settings.RepliesDir) / "OVRIK.rep", "OVRIK.msg");
    std::vector<std::string> replies;
    for (std::size_t at = kBlockSize; at + kBlockSize <= msg.size();) {
      QwkHeader header{};
      std::copy_n(msg.begin() + static_cast<std::ptrdiff_t>(at), kBlockSize, header.begin());
      const std::size_t blocks = static_cast<std::size_t>(std::max(HeaderBlockCount(header), 1));
      const auto lines = SplitMessageLines(msg.substr(at + kBlockSize, (blocks - 1) * kBlockSize));
      replies.push_back(TrimRightCh(GetField(header, QwkField::Subject), ' ') + " / " +
                        TrimRightCh(GetField(header, QwkField::Reference), ' ') + " / " +
                        (lines.empty() ? std::string() : lines.back()));
      at += blocks * kBlockSize;
    }
    return replies;
  }

  // What the viewer records for the message it shows.
  static LoadedMessage show(const std::string& conferenceStart, int32_t number) {
    // Picks the conference whose mail line starts with conferenceStart, the last match winning,
    // and stores it 1-based.
    PacketState& s = packetState();
    for (std::size_t i = 0; i < s.Packet.MailConferences.size(); ++i)
      if (s.Packet.MailConferences[i].rfind(conferenceStart, 0) == 0)
        s.Position.CurrentConference = static_cast<int32_t>(i + 1);
    s.Position.CurrentMessage = number;
    MessageLoader loader;
    const auto line = s.Packet.MailConferences[s.Position.CurrentConference - 1];
    // Locates the message by number in the index under WorkDir, loads it, and copies what the
    // viewer keeps into Position.
    const MessagePosition at = loader.locate(s.Settings.WorkDir, line, number);
    LoadedMessage message = MessageLoader::load(s.Packet.MessagesFile, at.block, true);
    s.Position.HeaderBuffer = message.header;
    s.Position.BodyTo = message.qwkeFields.to;
    s.Position.BodyFrom = message.qwkeFields.from;
    s.Position.BodySubject = message.qwkeFields.subject;
    s.Position.ForwardAuthor = message.text.forwardAuthor;
    s.Position.AreaFlags = 0;
    return message;
  }
};

TEST_F(ReplyLifeCycleTest, ReplyWithCarbonCopiesTaglineAndSignatureReachesTheReplyPacket) {
  // Two taglines; the dialog below picks the second one (index 1).
  test::writeFileBytes(test::dataDir() / kTaglineFileName,
                       "All QWK and no play.\r\nReading offline since 1994.\r\n");
  openSample();
  show("001", 1);

  // Queued before ComposeReply, so it runs inside the dialog's modal loop.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Reply Message");
    dialog->Carbons->setChecked(true);
    dialog->TagBox->click();
    dialog->TagEdit->setCurrentIndex(1);
    dialog->OkBtn->click();
  });
  ASSERT_TRUE(ComposeReply(nullptr));
  EXPECT_EQ(packetState().Compose.ReplyTagline, "Reading offline since 1994.");

  // The editor builds the header when it opens and posts its text.
  QwkHeader header{};
  BuildReplyHeader(header, FixedTime());
  SetReplyReference(header);
  // The carbon-copy names the input box is answered with, in this order. Button1 is clicked once
  // for each, then Button4.
  dialogs().expect(Kind::InputText, "ANN OTHER");
  dialogs().expect(Kind::InputText, "BOB THIRD");
  QTimer::singleShot(0, [] {
    auto* carbons = qobject_cast<TCarbonForm*>(QApplication::activeModalWidget());
    ASSERT_NE(carbons, nullptr);
    carbons->Button1->click();
    carbons->Button1->click();
    carbons->Button4->click();
  });
  ASSERT_TRUE(PostComposedMessage({"Yes, it did.", "Thanks."}, true, header, nullptr));

  // At once in the Replies conference.
  const std::vector<std::string>& conferences = packetState().Packet.MailConferences;
  ASSERT_FALSE(conferences.empty());
  EXPECT_EQ(conferences.back(), Field("Replies", 50));
  const LoadedMessage reply = show("Replies", 1);
  EXPECT_EQ(GetField(reply.header, QwkField::To), Field("SAM SYSOP", 25));
  ASSERT_FALSE(reply.text.lines.empty());
  EXPECT_EQ(reply.text.lines.front(), "CC: ANN OTHER,BOB THIRD");
  // The replies list cache and the address book OvAddr.qbk record the recipient and its
  // conference.
  EXPECT_NE(test::readFileBytes(ListCachePath("replies")).find("SAM SYSOP"), std::string::npos);
  EXPECT_NE(test::readFileBytes(test::dataDir() / "OVRIK" / "OvAddr.qbk")
                .find("[Rec1]\r\nName=SAM SYSOP\r\nConf=1 General Chat\r\n"),
            std::string::npos);

  // Closing the packet writes the reply packet. Its .msg is the board id padded to one
  // 128-character block, then the reply header. The header fields are: blank status, conference
  // "1" in 7, date with slashes, time, To, From, the subject with "Re: ", 12 blanks, reference 10
  // in 8, and "3" blocks in 6. Then come three bytes and three blanks, 128 in all.
  ASSERT_TRUE(ClosePacket());
  const std::string expectedHeader =
      " " + Field("1", 7) + "03/07/24" + "09:05" + Field("SAM SYSOP", 25) +
      Field("JOHN READER", 25) + Field("Re: Packet news", 25) + Field("", 12) + Field("10", 8) +
      Field("3", 6) + "\xE1\x01" + std::string(1, '\0') + "   ";
  // The CC line and a blank line come first, then the text, a blank line, the tagline after "
  // \xFE", a 72-character rule and the signature. The signature's empty middle line does not
  // appear.
  std::string body = std::string("CC: ANN OTHER,BOB THIRD") + kEnd + kEnd + "Yes, it did." + kEnd +
                     "Thanks." + kEnd + kEnd + " \xFE" + "Reading offline since 1994." + kEnd +
                     std::string(72, '_') + kEnd + kEnd + "John Reader" + kEnd + "Springfield" +
                     kEnd;
  const std::string expected = Field("OVRIK", 128) + expectedHeader + Blocks(body);
  // Two body blocks plus the header block match the count "3" in the header.
  ASSERT_EQ(Blocks(body).size(), 2 * kBlockSize);
  EXPECT_EQ(Unzip(fs::path(packetState().Settings.RepliesDir) / "OVRIK.rep", "OVRIK.msg"),
            expected);
}

// "CC: " starts the first line and commas join the names. A name that no longer fits starts a new
// line, so the 80- and 74-character names each stand apart. No name is split or repeated, and the
// last name has no comma.
TEST(CarbonCopyLines, NamesOfAnyLengthAreEachPlacedOnce) {
  const std::string longName(80, 'A');
  const std::string nearLimit(74, 'C');
  EXPECT_EQ(CarbonCopyLines({longName, "Bob", nearLimit, "Dee"}),
            (std::vector<std::string>{"CC: " + longName + ",", "Bob,", nearLimit + ",", "Dee"}));
  EXPECT_EQ(CarbonCopyLines({longName}), std::vector<std::string>{"CC: " + longName});
}

// An edit opens as "Edit Message" with the To filled in. Posting it answers kReplyUpdated and
// replaces the draft, so ReplyCount stays 1.
TEST_F(ReplyLifeCycleTest, EditedReplyIsUpdatedInPlaceOfTheOldOne) {
  openSample();
  show("001", 1);
  StartNewMessage(packetState().Compose);
  ComposeRecord& compose = packetState().Compose;
  compose.ReplyTo = "ALL";
  compose.ReplySubject = "First try";
  compose.ReplyConf = "1";
  QwkHeader first{};
  BuildReplyHeader(first, FixedTime());
  ASSERT_TRUE(PostComposedMessage({"Draft"}, false, first, nullptr));

  show("Replies", 1);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Edit Message");
    EXPECT_EQ(dialog->ToEdit->currentText(), "ALL");
    dialog->OkBtn->click();
  });
  ASSERT_TRUE(ComposeEditOfReply(nullptr));
  QwkHeader edited{};
  BuildReplyHeader(edited, FixedTime());
  SetReplyReference(edited);
  test::messages().expect(MsgResult::Ok, kReplyUpdated);
  ASSERT_TRUE(PostComposedMessage({"Final text"}, false, edited, nullptr));
  EXPECT_EQ(packetState().Packet.ReplyCount, 1);
  EXPECT_EQ(show("Replies", 1).text.lines.back(), "Final text");
}

// Two replies are posted, and the first is edited while the viewer shows the second. The post
// still replaces the first. The packed replies keep reference 10 for the edited one and 0 for the
// new message.
TEST_F(ReplyLifeCycleTest, AnEditChangesItsOwnReplyWhereverTheViewerHasMovedOn) {
  openSample();
  show("001", 1);
  StartReply(packetState(), packetState().Compose);
  fillCompose("SAM SYSOP", "Re: Packet news");
  post({"First draft"});
  StartNewMessage(packetState().Compose);
  fillCompose("ALL", "Second");
  post({"Second text"});

  show("Replies", 1);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->OkBtn->click();
  });
  ASSERT_TRUE(ComposeEditOfReply(nullptr));
  QwkHeader edited{};
  BuildReplyHeader(edited, FixedTime());
  SetReplyReference(edited);
  // The edited reply keeps the reference of the message it answered, not its own number.
  EXPECT_EQ(GetField(edited, QwkField::Reference), Field("10", 8));
  show("Replies", 2);  // the viewer steps on before the post
  test::messages().expect(MsgResult::Ok, kReplyUpdated);
  ASSERT_TRUE(PostComposedMessage({"Final text"}, false, edited, nullptr));

  EXPECT_EQ(show("Replies", 1).text.lines.back(), "Final text");
  EXPECT_EQ(show("Replies", 2).text.lines.back(), "Second text");
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(packedReplies(), (std::vector<std::string>{"Re: Packet news / 10 / Final text",
                                                       "Second / 0 / Second text"}));
}

// The forward block is filled from the message shown when the header was built. The viewer has
// since moved to message 2, yet the lines name message 10's subject, padded to 25, and its posting
// time.
TEST_F(ReplyLifeCycleTest, AForwardBlockNamesTheMessageAnsweredWhenTheEditorOpened) {
  openSample();
  show("001", 1);
  StartReply(packetState(), packetState().Compose);
  fillCompose("SAM SYSOP", "Fwd: Packet news");
  packetState().Compose.OriginallyFrom = "SAM SYSOP";
  QwkHeader header{};
  BuildReplyHeader(header, FixedTime());
  SetReplyReference(header);
  show("001", 2);  // the viewer steps on before the post
  ASSERT_TRUE(PostComposedMessage({"Read this."}, false, header, nullptr));

  const std::vector<std::string> lines = show("Replies", 1).text.lines;
  for (const std::string& line : {"* Original Subject: " + Field("Packet news", 25),
                                  std::string("* Original Posted:  Fri Mar 1 2024 at 2:05 PM")})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
}  // namespace ov
