// A reply packet waiting in the replies folder, taken up when a packet of
// its board is opened (or opened alone): its door commands go on with its
// replies, every entry of the reply file's name is taken up, and one that
// cannot be read whole is read as far as it goes and never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packet/PacketOpen.h"
#include "packet/QwkeFiles.h"
#include "tests/packet/PacketFixture.h"
#include "tests/packet/WaitingReplyPackets.h"
#include "tests/support/ReplyWalker.h"

namespace ov {
namespace {

using test::Described;
using test::DescribedReplies;
using test::WaitingReply;
using test::WaitingShape;
using test::WriteWaitingReplyPacket;

class WaitingReplyPacket : public PacketLifeCycle {
 protected:
  std::string packed(const std::string& entry) {
    return Shell("unzip -p '" + repPath().string() + "' " + entry + " 2>/dev/null");
  }
  fs::path keptAs(std::size_t number) {
    return repPath().string() + ".damaged" + (number == 1 ? "" : "-" + std::to_string(number));
  }
};

// "Reply 1" to "Reply <count>" of the waiting packet, then the replies given.
std::vector<std::string> WaitingThen(int count, const std::vector<builder::Message>& after) {
  std::vector<builder::Message> replies;
  for (int n = 1; n <= count; ++n) replies.push_back(WaitingReply(n));
  replies.insert(replies.end(), after.begin(), after.end());
  return Described(replies);
}

TEST_F(WaitingReplyPacket, ADamagedOneIsTakenUpAsFarAsItCanBeReadAndKeptBeside) {
  struct Case {
    WaitingShape shape;
    bool openedAlone;
    const char* cause;
    int replies;
    bool doorCommands;
  } cases[] = {
      {WaitingShape::CutShort, false, "it is cut short; todoor.ext is not whole", 7, false},
      {WaitingShape::UnknownMethod, true, "ovrik.msg is compressed with an unknown method", 0,
       true},
      {WaitingShape::BadCentralDirectory, false, "its central directory is damaged", 7, true},
      {WaitingShape::StreamedBadCentralDirectory, false, "its central directory is damaged", 7,
       true},
      {WaitingShape::MisnamedInCentralDirectory, false, "its central directory is damaged", 7,
       true},
      {WaitingShape::CrcError, false, "ovrik.msg has a CRC or data error", 0, true},
      {WaitingShape::UnknownMethod, false, "ovrik.msg is compressed with an unknown method", 0,
       true},
      {WaitingShape::NotAZip, false, "it is not a zip archive", 0, false},
  };
  std::vector<std::string> keptBytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cause) + (c.openedAlone ? ", opened alone" : ""));
    WriteWaitingReplyPacket(repPath(), c.shape);
    keptBytes.push_back(test::readFileBytes(repPath()));
    test::messages().clear();
    test::messages().expect(MsgResult::Ok, "The reply packet " + repPath().string() +
                                               " could not be read whole: " + c.cause + ".");
    ASSERT_TRUE(c.openedAlone ? OpenReplyPacket(repPath().string())
                              : OpenPacket(writeSample().string()));
    ASSERT_EQ(test::messages().shown().size(), 1u);
    EXPECT_NE(test::messages().shown()[0].text.find("It is kept as " +
                                                     keptAs(keptBytes.size()).string() + ","),
              std::string::npos);
    EXPECT_EQ(packetState().Packet.ReplyCount, c.replies);
    EXPECT_EQ(fs::exists(repPath()), c.openedAlone) << "renamed aside when it waited";

    post("1", "SAM", false, 0, {"Written now"});
    ASSERT_TRUE(ClosePacket());
    EXPECT_EQ(DescribedReplies(packed("OVRIK.msg")),
              WaitingThen(c.replies, {Posted("SAM", {"Written now"})}));
    EXPECT_EQ(packed("todoor.ext"), c.doorCommands ? "AREA 1 D\r\n" : "");
    fs::remove(repPath());
  }
  // Each damaged packet kept under a name of its own, none replaced.
  for (std::size_t i = 0; i < keptBytes.size(); ++i)
    EXPECT_EQ(test::readFileBytes(keptAs(i + 1)), keptBytes[i]) << keptAs(i + 1);
}

