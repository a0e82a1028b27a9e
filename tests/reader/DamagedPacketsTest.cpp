// The windows over damaged packets: packets made by the packet builder are
// damaged in code (bytes changed, files cut, blocks doubled, files left
// out; the damage drawn from a fixed seed, so every run sees the same
// packets) and each one is opened through the menu, every conference
// stepped through in the message list and every message in the viewer, a
// reply posted and the packet closed. Every box is answered with the answer
// that does least, except the close's own question. What must hold: the
// reader neither crashes nor hangs, a packet that opens closes, the work
// folder is empty afterwards, and the reply posted comes back from the
// reply packet the close wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "message/ComposeDialog.h"
#include "message/ReplyLifeCycle.h"
#include "packet/FileNames.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/Posting.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// Answers every box as the user who does least would, but closes the packet
// when asked; records what was shown.
class LeastAnswers : public MessageService {
 public:
  MsgResult show(const MessageRequest& request) override {
    shown.push_back(request.text);
    if (request.text.find(kClosePacketText) != std::string::npos) return MsgResult::Yes;
    switch (request.buttons) {
      case MsgButtons::Ok:
        return MsgResult::Ok;
      case MsgButtons::YesNo:
        return MsgResult::No;
      default:
        return MsgResult::Cancel;
    }
  }
  std::vector<std::string> shown;
};

// Accepts the compose dialog that opens while it lives; one that refuses
// what it was given is cancelled.
class ComposeAccepter {
 public:
  ComposeAccepter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (dialog == tried_) {
        dialog->reject();
        return;
      }
      tried_ = dialog;
      dialog->OkBtn->click();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
  TSendDlg* tried_ = nullptr;
};

// The packet every damaged one starts from: QWKE files, QWKE header lines,
// a killed message, a message not in its index, one in a conference the
// board does not list, a Blocks field that lies, long lines.
builder::Packet BasePacket() {
  builder::Packet packet;
  packet.board.bbsId = "OVRIK";
  packet.board.userName = "JOHN READER";
  packet.conferences = {{1, "General"}, {2, "Chat"}, {7, "Tech Talk"}};
  packet.messages = {
      {.conference = 1, .number = 11, .to = "ALL", .from = "SAM", .subject = "First",
       .lines = {"Hello all", "SA> quoted line", "see http://example.org/"}},
      {.conference = 1, .number = 12, .to = "JOHN READER", .from = "ANN", .subject = "For you",
       .lines = {"To: John Reader <john@example.org>", "From: Ann", "Subject: A longer one", "",
                 "Personal text"},
       .personal = true},
      {.conference = 2, .number = 21, .to = "ALL", .from = "BOB", .subject = "Long",
       .lines = std::vector<std::string>(40, std::string(150, 'w'))},
      {.conference = 2, .number = 22, .subject = "Gone", .lines = {"killed"}, .active = false},
      {.conference = 2, .number = 23, .subject = "Unlisted", .lines = {"x"}, .indexed = false},
      {.conference = 7, .number = 71, .subject = "Lies", .lines = {"a", "b"},
       .blocksField = "999"},
      {.conference = 9, .number = 91, .subject = "Nowhere", .lines = {"no conference"}},
  };
  packet.toReaderExt = {builder::areaLine(1, "aF"), builder::areaLine(2, "aIp&"),
                        builder::attachLine("ATTACH.TXT", 1, 11), "FILE NEWS.TXT"};
  packet.doorId = {{"DOOR", "TestDoor"}, {"CONTROLNAME", "QMAIL"}, {"CONTROLTYPE", "ADD"}};
  packet.attachments = {{.name = "ATTACH.TXT", .bytes = "attached\r\n"}};
  return packet;
}

// One damage to one file of the packet.
void Damage(std::vector<builder::PacketFile>& files, std::mt19937& random) {
  auto below = [&random](std::size_t n) { return n == 0 ? 0 : random() % n; };
  builder::PacketFile& file = files[below(files.size())];
  std::string& bytes = file.bytes;
  switch (below(6)) {
    case 0:  // bytes changed
      for (int i = 0, n = 1 + int(below(16)); i < n && !bytes.empty(); ++i)
        bytes[below(bytes.size())] = static_cast<char>(random());
      break;
    case 1:  // cut short
      bytes.resize(below(bytes.size() + 1));
      break;
    case 2:  // a block doubled
      if (bytes.size() >= 256) {
        const std::size_t at = below(bytes.size() / 128) * 128;
        bytes.insert(at, bytes.substr(at, 128));
      }
      break;
    case 3:  // digits where the reader expects them, out of range
      for (int i = 0; i < 4 && !bytes.empty(); ++i)
        bytes[below(bytes.size())] = "9-0 \xff"[below(5)];
      break;
    case 4:  // left out
      files.erase(files.begin() + static_cast<std::ptrdiff_t>(below(files.size())));
      break;
    default:  // a run of bytes
      bytes.insert(below(bytes.size() + 1), std::string(below(300), static_cast<char>(random())));
      break;
  }
}

