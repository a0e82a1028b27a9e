// A crash at any moment of posting or closing loses no reply: a helper
// program that posts and closes is killed at each step in turn, and what
// the next start of the reader does with the work folder left behind finds
// every reply and door command once in the reply packets, read with the zip
// library and a walker of the test's own, header and text as written.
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
#include "tests/support/ReplyWalker.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"
#include "tools/PacketBuilder.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "JOHN READER";

builder::Message OtherReadersReply() {
  return {.conference = 1, .to = "SAM SENDER", .from = kUser, .subject = "Other reader",
          .lines = {"Elsewhere"}};
}

class CrashRecoveryTest : public ::testing::Test {
 protected:
  void TearDown() override { packetState() = PacketState{}; }

  static fs::path repliesDir() { return tempDir() / "replies"; }
  static fs::path packetsDir() { return tempDir() / "packets"; }

  static builder::Message OldReply(int n) {
    return {.conference = 1, .to = "SAM SENDER", .from = kUser,
            .subject = "Old reply " + std::to_string(n), .reference = 11, .lines = {"Older"}};
  }

  // The older replies and the session's two posts, as every reply packet
  // left to send must hold them together.
  static std::multiset<std::string> OldAndPosted() {
    return Sent({OldReply(1), OldReply(2), SessionPost("New reply 1", kUser),
                 SessionPost("New reply 2", kUser)});
  }

  // The replies described and the door commands, as SentFromEveryPacketUnder
  // names them.
  static std::multiset<std::string> Sent(const std::vector<builder::Message>& replies,
                                         const std::vector<std::string>& doorCommands = {}) {
    const std::vector<std::string> described = Described(replies);
    std::multiset<std::string> sent(described.begin(), described.end());
    for (const std::string& command : doorCommands) sent.insert("door command " + command);
    return sent;
  }