TEST_F(WaitingReplyPacket, ItsDoorCommandsGoOnWithItsReplies) {
  struct Case {
    const char* what;
    int handleReplies;
    std::optional<MsgResult> answer;
    bool writtenElsewhere;  // by another reader: no line end after the last command, a Ctrl-Z
  } cases[] = {{"taken up by the setting", 1, std::nullopt, false},
               {"kept by the question's default answer", 0, MsgResult::No, false},
               {"written by another reader", 1, std::nullopt, true}};
  auto packet = SamplePacket();
  packet.extraFiles = {{"TODOOR.EXT", "AREA 9 D\r\n"}};  // the board's: never taken
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const builder::Message elsewhere = {.conference = 1, .subject = "Re: test",
                                        .lines = {"First call"}};
    if (c.writtenElsewhere) {
      builder::ReplyPacket reply;
      reply.replies = {elsewhere};
      reply.extraFiles = {{"TODOOR.EXT", "REQUEST FOO.ZIP\x1a"}};
      builder::writeRep(reply, repPath());
    } else {
      ASSERT_TRUE(OpenPacket(writeSample().string()));
      post("1", "SAM", false, 0, {"First call"});
      ASSERT_TRUE(AppendToDoorExt("REQUEST FOO.ZIP"));
      ASSERT_TRUE(ClosePacket());
    }
    packetState().Settings.HandleReplies = c.handleReplies;
    if (c.answer) test::messages().expect(*c.answer, "Old reply packet found.");
    ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
    // Seen by this session: the file is not requested a second time.
    std::vector<std::string> requests;
    LoadRequests(requests);
    EXPECT_EQ(requests, std::vector<std::string>{"FOO.ZIP"});

    post("1", "ANN", false, 0, {"Second call"});
    ASSERT_TRUE(AppendToDoorExt("AREA 1 D"));
    ASSERT_TRUE(ClosePacket());
    EXPECT_EQ(DescribedReplies(packed("OVRIK.msg")),
              Described({c.writtenElsewhere ? elsewhere : Posted("SAM", {"First call"}),
                         Posted("ANN", {"Second call"})}));
    EXPECT_EQ(packed("todoor.ext"), "REQUEST FOO.ZIP\r\nAREA 1 D\r\n");
    fs::remove(repPath());
  }
}

TEST_F(WaitingReplyPacket, EveryEntryOfTheReplyFilesNameIsTakenUpInArchiveOrder) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));  // the board folder a reply packet opens with
  ASSERT_TRUE(ClosePacket());
  for (bool openedAlone : {false, true}) {
    SCOPED_TRACE(openedAlone ? "opened alone" : "waiting");
    WriteWaitingReplyPacket(repPath(), WaitingShape::CaseTwins);
    ASSERT_TRUE(openedAlone ? OpenReplyPacket(repPath().string())
                            : OpenPacket(writeSample().string()));
    EXPECT_EQ(packetState().Packet.ReplyCount, 8);
    post("1", "SAM", false, 0, {"Written now"});
    ASSERT_TRUE(ClosePacket());
    EXPECT_TRUE(test::messages().shown().empty());
    EXPECT_EQ(DescribedReplies(packed("OVRIK.msg")),
              WaitingThen(7, {test::TwinReply(), Posted("SAM", {"Written now"})}));
    EXPECT_EQ(packed("todoor.ext"), "AREA 1 D\r\nREQUEST FOO.ZIP\r\n");
  }
}

// A reply file larger than the take-up copies at once: every reply comes
// back once, with its own header and text.
TEST_F(WaitingReplyPacket, ALargeReplyFileComesBackReplyByReply) {
  builder::ReplyPacket waiting;
  for (uint32_t n = 1; n <= 400; ++n)
    waiting.replies.push_back({.conference = static_cast<uint16_t>(1 + n % 2), .to = "SAM",
                               .from = "JOHN READER", .subject = "Long reply " + std::to_string(n),
                               .reference = n,
                               .lines = {"Text of reply " + std::to_string(n),
                                         std::string(150, static_cast<char>('a' + n % 26))}});
  ASSERT_GT(builder::replyPacketFiles(waiting)[0].bytes.size(), 2u * 65536);
  builder::writeRep(waiting, repPath());
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  EXPECT_EQ(packetState().Packet.ReplyCount, 400);
  post("1", "SAM", false, 0, {"Written now"});
  ASSERT_TRUE(ClosePacket());
  std::vector<builder::Message> expected = waiting.replies;
  expected.push_back(Posted("SAM", {"Written now"}));
  EXPECT_EQ(DescribedReplies(packed("OVRIK.msg")), Described(expected));
}

}  // namespace
}  // namespace ov
