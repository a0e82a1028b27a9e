// A crash at any moment of posting or closing loses no reply: a helper
// program that posts and closes is killed at each step in turn, and what
// the next start of the reader does with the work folder left behind finds
// every reply in a reply packet that the reader's open command opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "components/AppPaths.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "reader/ReaderHooks.h"
#include "reader/WorkDirRecovery.h"
#include "tests/crash/CrashHelperRun.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

class CrashRecoveryTest : public ::testing::Test {
 protected:
  void TearDown() override { packetState() = PacketState{}; }

  static fs::path repliesDir() { return tempDir() / "replies"; }
  static fs::path packetsDir() { return tempDir() / "packets"; }

  // The packet and an older reply packet of its board, nothing else.
  static void FreshStart() {
    packetState() = PacketState{};
    for (const fs::path& folder : {dataDir(), repliesDir(), packetsDir()}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    builder::Packet packet;
    packet.board.bbsId = "OVRIK";
    packet.board.userName = "JOHN READER";
    packet.conferences = {{1, "General"}};
    packet.messages = {{.conference = 1, .number = 11, .to = "ALL", .from = "SAM SENDER",
                        .subject = "Hello", .lines = {"Board mail"}}};
    builder::writeQwk(packet, packetsDir() / "OVRIK.QWK");
    builder::ReplyPacket old;
    old.bbsId = "OVRIK";
    for (const char* subject : {"Old reply 1", "Old reply 2"})
      old.replies.push_back({.conference = 1, .number = 1, .to = "SAM SENDER",
                             .from = "JOHN READER", .subject = subject, .lines = {"Older"}});
    builder::writeRep(old, repliesDir() / "OVRIK.rep");
  }

  static HelperRun RunHelper(const std::string& stopAt) {
    return RunCrashHelper({packetsDir().string(), repliesDir().string(), stopAt});
  }

  static std::vector<fs::path> ReplyPacketsIn(const fs::path& folder) {
    std::vector<fs::path> packets;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name[0] != '.' && HasExtension(name, ".REP"))
        packets.push_back(entry.path());
    }
    std::sort(packets.begin(), packets.end());
    return packets;
  }

  static std::vector<std::string> PointsListed(const std::string& phase) {
    const HelperRun listed = RunHelper("list");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    return OutputLines(listed.output, phase);
  }

  // The subjects of the replies of the open packet, as its replies index
  // lists them.
  static std::vector<std::string> ShownReplies() {
    PacketState& s = packetState();
    IndexFile index;
    std::vector<std::string> subjects;
    if (!index.load(FindFileNoCase(s.Settings.WorkDir, kRepliesIndexName))) return subjects;
    for (int32_t i = 1; i <= index.count(); ++i) {
      QwkHeader header{};
      int32_t blocks = 0;
      if (ReadHeaderAt(s.Packet.MessagesFile, index.block(i), header, blocks) == HeaderRead::Ok)
        subjects.push_back(TrimRightCh(GetField(header, QwkField::Subject), ' '));
    }
    return subjects;
  }

  // The start over the work folder the helper left.
  static void StartOverTheLeftWorkFolder() {
    PacketState& s = packetState();
    s = PacketState{};
    s.Settings.WorkDir = AppPaths::workDir();
    s.Settings.RepliesDir = repliesDir().string();
    s.Settings.InternalZip = true;
    s.Settings.HandleReplies = 1;
    const WorkDirRescue rescue =
        RescueLeftWorkDir(s.Settings.WorkDir, s.Settings.RepliesDir, dataDir().string(),
                          DefaultReaderHooks().PackLeftoverReplies);
    EXPECT_TRUE(rescue.complete) << rescue.text;
    ClearWorkDir(s.Settings.WorkDir);
  }

  // The helper killed at the point, then the reader's start over the work
  // folder it left: nothing an interrupted write left stays behind.
  static void KillAtAndStartOver(const std::string& point) {
    const HelperRun run = RunHelper(point);
    ASSERT_TRUE(run.killed) << "exit " << run.exitCode;
    StartOverTheLeftWorkFolder();
    EXPECT_EQ(LeftOversIn(repliesDir()), std::vector<std::string>{});
  }

  // The replies the open of the board's mail packet offers, taking up its
  // reply packet.
  static std::multiset<std::string> RepliesTheBoardsNextOpenOffers() {
    const ReaderHooks hooks = DefaultReaderHooks();
    EXPECT_TRUE(hooks.OpenPacket((packetsDir() / "OVRIK.QWK").string()));
    const std::vector<std::string> shown = ShownReplies();
    EXPECT_TRUE(hooks.ClosePacket());
    return {shown.begin(), shown.end()};
  }

  // The start over the work folder the helper left, then the open command
  // (the reader's hook for it) on every reply packet under the folder.
  static std::multiset<std::string> RepliesFoundByTheNextStart(const fs::path& savedUnder) {
    StartOverTheLeftWorkFolder();
    return RepliesInEveryPacketUnder(savedUnder);
  }

  static std::multiset<std::string> RepliesInEveryPacketUnder(const fs::path& folder) {
    const ReaderHooks hooks = DefaultReaderHooks();
    std::multiset<std::string> found;
    for (const fs::path& packet : ReplyPacketsIn(folder)) {
      SCOPED_TRACE(packet.string());
      EXPECT_TRUE(hooks.OpenPacket(packet.string()));
      for (const std::string& subject : ShownReplies()) found.insert(subject);
      EXPECT_TRUE(hooks.ClosePacket());
    }
    return found;
  }
};