  // The packet and an older reply packet of its board, nothing else; for a
  // session at the door, a packet with a new file and an active conference
  // 2 (added again, it is one door command) and no reply packet.
  static void FreshStart(bool doorSession = false) {
    packetState() = PacketState{};
    for (const fs::path& folder : {dataDir(), repliesDir(), packetsDir()}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    builder::Packet packet;
    packet.board.bbsId = "OVRIK";
    packet.board.userName = kUser;
    packet.conferences = {{1, "General"}, {2, "Programming"}};
    packet.messages = {{.conference = 1, .number = 11, .to = "ALL", .from = "SAM SENDER",
                        .subject = "Hello", .lines = {"Board mail"}}};
    if (doorSession) {
      packet.toReaderExt = {builder::areaLine(1, "a"), builder::areaLine(2, "a")};
      packet.doorId = {{"DOOR", "TestDoor"},
                       {"CONTROLTYPE", "ALLOWREQUEST"},
                       {"CONTROLTYPE", "MAXREQUESTS 5"}};
      packet.newFiles = {{.name = "NEWFILE.ZIP", .size = 1234, .description = {"A new file"}}};
    }
    builder::writeQwk(packet, packetsDir() / "OVRIK.QWK");
    if (doorSession) return;
    builder::ReplyPacket old;
    old.bbsId = "OVRIK";
    old.replies = {OldReply(1), OldReply(2)};
    builder::writeRep(old, repliesDir() / "OVRIK.rep");
  }

  static HelperRun RunHelper(const std::string& stopAt,
                             const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {packetsDir().string(), repliesDir().string(), stopAt});
    return RunCrashHelper(args);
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

  static std::vector<std::string> PointsListed(const std::string& phase,
                                               const std::vector<std::string>& options = {}) {
    const HelperRun listed = RunHelper("list", options);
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
  static void KillAtAndStartOver(const std::string& point,
                                 const std::vector<std::string>& options = {}) {
    const HelperRun run = RunHelper(point, options);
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

  // The start over the work folder the helper left, then what every reply
  // packet under the folder sends.
  static std::multiset<std::string> SentAfterTheNextStart(const fs::path& savedUnder) {
    StartOverTheLeftWorkFolder();
    return SentFromEveryPacketUnder(savedUnder);
  }

  // The replies (described) and door commands of every reply packet under
  // the folder, and any other entry by its name.
  static std::multiset<std::string> SentFromEveryPacketUnder(const fs::path& folder) {
    std::multiset<std::string> sent;
    for (const fs::path& packet : ReplyPacketsIn(folder)) {
      for (const auto& [entry, bytes] : ZipEntries(packet)) {
        if (LowerCase(entry) == "ovrik.msg") {
          for (const std::string& reply : DescribedReplies(bytes)) sent.insert(reply);
        } else if (LowerCase(entry) == "todoor.ext") {
          for (const std::string& line : DoorCommandLines(bytes))
            sent.insert("door command " + line);
        } else {
          sent.insert(packet.filename().string() + ": entry " + entry);
        }
      }
    }
    return sent;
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

  // Every reply that reached the reply file, each once: in the next open
  // of the board's packet and in the reply packets of the replies folder
  // (all of them may be sent).
  const std::multiset<std::string> subjects = {"Old reply 1", "Old reply 2", "New reply 1",
                                               "New reply 2"};
  for (const std::string& point : points) {
    SCOPED_TRACE(point);
    FreshStart();
    ASSERT_NO_FATAL_FAILURE(KillAtAndStartOver(point));
    EXPECT_EQ(RepliesTheBoardsNextOpenOffers(), subjects);
    EXPECT_EQ(SentFromEveryPacketUnder(repliesDir()), OldAndPosted());
    EXPECT_EQ(messages().pending(), 0u);
  }
}

// A session that queued door commands and wrote no reply: wherever its
// close is killed, the next start sends each command once.
TEST_F(CrashRecoveryTest, DoorCommandsOfASessionWithoutRepliesAreSentOnce) {
  const std::vector<std::string> session = {"--door", "--no-post"};
  FreshStart(true);
  const std::vector<std::string> points = PointsListed("close/", session);
  for (const char* step :
       {"close/archive:adding#1", "close/close:packed#1", "close/replace:renamed#1"})
    EXPECT_NE(std::find(points.begin(), points.end(), step), points.end()) << step;
  const std::multiset<std::string> expected = Sent({}, {"AREA 002 a", "REQUEST NEWFILE.ZIP"});
  for (const std::string& point : points) {
    SCOPED_TRACE(point);
    FreshStart(true);
    ASSERT_NO_FATAL_FAILURE(KillAtAndStartOver(point, session));
    EXPECT_EQ(SentFromEveryPacketUnder(repliesDir()), expected);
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
    other.replies = {OtherReadersReply()};
    builder::writeRep(other, repliesDir() / "OVRIK.rep");
  };
  std::multiset<std::string> expected = OldAndPosted();
  expected.insert(Described(AsWritten(OtherReadersReply())));
  leaveWorkFolder();
  const std::vector<std::string> points = PointsListed("rescue/");
  for (const char* step : {"rescue/archive:adding#1", "rescue/replace:synced#1"})
    EXPECT_NE(std::find(points.begin(), points.end(), step), points.end()) << step;

  for (const std::string& point : points) {
    SCOPED_TRACE(point);
    leaveWorkFolder();
    ASSERT_NO_FATAL_FAILURE(KillAtAndStartOver(point));
    EXPECT_EQ(SentFromEveryPacketUnder(repliesDir()), expected);
  }
}

TEST_F(CrashRecoveryTest, RepliesTheRepliesFolderCannotTakeAreSavedBesideTheProgram) {
  const struct {
    const char* what;
    bool doorSession;
    std::vector<std::string> options;
    const char* killedAt;
    std::multiset<std::string> expected;
  } cases[] = {
      {"replies", false, {}, "post2/post:indexed#1", OldAndPosted()},
      {"door commands alone", true, {"--door", "--no-post"}, "close/archive:adding#1",
       Sent({}, {"AREA 002 a", "REQUEST NEWFILE.ZIP"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStart(c.doorSession);
    ASSERT_TRUE(RunHelper(c.killedAt, c.options).killed);
    fs::remove_all(repliesDir());
    writeFileBytes(repliesDir(), "a file where the replies folder was");
    EXPECT_EQ(SentAfterTheNextStart(dataDir()), c.expected);
  }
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

// Door commands beside a reply file of its first block alone, which no
// packing could save, are set aside with it.
TEST_F(CrashRecoveryTest, DoorCommandsThatCannotBePackedAreSetAsideWithTheirReplyFile) {
  const fs::path work = dataDir() / "ovmail";
  const std::string firstBlock(kBlockSize, ' ');
  writeFileBytes(work / "OVRIK.msg", firstBlock);
  writeFileBytes(work / "todoor.ext", "AREA 1 D\r\n");
  const LeftoverPacker packNothing = [](const std::string&, const std::string&) {
    return std::string();
  };
  const WorkDirRescue rescue =
      RescueLeftWorkDir(work.string(), repliesDir().string(), dataDir().string(), packNothing);
  EXPECT_TRUE(rescue.complete);
  std::vector<fs::path> setAside;
  for (const auto& entry : fs::directory_iterator(dataDir()))
    if (entry.path().filename().string().starts_with("ovmail-saved-"))
      setAside.push_back(entry.path());
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_NE(rescue.text.find(setAside[0].string()), std::string::npos) << rescue.text;
  EXPECT_EQ(readFileBytes(setAside[0] / "OVRIK.msg"), firstBlock);
  EXPECT_EQ(readFileBytes(setAside[0] / "todoor.ext"), "AREA 1 D\r\n");
}

}  // namespace
}  // namespace ov::test
