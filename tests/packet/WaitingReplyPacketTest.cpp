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
#include "packet/ReplyFile.h"
#include "packet/ReplyPacketTakeUp.h"
#include "packet/ReplyRescue.h"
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

// The offset of each reply's header in a reply file, walked by the Blocks
// fields the builder wrote.
std::vector<std::size_t> HeaderOffsets(const std::string& replyFile) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = kBlockSize; at + kBlockSize <= replyFile.size();) {
    offsets.push_back(at);
    QwkHeader header{};
    std::copy_n(replyFile.begin() + static_cast<std::ptrdiff_t>(at), kBlockSize, header.begin());
    at += static_cast<std::size_t>(std::max(HeaderBlockCount(header), 1)) * kBlockSize;
  }
  return offsets;
}

void SetBlocksField(std::string& replyFile, std::size_t header, const std::string& field) {
  std::string padded = field;
  padded.resize(QwkField::Blocks.width, ' ');
  replyFile.replace(header + QwkField::Blocks.offset, QwkField::Blocks.width, padded);
}

std::size_t Occurrences(const std::string& bytes, const std::string& text) {
  std::size_t count = 0;
  for (auto at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++count;
  return count;
}

TEST_F(WaitingReplyPacket, TwinEntriesGiveEachReplyOnceAndTheUserIsTold) {
  builder::ReplyPacket reply = test::WaitingReplies();
  // Posted twice by the user into one reply file: it stays two.
  reply.replies.insert(reply.replies.begin() + 2, reply.replies[1]);
  const std::string msg = builder::replyPacketFiles(reply)[0].bytes;
  const std::string toDoor = "AREA 1 D\r\n";
  const std::string cutTwin = msg.substr(0, 2 * kBlockSize);  // the BBS ID and reply 1's header
  const std::string twins = "entry 1 and entry 2 named ovrik.msg hold the same 8 replies: each "
                            "was taken up once";
  const std::string cutCopy = "\"Reply 1\" to SAM is cut short, and whole in another entry "
                              "named ovrik.msg: only the whole copy was taken up";
  const struct {
    const char* what;
    std::vector<test::RawEntry> entries;
    int directoryTwice;
    std::string told;
  } cases[] = {
      {"the same entry appended twice",
       {{"OVRIK.MSG", msg}, {"TODOOR.EXT", toDoor}, {"OVRIK.MSG", msg}}, -1, twins},
      {"case twins", {{"OVRIK.MSG", msg}, {"ovrik.msg", msg}, {"TODOOR.EXT", toDoor}}, -1, twins},
      {"a copy in a folder",
       {{"OVRIK.MSG", msg}, {"TODOOR.EXT", toDoor}, {"old/OVRIK.MSG", msg}}, -1, twins},
      {"a directory naming one entry twice", {{"OVRIK.MSG", msg}, {"TODOOR.EXT", toDoor}}, 0,
       twins},
      {"a twin cut after reply 1's header",
       {{"OVRIK.MSG", msg}, {"ovrik.msg", cutTwin}, {"TODOOR.EXT", toDoor}}, -1, cutCopy},
      {"the cut twin first",
       {{"ovrik.msg", cutTwin}, {"OVRIK.MSG", msg}, {"TODOOR.EXT", toDoor}}, -1, cutCopy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFileBytes(repPath(), test::RawStoredZip(c.entries, c.directoryTwice));
    test::messages().clear();
    test::messages().expect(MsgResult::Ok, "The reply packet " + repPath().string() +
                                               " was taken up with changes: " + c.told + ".");
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    EXPECT_EQ(test::messages().pending(), 0u);
    EXPECT_EQ(packetState().Packet.ReplyCount, 8);
    post("1", "SAM", false, 0, {"Written now"});
    ASSERT_TRUE(ClosePacket());
    const std::string sent = packed("OVRIK.msg");
    // The user's replies byte for byte as they were, then the new one.
    EXPECT_EQ(sent.substr(0, msg.size()), msg);
    std::vector<builder::Message> expected = reply.replies;
    expected.push_back(Posted("SAM", {"Written now"}));
    EXPECT_EQ(DescribedReplies(sent), Described(expected));
    EXPECT_EQ(packed("todoor.ext"), toDoor);
    fs::remove(repPath());
  }
}

// A reply whose Blocks field counts more than it has is taken up with what
// it has: a reply posted after it is never sent inside it.
TEST_F(WaitingReplyPacket, AReplyCountingMoreBlocksThanItHasNeverCarriesALaterPost) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));  // the board folder a reply packet opens with
  ASSERT_TRUE(ClosePacket());
  const std::string whole = builder::replyPacketFiles(test::WaitingReplies())[0].bytes;
  const std::size_t last = HeaderOffsets(whole).back();
  // The post below takes two blocks: counts that reach its end.
  const struct {
    const char* what;
    std::size_t keep;  // bytes of the reply file kept
    const char* field;
  } cases[] = {{"cut right after its header", last + kBlockSize, "3"},
               {"whole, its count too large", whole.size(), "4"}};
  for (bool openedAlone : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (openedAlone ? ", opened alone" : ", waiting"));
      std::string msg = whole.substr(0, c.keep);
      SetBlocksField(msg, last, c.field);
      builder::writeZip({{"OVRIK.MSG", msg}}, repPath());
      test::messages().expect(MsgResult::Ok,
                              "\"Reply 7\" to SAM is cut short (its header counts more blocks "
                              "than there are): taken up as far as it goes.");
      ASSERT_TRUE(openedAlone ? OpenReplyPacket(repPath().string())
                              : OpenPacket(writeSample().string()));
      EXPECT_EQ(test::messages().pending(), 0u);
      EXPECT_EQ(packetState().Packet.ReplyCount, 7);
      post("1", "ANN", false, 0, {"Written now"});
      ASSERT_TRUE(ClosePacket());
      const std::string sent = packed("OVRIK.msg");
      std::vector<builder::Message> expected = test::WaitingReplies().replies;
      if (c.keep < whole.size()) expected.back().lines.clear();  // its text was cut away
      expected.push_back(Posted("ANN", {"Written now"}));
      EXPECT_EQ(DescribedReplies(sent), Described(expected));
      EXPECT_EQ(Occurrences(sent, "Written now"), 1u);
      EXPECT_EQ(sent.substr(0, last), whole.substr(0, last));
      fs::remove(repPath());
    }
  }
}