class DamagedPacketsTest : public PacketWindowsTest {
 protected:
  void SetUp() override {
    PacketWindowsTest::SetUp();
    hooks.OpenEditor = [this] { ++editorsOpened; };
    setMessageService(&answers);
  }
  void TearDown() override {
    setMessageService(&messages());
    PacketWindowsTest::TearDown();
  }

  // Steps through every conference in the message list, then through every
  // message in the viewer, as far as the packet's own count bounds it.
  void StepEverything() {
    const int32_t bound = std::max(packetState().Packet.TotalIndexEntries, 0) + 16;
    form->Openconf1Click();
    runQueuedEvents();
    if (TMsgForm* list = MsgForm()) Activate(list);
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t before = packetState().Position.CurrentConference;
      form->NextConfButtonClick();
      runQueuedEvents();
      if (packetState().Position.CurrentConference == before) break;
    }
    packetState().Position.CurrentConference = 1;
    packetState().Position.CurrentMessage = 1;
    form->OpenMsg1Click();
    runQueuedEvents();
    if (TMsgDisplayForm* viewer = ViewerForm()) Activate(viewer);
    for (int32_t i = 0; i < bound; ++i) {
      const auto before = std::pair(packetState().Position.CurrentConference,
                                    packetState().Position.CurrentMessage);
      form->NextMsgButtonClick();
      runQueuedEvents();
      if (std::pair(packetState().Position.CurrentConference,
                    packetState().Position.CurrentMessage) == before)
        break;
    }
  }

  // Replies to the message shown; true when the reply was posted.
  bool Reply() {
    packetState().Position.CurrentConference = 1;
    packetState().Position.CurrentMessage = 1;
    const int opened = editorsOpened;
    {
      ComposeAccepter accepter;
      form->Reply1Click();
      runQueuedEvents();
    }
    if (editorsOpened == opened) return false;
    QwkHeader header{};
    BuildReplyHeader(header);
    SetReplyReference(header);
    return PostComposedMessage({"A reply to a damaged packet."}, false, header, form.get());
  }

  LeastAnswers answers;
  int editorsOpened = 0;
};

// A longer hunt runs more packets from another seed:
// OVQWK_DAMAGE_ROUNDS=2000 OVQWK_DAMAGE_SEED=7 test_reader_DamagedPacketsTest
TEST_F(DamagedPacketsTest, EveryDamagedPacketIsReadRepliedToAndClosedWithItsReply) {
  MakeForm();
  ShowActive();
  std::mt19937 random(fromEnvironment("OVQWK_DAMAGE_SEED", 20240115));
  const std::vector<builder::PacketFile> base = builder::packetFiles(BasePacket());
  int opened = 0, replied = 0;
  const int rounds = fromEnvironment("OVQWK_DAMAGE_ROUNDS", 24);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("packet " + std::to_string(round));
    std::vector<builder::PacketFile> files = base;
    for (int i = 0, n = 1 + int(random() % 4); i < n && !files.empty(); ++i) Damage(files, random);
    const fs::path packet = tempDir() / "OVRIK.QWK";
    builder::writeZip(files, packet, {});
    OpenFromMenu(packet);
    if (!packetState().Packet.PacketOpen) {
      EXPECT_TRUE(fs::is_empty(workDir())) << "a failed open left files in the work folder";
      continue;
    }
    ++opened;
    StepEverything();
    const bool posted = Reply();
    const std::string bbsId = packetState().Packet.BbsId;
    form->CloseMailPacket1Click();
    runQueuedEvents();
    ASSERT_FALSE(packetState().Packet.PacketOpen) << "the packet did not close";
    EXPECT_TRUE(fs::is_empty(workDir())) << "the close left files in the work folder";
    if (!posted) continue;
    ++replied;
    // The reply comes back from the reply packet the close wrote.
    const std::string replies = FindFileNoCase(repliesDir().string(), bbsId + ".rep");
    ASSERT_FALSE(replies.empty()) << "no reply packet for " << bbsId;
    ASSERT_TRUE(OpenReplyPacket(replies));
    EXPECT_GE(packetState().Packet.ReplyCount, 1);
    ASSERT_TRUE(ClosePacket());
    fs::remove(replies);
  }
  // The damage leaves most packets readable: the test reads and replies.
  EXPECT_GE(opened, 8);
  EXPECT_GE(replied, 4);
}

}  // namespace
}  // namespace ov::test
