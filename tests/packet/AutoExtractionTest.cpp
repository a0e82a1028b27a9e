// The open's automatic extraction of attached files: never under the name of
// a mail or reply packet where the reader looks for packets, never over a
// file that is there already (the user told once), never more than the
// folder has room for, and every attached file looked up in the one
// listing of the packet the open makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packet/FileNames.h"
#include "packet/PacketArchive.h"
#include "packet/PacketOpen.h"
#include "packet/ReaderUtils.h"
#include "packet/Settings.h"
#include "tests/packet/PacketFixture.h"
#include "tests/support/FileOpenCounter.h"
#include "tools/TextFiles.h"

namespace ov {
namespace {

class AutoExtraction : public PacketLifeCycle {
 protected:
  void SetUp() override {
    PacketLifeCycle::SetUp();
    packetState().Settings.AutoExtractAttached = true;
  }
  void TearDown() override {
    SetFreeSpaceProbe(nullptr);
    PacketLifeCycle::TearDown();
  }
  static fs::path attachedDir() { return packetState().Settings.AttachedDir; }
};

// As the settings are made at the first start: packets, replies and
// attached files in one folder. The board attaches files named like the
// user's reply packet (in another case too) and like a mail packet, and one
// whose name would make the archive select every entry.
TEST_F(AutoExtraction, AttachedFilesNamedLikePacketsNeverBecomeTheUsersReplies) {
  for (const bool repliesWaiting : {true, false}) {
    SCOPED_TRACE(repliesWaiting ? "a reply packet waits" : "no reply packet waits");
    const fs::path mail = test::tempDir() / (repliesWaiting ? "mail-waiting" : "mail");
    fs::create_directories(mail);
    PacketState& state = packetState();
    state.Settings.PacketsDir = state.Settings.RepliesDir = state.Settings.AttachedDir =
        mail.string();
    const fs::path rep = mail / "OVRIK.REP";
    if (repliesWaiting) {
      builder::ReplyPacket replies;
      replies.replies = {{.conference = 1, .to = "SAM", .from = "JOHN READER",
                          .subject = "Mine", .lines = {"my own words"}}};
      builder::writeRep(replies, rep);
    }
    const std::string waiting = repliesWaiting ? test::readFileBytes(rep) : std::string();

    auto packet = SamplePacket();
    for (const char* name : {"OVRIK.REP", "Ovrik.rep", "Other.Qwk", "<NOTES.TXT", "NOTES.TXT"})
      packet.toReaderExt.push_back(builder::attachLine(name, 1, 10));
    packet.attachments = {{"OVRIK.REP", "board text"},
                          {"Other.Qwk", "board text"},
                          {"<NOTES.TXT", "board text"},
                          {"NOTES.TXT", "notes"}};
    builder::writeQwk(packet, mail / "OVRIK.QWK", {.names = builder::NameCase::AsGiven});

    test::messages().expect(MsgResult::Ok, "File names refused in TOREADER.EXT: <NOTES.TXT");
    test::messages().expect(MsgResult::Ok, "would be taken for mail or reply packets: OVRIK.REP, "
                                           "Other.Qwk.");
    ASSERT_TRUE(OpenPacket((mail / "OVRIK.QWK").string()));
    EXPECT_EQ(test::messages().pending(), 0u);
    EXPECT_EQ(test::readFileBytes(mail / "NOTES.TXT"), "notes");
    std::vector<std::string> expected = {"NOTES.TXT", "OVRIK.QWK"};
    if (repliesWaiting) expected.push_back("OVRIK.REP");
    EXPECT_EQ(test::filesIn(mail), expected);
    EXPECT_EQ(state.Packet.ReplyCount, repliesWaiting ? 1 : 0) << "only the user's own replies";
    if (repliesWaiting) {
      EXPECT_EQ(test::readFileBytes(rep), waiting);
    }

    ASSERT_TRUE(ClosePacket());
    EXPECT_EQ(fs::exists(rep), repliesWaiting);
    if (repliesWaiting) {
      const std::string sent = Shell("unzip -p '" + rep.string() + "' OVRIK.msg");
      EXPECT_NE(sent.find("my own words"), std::string::npos);
      EXPECT_EQ(sent.find("board text"), std::string::npos);
    }
  }
}

// A file of an attached file's name is never replaced: one the open wrote
// before from the same entry is left without a word, another is kept and
// the user told once for all of them, however often the name is listed.
TEST_F(AutoExtraction, AnExistingFileIsKeptAndTheUserToldOnce) {
  auto packet = SamplePacket();
  for (const char* line : {"ATTACH KEEP.TXT 1 10", "ATTACH MINE.TXT 1 10", "ATTACH SAME.TXT 1 10",
                           "ATTACH same.txt 1 11", "FILE SAME.TXT", "FILE KEEP.TXT"})
    packet.toReaderExt.push_back(line);
  packet.attachments = {{"KEEP.TXT", "board's keep"},
                        {"MINE.TXT", "board's mine"},
                        {"SAME.TXT", "same"}};
  const fs::path path = writeSample(packet);
  test::writeFileBytes(attachedDir() / "KEEP.TXT", "user's keep");
  test::writeFileBytes(attachedDir() / "mine.txt", "user's mine");

  for (int open = 1; open <= 2; ++open) {
    SCOPED_TRACE("open " + std::to_string(open));
    test::messages().expect(MsgResult::Ok, "holds other files of these names, which were kept: "
                                           "KEEP.TXT, MINE.TXT.");
    ASSERT_TRUE(OpenPacket(path.string()));
    EXPECT_EQ(test::messages().pending(), 0u);
    EXPECT_EQ(test::messages().shown().size(), static_cast<std::size_t>(open)) << "one box";
    EXPECT_EQ(test::readFileBytes(attachedDir() / "KEEP.TXT"), "user's keep");
    EXPECT_EQ(test::readFileBytes(attachedDir() / "mine.txt"), "user's mine");
    EXPECT_EQ(test::readFileBytes(attachedDir() / "SAME.TXT"), "same");
    EXPECT_EQ(test::filesIn(attachedDir()),
              (std::vector<std::string>{"KEEP.TXT", "SAME.TXT", "mine.txt"}));
    ASSERT_TRUE(ClosePacket());
  }
}

// The sizes the packet declares for its attached files are held to the
// free space of the attached-files folder before any is written: when they
// do not all fit, none is extracted, the user is told once, and the packet
// opens with its attached files, for the explorer to take out elsewhere.
TEST_F(AutoExtraction, AttachedFilesThatDoNotFitInTheFreeSpaceStayInThePacket) {
  auto packet = SamplePacket();
  packet.toReaderExt = {builder::attachLine("BIG.ZIP", 1, 10), "FILE NEWS.TXT"};
  packet.attachments = {{"BIG.ZIP", std::string(3000, 'b')}, {"NEWS.TXT", std::string(2000, 'n')}};
  const fs::path path = writeSample(packet);
  const std::string packetBytes = test::readFileBytes(path);
  const std::string folder = attachedDir().string();

  // The folder's files after each open; the last open finds both there
  // and has nothing to extract, however little room is left.
  struct Case {
    uint64_t free;
    std::vector<std::string> inFolder;
  } cases[] = {{4000, {}},
               {uint64_t{1} << 30, {"BIG.ZIP", "NEWS.TXT"}},
               {4000, {"BIG.ZIP", "NEWS.TXT"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.free) + " bytes free");
    SetFreeSpaceProbe([&](const std::string& probed) -> std::optional<uint64_t> {
      return probed == folder ? std::optional<uint64_t>(c.free) : std::nullopt;
    });
    const bool noRoom = c.inFolder.empty();
    if (noRoom)
      test::messages().expect(MsgResult::Ok, "The attached files of packet " + path.string() +
                                                 " were not extracted into " + folder);
    ASSERT_TRUE(OpenPacket(path.string()));
    EXPECT_EQ(test::messages().pending(), 0u);
    ASSERT_EQ(test::messages().shown().size(), noRoom ? 1u : 0u) << "one box";
    if (noRoom) {
      EXPECT_EQ(test::messages().shown()[0].kind, MsgKind::Warning);
    }
    EXPECT_EQ(test::filesIn(attachedDir()), c.inFolder);
    EXPECT_EQ(packetState().Packet.AttachedFileCount, 1);
    EXPECT_EQ(packetState().Packet.Downloads.Count, 1);
    ASSERT_TRUE(ClosePacket());
    EXPECT_EQ(test::readFileBytes(path), packetBytes);
    test::messages().clear();
  }
}

// Each attached file is looked up in the open's one listing, and all of
// them come out in one reading of the packet, however many entries it
// holds: the packet is read once to list it, once for each kind of the
// packet's own files and once for the attached files.
TEST_F(AutoExtraction, AttachedFilesComeFromTheOneListingOfThePacket) {
  constexpr int kEntries = 20000;
  constexpr int kAttached = 30;
  const auto name = [](int entry) {
    return std::to_string(100000 + entry).insert(0, 1, 'F') + ".TXT";
  };
  auto packet = SamplePacket();
  for (int entry = 0; entry < kEntries; ++entry)
    packet.attachments.push_back({name(entry), std::to_string(entry)});
  for (int i = 0; i < kAttached; ++i) {
    const int entry = i * (kEntries / kAttached);
    packet.toReaderExt.push_back(builder::attachLine(name(entry), 1, 10));
    packet.toReaderExt.push_back("FILE " + name(entry + 1));
  }
  const fs::path path = writeSample(packet);
  test::FileOpenCounter reads(path);
  ASSERT_TRUE(reads.watching());

  ASSERT_TRUE(OpenPacket(path.string()));
  EXPECT_LE(reads.opens(), 6);
  EXPECT_EQ(test::filesIn(attachedDir()).size(), 2u * kAttached);
  EXPECT_EQ(test::readFileBytes(attachedDir() / "F100001.TXT"), "1");
}

}  // namespace
}  // namespace ov