// A damaged reply packet opened alone is read as far as it goes, as a
// waiting one is: its replies are not refused with the packet.
TEST_F(WaitingReplyPacket, ADamagedOneOpenedAloneIsReadAsFarAsItGoes) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  ASSERT_TRUE(ClosePacket());
  WriteWaitingReplyPacket(repPath(), WaitingShape::BadCentralDirectory);
  const std::string bytes = test::readFileBytes(repPath());
  test::messages().expect(MsgResult::Ok, "The reply packet " + repPath().string() +
                                             " could not be read whole: its central directory "
                                             "is damaged.");
  ASSERT_TRUE(OpenReplyPacket(repPath().string()));
  EXPECT_EQ(packetState().Packet.ReplyCount, 7);
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(DescribedReplies(packed("OVRIK.msg")), WaitingThen(7, {}));
  EXPECT_EQ(packed("todoor.ext"), "AREA 1 D\r\n");
  EXPECT_EQ(test::readFileBytes(keptAs(1)), bytes);
}

// Local headers whose sizes follow their data, and data descriptors that
// fit none of them, between a reply packet's last entry and its central
// directory: each header must not be matched against every descriptor.
TEST_F(WaitingReplyPacket, CraftedHeadersBeforeTheDirectoryAreReadInOnePass) {
  constexpr int kCrafted = 100000;
  builder::writeZip(builder::replyPacketFiles(test::WaitingReplies()), repPath(),
                    {.compressionLevel = 0});
  test::writeFileBytes(repPath(), builder::withCraftedLocalHeaders(
                                     test::readFileBytes(repPath()), kCrafted));
  ASSERT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.MSG | wc -c"),
            std::to_string(builder::replyPacketFiles(test::WaitingReplies())[0].bytes.size()) +
                "\n");

  ASSERT_TRUE(OpenPacket(writeSample().string()));
  EXPECT_EQ(packetState().Packet.ReplyCount, 7);
  ASSERT_TRUE(ClosePacket());
  EXPECT_TRUE(test::messages().shown().empty());
  EXPECT_EQ(DescribedReplies(packed("OVRIK.msg")), WaitingThen(7, {}));
  EXPECT_EQ(packed("todoor.ext"), "AREA 1 D\r\n");
}

// Cut short after more entries than a rebuilt archive can name, the reply
// file among the last: the user is told why nothing was taken up.
TEST_F(WaitingReplyPacket, ASalvageStoppedAtItsEntryBoundSaysSo) {
  std::vector<test::RawEntry> entries;
  for (int i = 0; i <= 0xFFFF; ++i) entries.push_back({"f" + std::to_string(i), ""});
  entries.push_back({"OVRIK.MSG", builder::replyPacketFiles(test::WaitingReplies())[0].bytes});
  std::string zip = test::RawStoredZip(entries);
  zip.resize(zip.find("PK\x01\x02"));
  test::writeFileBytes(repPath(), zip);
  test::messages().expect(MsgResult::Ok,
                          "The reply packet " + repPath().string() +
                              " could not be read whole: it is cut short; it has more than "
                              "65535 entries, and those after them could not be read.\r\n\r\n"
                              "Nothing could be taken up from it.");
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  EXPECT_EQ(test::messages().pending(), 0u);
  EXPECT_EQ(packetState().Packet.ReplyCount, 0);
  ASSERT_TRUE(ClosePacket());
}

// A take-up cut short by the end of the reader leaves its scratch folder in
// the work folder; the next start takes it away with the rest.
TEST_F(WaitingReplyPacket, TheNextStartRemovesWhatAKilledTakeUpLeft) {
  const fs::path work = packetState().Settings.WorkDir;
  test::writeFileBytes(work / kTakeUpScratchFolder / "directory" / "ovrik.msg", "part");
  const std::string replies = FirstReplyBlock("OVRIK") + std::string(kBlockSize, 'R');
  test::writeFileBytes(work / "ovrik.msg", replies);
  bool failed = true;
  EXPECT_EQ(PackLeftoverReplies(work.string(), packetState().Settings.RepliesDir, &failed),
            repPath().string());
  EXPECT_FALSE(failed);
  EXPECT_FALSE(fs::exists(work / kTakeUpScratchFolder));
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