TEST_F(CrashRecoveryTest, NoReplyIsLostWhereverPostingOrTheCloseIsKilled) {
  FreshStart();
  std::vector<std::string> points = PointsListed("post2/");
  for (const std::string& point : PointsListed("close/")) points.push_back(point);
  for (const char* step : {"post2/post:reply-file#1", "post2/post:messages#1",
                           "close/close:rebuilt#1", "close/archive:adding#1",
                           "close/close:packed#1", "close/replace:synced#1",
                           "close/replace:renamed#1", "close/close:reply-file-removed#1"})
    EXPECT_NE(std::find(points.begin(), points.end(), step), points.end()) << step;

  // Every reply that reached the reply file, each once: in the reply
  // packets of the replies folder (all of them may be sent) and in the
  // next open of the board's packet.
  const std::multiset<std::string> expected = {"Old reply 1", "Old reply 2", "New reply 1",
                                               "New reply 2"};
  for (const std::string& point : points) {
    SCOPED_TRACE(point);
    FreshStart();
    ASSERT_NO_FATAL_FAILURE(KillAtAndStartOver(point));
    EXPECT_EQ(RepliesTheBoardsNextOpenOffers(), expected);
    EXPECT_EQ(RepliesInEveryPacketUnder(repliesDir()), expected);
    EXPECT_EQ(messages().pending(), 0u);
  }
}

TEST_F(CrashRecoveryTest, AStartTidiesWhatAKilledRescueLeftAndSavesEveryReplyOnce) {
  // The helper dies in its close; meanwhile another reader writes the
  // board's reply packet anew, so the replies of the work folder go to a
  // folder of their own when the helper's next start rescues them.
  const auto leaveWorkFolder = [] {
    FreshStart();
    ASSERT_TRUE(RunHelper("close/close:packed#1").killed);
    builder::ReplyPacket other;
    other.bbsId = "OVRIK";
    other.replies = {{.conference = 1, .number = 1, .to = "SAM SENDER", .from = "JOHN READER",
                      .subject = "Other reader", .lines = {"Elsewhere"}}};
    builder::writeRep(other, repliesDir() / "OVRIK.rep");
  };
  leaveWorkFolder();
  const std::vector<std::string> points = PointsListed("rescue/");
  for (const char* step : {"rescue/archive:adding#1", "rescue/replace:synced#1"})
    EXPECT_NE(std::find(points.begin(), points.end(), step), points.end()) << step;

  for (const std::string& point : points) {
    SCOPED_TRACE(point);
    leaveWorkFolder();
    ASSERT_NO_FATAL_FAILURE(KillAtAndStartOver(point));
    EXPECT_EQ(RepliesInEveryPacketUnder(repliesDir()),
              (std::multiset<std::string>{"Other reader", "Old reply 1", "Old reply 2",
                                          "New reply 1", "New reply 2"}));
  }
}

TEST_F(CrashRecoveryTest, RepliesTheRepliesFolderCannotTakeAreSavedBesideTheProgram) {
  FreshStart();
  ASSERT_TRUE(RunHelper("post2/post:indexed#1").killed);
  fs::remove_all(repliesDir());
  writeFileBytes(repliesDir(), "a file where the replies folder was");
  const std::multiset<std::string> found = RepliesFoundByTheNextStart(dataDir());
  EXPECT_EQ(found, (std::multiset<std::string>{"Old reply 1", "Old reply 2", "New reply 1",
                                               "New reply 2"}));
}

TEST_F(CrashRecoveryTest, ReplyFilesThatPackingLeftAreSetAsideEvenWhenOthersWerePacked) {
  const fs::path work = dataDir() / "ovmail";
  const std::string replies = std::string(kBlockSize, ' ') + std::string(kBlockSize, 'R');
  writeFileBytes(work / "OVRIK.msg", replies);
  writeFileBytes(work / "OTHER.msg", replies);
  // Packing saves one board's replies and leaves the other's.
  const LeftoverPacker packOne = [](const std::string& workDir, const std::string&) {
    return fs::remove(fs::path(workDir) / "OVRIK.msg") ? std::string("/replies/OVRIK.rep")
                                                       : std::string();
  };
  const WorkDirRescue rescue =
      RescueLeftWorkDir(work.string(), repliesDir().string(), dataDir().string(), packOne);
  EXPECT_TRUE(rescue.complete);
  EXPECT_NE(rescue.text.find("saved in /replies/OVRIK.rep\n" + dataDir().string()),
            std::string::npos)
      << rescue.text;
  int setAside = 0;
  for (const auto& entry : fs::directory_iterator(dataDir())) {
    if (!entry.path().filename().string().starts_with("ovmail-saved-")) continue;
    ++setAside;
    EXPECT_EQ(readFileBytes(entry.path() / "OTHER.msg"), replies);
  }
  EXPECT_EQ(setAside, 1);
}

}  // namespace
}  // namespace ov::test
