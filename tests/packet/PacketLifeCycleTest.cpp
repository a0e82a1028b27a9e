/*
 * Drives the packet engine through the PacketLifeCycle fixture. A test writes a sample QWK packet
 * with the builder, opens it with OpenPacket and posts replies. ClosePacket then packs the reply
 * file into a .rep archive in the replies folder, which the test reads back with the system unzip.
 * The shared packetState() carries settings and open-packet state between these calls, so a test
 * changes a setting before an open or close and checks the state after. Message boxes are scripted
 * by queuing each expected text before the call that shows it; pending() at zero means every
 * queued box appeared.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "packet/ControlDat.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "packet/ReplyRescue.h"
#include "platform/Progress.h"
#include "tests/packet/PacketFixture.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// The open writes no list cache: a conference's cache is written when it is
// first shown.
TEST_F(PacketLifeCycle, OpenFillsTheStateAndCachesWaitUntilShown) {
  // MailConferences should hold three entries: the first begins "Personal" and the second is the
  // conference numbered "001".
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  const PacketState& state = packetState();
  EXPECT_TRUE(state.Packet.PacketOpen);
  EXPECT_TRUE(state.Packet.QwkeMode);
  EXPECT_EQ(state.Packet.BbsId, "OVRIK");
  EXPECT_EQ(state.Packet.PacketFileName, packetPath().string());
  ASSERT_EQ(state.Packet.MailConferences.size(), 3u);
  EXPECT_EQ(state.Packet.MailConferences[0].substr(0, 8), "Personal");
  EXPECT_EQ(state.Packet.MailConferences[1].substr(0, 3), "001");
  EXPECT_TRUE(fs::exists(fs::path(state.Settings.WorkDir) / "control.dat"));  // names lower-cased
  for (const auto& entry : fs::directory_iterator(state.Settings.WorkDir))
    EXPECT_NE(entry.path().extension(), ".lst") << entry.path();
  // EnsureListCache writes conference 001's cache on demand. Its two lines are the sample's two
  // messages in conference 1, each starting with the number padded to seven characters and a tab.
  ASSERT_TRUE(EnsureListCache("001"));
  const auto lines = test::readFileBytes(ListCachePath("001"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_EQ(lines.substr(0, 8), "10     \t");
  // Before any reply, the reply file is one 128-byte block: the header block every reply file
  // starts with.
  EXPECT_EQ(fs::file_size(ReplyFilePath()), 128u);
}

// The board folder's copies are written once the events waiting after the
// open have run, and by the close at the latest.
TEST_F(PacketLifeCycle, OpenKeepsTheBoardFilesInTheBoardFolder) {
  // The board folder is named after the BBS ID, under the data folder.
  const fs::path kept = test::dataDir() / "OVRIK" / "control.dat";
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  // processEvents runs the events the open left queued, among them the one writing the board
  // folder's copy.
  QCoreApplication::processEvents();
  EXPECT_EQ(test::readFileBytes(kept),
            test::readFileBytes(fs::path(packetState().Settings.WorkDir) / "control.dat"));
  ASSERT_TRUE(ClosePacket());

  // With the board folder removed and no events run, the close itself must write the copy.
  fs::remove_all(kept.parent_path());
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  ASSERT_TRUE(ClosePacket());
  EXPECT_TRUE(fs::exists(kept));
}

TEST_F(PacketLifeCycle, RepliesGoOutInTheReplyPacketAndComeBackFromIt) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  // post() fills the compose state and calls PostReply, which appends each reply to the reply
  // file.
  post("1", "SAM", false, 0, {"A public reply"});
  post("1", "ANN", true, 0, {"A private reply", "with two lines"});
  post("2", "bob@example.org", false, AreaFlag::Internet, {"To the Internet"});
  ASSERT_EQ(packetState().Packet.ReplyCount, 3);
  const std::string posted = test::readFileBytes(ReplyFilePath());
  ASSERT_TRUE(ClosePacket());
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  EXPECT_TRUE(workFolderEmpty());

  ASSERT_TRUE(fs::exists(repPath()));
  // Shell runs the system unzip, so the .rep is read independently of the engine's own zip
  // library.
  EXPECT_NE(Shell("unzip -l '" + repPath().string() + "'").find("OVRIK.msg"), std::string::npos);
  const std::string packed = Shell("unzip -p '" + repPath().string() + "' OVRIK.msg");
  EXPECT_EQ(packed, posted);  // the header block and the three replies, byte for byte
  // Offsets are in 128-byte blocks. Block 0 is the header block, and each reply here takes two
  // blocks. Block 1 starts the public reply with status ' ' and block 3 starts the private one
  // with '+'. The last reply starts two blocks from the end. Its To field at header offset 21
  // reads INTERNET rather than the address.
  EXPECT_EQ(packed[128], ' ');
  EXPECT_EQ(packed[128 * 3], '+');                                   // the private one
  EXPECT_EQ(packed.substr(packed.size() - 128 * 2 + 21, 8), "INTERNET");

  // OpenReplyPacket loads the .rep alone, and the replies list cache gets one line per reply.
  ASSERT_TRUE(OpenReplyPacket(repPath().string()));
  EXPECT_EQ(packetState().Packet.ReplyCount, 3);
  const auto replies = test::readFileBytes(ListCachePath("replies"));
  EXPECT_EQ(std::count(replies.begin(), replies.end(), '\n'), 3);
}

TEST_F(PacketLifeCycle, KilledRepliesAreLeftOutAndDoorCommandsStillPacked) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  post("1", "SAM", false, 0, {"Soon killed"});
  // Kill the reply in messages.dat as the delete command does.
  const int32_t block =
      ReadIndexEntry((fs::path(packetState().Settings.WorkDir) / kRepliesIndexName).string(), 1);
  QwkHeader header{};
  int32_t blocks = 0;
  ASSERT_EQ(ReadHeaderAt(packetState().Packet.MessagesFile, block, header, blocks), HeaderRead::Ok);
  header[kActiveOffset] = kKilledMessage;
  ASSERT_TRUE(WriteHeaderAt(packetState().Packet.MessagesFile, block, header));
  ASSERT_TRUE(AppendToDoorExt("AREA 1 D"));
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.msg").size(), 128u);
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' todoor.ext"), "AREA 1 D\r\n");
}

// HandleReplies decides what the open does with a .rep already present. With 0 it asks: Yes
// deletes the .rep and No takes its one reply up. With 1 it takes the reply up without asking, and
// with 2 it deletes the .rep.
TEST_F(PacketLifeCycle, OldReplyPacketIsHandledAsTheSettingSays) {
  builder::ReplyPacket old;
  old.replies = {{.conference = 1, .number = 1, .to = "SAM", .from = "JOHN READER",
                  .subject = "Old one", .lines = {"From last time"}}};
  struct Case {
    int setting;
    std::optional<MsgResult> answer;
    int replies;
    bool repKept;
  } cases[] = {{0, MsgResult::Yes, 0, false},
               {0, MsgResult::No, 1, true},
               {1, std::nullopt, 1, true},
               {2, std::nullopt, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    builder::writeRep(old, repPath());
    packetState().Settings.HandleReplies = c.setting;
    if (c.answer) test::messages().expect(*c.answer, "Old reply packet found.");
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    EXPECT_EQ(packetState().Packet.ReplyCount, c.replies);
    EXPECT_EQ(fs::exists(repPath()), c.repKept);
    if (c.answer) {
      EXPECT_EQ(test::messages().shown().back().defaultAnswer, MsgResult::No)
          << "Enter keeps the old replies";
    }
    ASSERT_TRUE(ClosePacket());
    // Replies that were taken up go out again in the new reply packet.
    if (c.replies) {
      // 384 bytes is three blocks: the header block plus the old reply's header and text block.
      EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.msg").size(), 384u);
    }
    // Removing the .rep lets each case start from a freshly written old packet.
    fs::remove(repPath());
  }
}

// Two failures follow in turn: a replies folder that does not exist, then zip libraries that
// cannot be loaded. After each, the close returns false, the packet stays open with its three
// replies and unchanged reply file, and no .rep is written. With the libraries back, the close
// packs the same bytes.
TEST_F(PacketLifeCycle, AFailedCompressionLosesNoReply) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  post("1", "SAM", false, 0, {"Keep me"});
  post("1", "ANN", false, 0, {"And me"});
  post("1", "BOB", false, 0, {"Me too"});
  const std::string posted = test::readFileBytes(ReplyFilePath());

  const std::string replies = packetState().Settings.RepliesDir;
  packetState().Settings.RepliesDir = (test::tempDir() / "missing-folder").string();
  test::messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
  EXPECT_FALSE(ClosePacket());
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_EQ(test::readFileBytes(ReplyFilePath()), posted);

  packetState().Settings.RepliesDir = replies;
  SetPacketZipLibraries("libmissing-zip.so", "libmissing-unzip.so");
  test::messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
  EXPECT_FALSE(ClosePacket());
  EXPECT_EQ(packetState().Packet.ReplyCount, 3);
  EXPECT_FALSE(fs::exists(repPath()));

  SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.msg"), posted);
}

// A close that cannot write the reply packet leaves the reply packets as
// they were: the board's own whose replies the open took up, and another
// board's.
TEST_F(PacketLifeCycle, AnOlderReplyPacketSurvivesAFailedClose) {
  // OTHER.rep belongs to another board and must never change. Each case writes this board's .rep
  // before the open. With setting 1 the open takes the old reply up and keeps the file; with
  // setting 2 the open deletes it. After the failed close the .rep must read as before the open,
  // or be absent when the open deleted it.
  builder::ReplyPacket old;
  old.replies = {{.conference = 1, .number = 1, .to = "SAM", .subject = "Old"}};
  builder::ReplyPacket otherBoard = old;
  otherBoard.bbsId = "OTHER";
  const fs::path other = fs::path(packetState().Settings.RepliesDir) / "OTHER.rep";
  builder::writeRep(otherBoard, other);
  const std::string otherBytes = test::readFileBytes(other);
  const struct {
    int setting;
    bool keptByTheOpen;
  } cases[] = {{1, true}, {2, false}};  // taken up; deleted as the user wants
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    builder::writeRep(old, repPath());
    const std::string before = test::readFileBytes(repPath());
    packetState().Settings.HandleReplies = c.setting;
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    post("1", "SAM", false, 0, {"New"});
    SetPacketZipLibraries("libmissing-zip.so", "libmissing-unzip.so");
    test::messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
    EXPECT_FALSE(ClosePacket());
    EXPECT_EQ(fs::exists(repPath()) ? test::readFileBytes(repPath()) : std::string(),
              c.keptByTheOpen ? before : std::string());
    EXPECT_EQ(test::readFileBytes(other), otherBytes);
    SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
    // The second close, with working libraries, leaves the packet closed for the next case.
    ASSERT_TRUE(ClosePacket());
  }
}

// Each case writes a packet that must be refused with one message containing the given text.
// Afterwards nothing is open, the conference list and work folder are empty, and neither escaping
// entry exists: not "../evil.dat" in the work folder's parent, nor "/tmp/abs-evil.ext".
TEST_F(PacketLifeCycle, HostilePacketsAreRefusedWithOneMessage) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> write;
    const char* message;
  } cases[] = {
      {"entry climbing out",
       [](const fs::path& p) {
         auto packet = SamplePacket();
         packet.extraFiles = {{"../evil.dat", "evil"}, {"/tmp/abs-evil.ext", "evil"}};
         // AsGiven keeps the entry names exactly as listed, so the relative and absolute paths
         // reach the archive.
         builder::writeQwk(packet, p, {.names = builder::NameCase::AsGiven});
       },
       "outside the work folder"},
      {"messages.dat missing",
       [](const fs::path& p) {
         auto packet = SamplePacket();
         packet.omittedFiles = {"MESSAGES.DAT"};
         builder::writeQwk(packet, p);
       },
       "appears to be corrupted"},
      {"messages.dat empty",
       [](const fs::path& p) {
         auto packet = SamplePacket();
         packet.extraFiles = {{"MESSAGES.DAT", ""}};
         builder::writeQwk(packet, p);
       },
       "appears to be corrupted"},
      {"corrupt zip",
       [](const fs::path& p) {
         builder::writeQwk(SamplePacket(), p);
         std::string bytes = test::readFileBytes(p);
         // Cutting the archive in half drops the central directory at its end, so the file cannot
         // be read as a zip.
         test::writeFileBytes(p, bytes.substr(0, bytes.size() / 2));
       },
       "does not contain any messages."},
      {"not a zip", [](const fs::path& p) { test::writeFileBytes(p, "Hello, I am text\r\n"); },
       "does not contain any messages."},
      {"empty BBS ID",
       [](const fs::path& p) {
         auto packet = SamplePacket();
         packet.board.bbsId = "";
         builder::writeQwk(packet, p);
       },
       "BBS ID"},
      {"BBS ID with a slash",
       [](const fs::path& p) {
         // The BBS ID names the board folder and the reply packet, so an empty ID and one holding
         // a path separator are both refused.
         auto packet = SamplePacket();
         packet.board.bbsId = "../OV";
         builder::writeQwk(packet, p);
       },
       "BBS ID"},
  };
  const fs::path outside = test::tempDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.write(packetPath());
    test::messages().expect(MsgResult::Ok, c.message);
    EXPECT_FALSE(OpenPacket(packetPath().string()));
    EXPECT_EQ(test::messages().pending(), 0u);
    EXPECT_FALSE(packetState().Packet.PacketOpen);
    EXPECT_TRUE(packetState().Packet.MailConferences.empty());
    EXPECT_TRUE(workFolderEmpty());
    EXPECT_FALSE(fs::exists(fs::path(packetState().Settings.WorkDir).parent_path() / "evil.dat"));
    EXPECT_FALSE(fs::exists("/tmp/abs-evil.ext"));
  }
}

// The packet's files come out of one extraction: an entry that is damaged
// is left out, and the open goes on while one kind of file (indexes, .id,
// .ext, .dat) came out whole; what is then missing is reported as such.
TEST_F(PacketLifeCycle, DamagedEntriesAreLeftOutAndTheOpenGoesOnWithTheRest) {
  // everyFile lists every entry the builder writes for the sample, so the last case damages all of
  // them.
  std::vector<std::string> everyFile;
  for (const auto& file : builder::packetFiles(SamplePacket())) everyFile.push_back(file.name);
  struct Case {
    const char* what;
    std::vector<std::string> damaged;
    const char* message;  // null: the packet opens
  } cases[] = {
      {"door.id", {"DOOR.ID"}, nullptr},
      {"toreader.ext", {"TOREADER.EXT"}, nullptr},
      {"messages.dat", {"MESSAGES.DAT"}, "appears to be corrupted"},
      {"every file", everyFile, "does not contain any messages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path qwk = writeSample();
    // DamageChecksum writes a wrong CRC into the entry's local and central headers, so that entry
    // fails its check on extraction.
    for (const std::string& entry : c.damaged) DamageChecksum(qwk, entry);
    if (c.message) test::messages().expect(MsgResult::Ok, c.message);
    EXPECT_EQ(OpenPacket(qwk.string()), c.message == nullptr);
    EXPECT_EQ(test::messages().pending(), 0u);
    if (!c.message) {
      // The damaged entry is absent under its lower-case name. Without toreader.ext the packet is
      // not in QWKE mode, while a damaged door.id leaves that mode on.
      EXPECT_FALSE(fs::exists(fs::path(packetState().Settings.WorkDir) / LowerCase(c.damaged[0])));
      EXPECT_EQ(packetState().Packet.MailConferences.size(), 3u);
      EXPECT_EQ(packetState().Packet.QwkeMode, c.damaged[0] != "TOREADER.EXT");
      EXPECT_TRUE(ClosePacket());
    }
  }
}

TEST_F(PacketLifeCycle, AReplyPacketOfDoorCommandsOnlyOpensWithANewReplyFile) {
  builder::ReplyPacket reply;
  reply.toDoorExt = {"AREA 1 D"};
  reply.omittedFiles = {"OVRIK.MSG"};
  ASSERT_TRUE(OpenPacket(writeSample().string()));  // leaves the board folder
  ASSERT_TRUE(ClosePacket());
  builder::writeRep(reply, repPath());
  ASSERT_TRUE(OpenReplyPacket(repPath().string()));
  EXPECT_EQ(packetState().Packet.ReplyCount, 0);
  EXPECT_EQ(test::readFileBytes(ReplyFilePath()), FirstReplyBlock("OVRIK"));
  post("1", "SAM", false, 0, {"Added to the door commands"});
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' todoor.ext"), "AREA 1 D\r\n");
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.msg").size(), 128u * 3);
}

// Without control.dat the ID would come from the file name. "ABCDEFGHIJ" is refused with the
// second message, and BbsId stays empty.
TEST_F(PacketLifeCycle, PacketWithoutControlDatTakesItsIdFromTheFileName) {
  auto packet = SamplePacket();
  packet.omittedFiles = {"CONTROL.DAT"};
  builder::writeQwk(packet, packetPath("ABCDEFGHIJ.QWK"));
  test::messages().expect(MsgResult::Ok, "not created with OvrikQWK");
  test::messages().expect(MsgResult::Ok, "No ID contained in ABCDEFGHIJ.QWK");
  EXPECT_FALSE(OpenPacket(packetPath("ABCDEFGHIJ.QWK").string()));
  EXPECT_EQ(packetState().Packet.BbsId, "");
}

// Files of other names in either folder ("other") are left as they were; a
// moved packet takes a number that neither folder holds.
TEST_F(PacketLifeCycle, PacketManagerActions) {
  // ManagerAction 0 leaves the packet in place, 2 renames it with a number in the packets folder,
  // and 3 moves it numbered into the manager folder. A name already ending in a number keeps it.
  // Numbers held by files in either folder are skipped: ABC.QWK beside ABC1.QWK becomes ABC2.QWK.
  const fs::path packets = packetState().Settings.PacketsDir;
  const fs::path manager = test::tempDir() / "manager";
  struct Case {
    int action;
    const char* name;
    const char* otherInPackets;
    const char* otherInManager;
    fs::path after;
  } cases[] = {{2, "ABC.QWK", "", "", packets / "ABC1.QWK"},
               {2, "ABC1.QWK", "", "", packets / "ABC1.QWK"},
               {0, "ABC.QWK", "", "", packets / "ABC.QWK"},
               {3, "ABC.QWK", "", "", manager / "ABC1.QWK"},
               {3, "ABC.QWK", "", "ABC1.QWK", manager / "ABC2.QWK"},
               {3, "ABC1.QWK", "", "", manager / "ABC1.QWK"},
               {3, "ABC.QWK", "ABC1.QWK", "", manager / "ABC2.QWK"},
               {3, "ABC2.QWK", "ABC1.QWK", "ABC1.QWK", manager / "ABC2.QWK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.action) + " " + c.name + " beside " + c.otherInPackets +
                 " / " + c.otherInManager);
    // Both folders are rebuilt for each case, so files left by an earlier case cannot take a
    // number.
    fs::remove_all(packets);
    fs::remove_all(manager);
    fs::create_directories(packets);
    fs::create_directories(manager);
    packetState().Settings.ManagerAction = c.action;
    packetState().Settings.ManagerDir = manager.string();
    if (*c.otherInPackets) test::writeFileBytes(packets / c.otherInPackets, "other");
    if (*c.otherInManager) test::writeFileBytes(manager / c.otherInManager, "other");
    builder::writeQwk(SamplePacket(), packetPath(c.name));
    const std::string packetBytes = test::readFileBytes(packetPath(c.name));
    ASSERT_TRUE(OpenPacket(packetPath(c.name).string()));
    ASSERT_TRUE(ClosePacket());
    EXPECT_TRUE(fs::exists(c.after) && test::readFileBytes(c.after) == packetBytes) << c.after;
    if (c.after != packetPath(c.name)) {
      EXPECT_FALSE(fs::exists(packetPath(c.name)));
    }
    if (*c.otherInPackets) {
      EXPECT_EQ(test::readFileBytes(packets / c.otherInPackets), "other");
    }
    if (*c.otherInManager) {
      EXPECT_EQ(test::readFileBytes(manager / c.otherInManager), "other");
    }
  }
  // A taken number moves on to the next one.
  fs::remove_all(packets);
  fs::create_directories(packets);
  // With ABC1.QWK taken, RenamePacketNumbered returns the ABC2.QWK path.
  test::writeFileBytes(packets / "ABC1.QWK", "x");
  builder::writeQwk(SamplePacket(), packetPath("ABC.QWK"));
  EXPECT_EQ(RenamePacketNumbered(packetPath("ABC.QWK").string()), packetPath("ABC2.QWK").string());
}

// After an open and one post, the reader is left as if it had ended abnormally, and
// PackLeftoverReplies packs the work folder's replies. The board's .rep is written with none
// present, with one holding the same replies, or with one the open took up; a taken-up .rep is
// first kept as ".before-rescue". Any other .rep stays and the replies go to rescued-1. Each
// result then opens as a reply packet.
TEST_F(PacketLifeCycle, LeftoverRepliesAreSavedWhereTheOpenFindsThem) {
  const std::string repliesDir = packetState().Settings.RepliesDir;
  const fs::path rescued = fs::path(repliesDir) / "rescued-1" / "OVRIK.rep";
  const fs::path kept = repPath().string() + ".before-rescue";
  // The board's reply packet before the start.
  enum class Older { None, Other, Same, TakenUp, TakenUpBeforeItsDoorCommands };
  const struct {
    const char* what;
    Older older;
    fs::path savedIn;
    int32_t replies;
  } cases[] = {
      {"no reply packet yet", Older::None, repPath(), 1},
      {"an older reply packet", Older::Other, rescued, 1},
      {"the same replies packed already", Older::Same, repPath(), 1},
      {"the reply packet the open took up", Older::TakenUp, repPath(), 2},
      // The take-up ended before the packet's door commands reached the work
      // folder: they go on from the packet.
      {"the reply packet the open took up, door commands not yet",
       Older::TakenUpBeforeItsDoorCommands, repPath(), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(repliesDir);
    fs::create_directories(repliesDir);
    const bool tookUp = c.older == Older::TakenUp || c.older == Older::TakenUpBeforeItsDoorCommands;
    builder::ReplyPacket takenUp;
    takenUp.replies = {{.conference = 1, .subject = "Taken up", .lines = {"Older"}}};
    if (c.older == Older::TakenUpBeforeItsDoorCommands) takenUp.toDoorExt = {"AREA 1 D"};
    if (tookUp) builder::writeRep(takenUp, repPath());
    const std::string takenUpPacket = tookUp ? test::readFileBytes(repPath()) : std::string();
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    if (c.older == Older::TakenUpBeforeItsDoorCommands) {
      ASSERT_TRUE(fs::remove(FindFileNoCase(packetState().Settings.WorkDir, "todoor.ext")));
    }
    QCoreApplication::processEvents();  // the reader's idle time after an open
    post("1", "SAM", false, 0, {"Written before a crash"});
    const std::string posted = test::readFileBytes(ReplyFilePath());
    if (c.older == Older::Same)
      builder::writeZip({{"OVRIK.msg", posted}}, repPath(), {.names = builder::NameCase::AsGiven});
    if (c.older == Older::Other) test::writeFileBytes(repPath(), "an older reply packet");
    const std::string before = fs::exists(repPath()) ? test::readFileBytes(repPath()) : "";
    // The reader ends abnormally: the work folder stays as it is.
    CloseMessages();
    packetState().Packet.ReplyFile.close();
    bool failed = true;
    // failed starts true so the test sees PackLeftoverReplies clear it.
    const std::string saved =
        PackLeftoverReplies(packetState().Settings.WorkDir, repliesDir, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(saved, c.savedIn.string());
    // The rescue takes OVRIK.msg out of the work folder.
    EXPECT_TRUE(FindFileNoCase(packetState().Settings.WorkDir, "OVRIK.msg").empty());
    if (c.older == Older::Other || c.older == Older::Same) {
      EXPECT_EQ(test::readFileBytes(repPath()), before);
    }
    // The packet whose replies were taken up is replaced; the old one stays beside it.
    EXPECT_EQ(fs::exists(kept) ? test::readFileBytes(kept) : "", takenUpPacket);
    EXPECT_EQ(Shell("unzip -p '" + saved + "' OVRIK.msg"), posted);
    EXPECT_EQ(Shell("unzip -p '" + saved + "' todoor.ext 2>/dev/null"),
              c.older == Older::TakenUpBeforeItsDoorCommands ? "AREA 1 D\r\n" : "");

    // What was saved opens as any reply packet.
    ClearWorkDir(packetState().Settings.WorkDir);
    ResetPacketState();
    ASSERT_TRUE(OpenPacket(saved));
    // With a taken-up packet there are two replies: the older one plus the new post.
    EXPECT_EQ(packetState().Packet.ReplyCount, c.replies);
    ASSERT_TRUE(ClosePacket());
  }
}

TEST_F(PacketLifeCycle, ForeignPacketsOpenOrAreRefusedCleanly) {
  // These come from another implementation; whatever they hold, the reader
  // opens them or says why not, and never crashes.
  const fs::path foreign = test::sharedDir() / "fixtures" / "foreign";
  if (!fs::is_directory(foreign))
    GTEST_SKIP() << "the fixtures folder " << foreign.string() << " is absent";
  // Eight OK answers are queued per packet, so a refusal may show any of several boxes. The test
  // checks only that at least one box appeared and that the work folder is empty.
  ScriptedMessageService permissive;
  setMessageService(&permissive);
  for (const char* name : {"ANSI_DEMO.QWK", "DEMO1.QWK", "MULTICNF.QWK"}) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 8; ++i) permissive.expect(MsgResult::Ok);
    const fs::path packet = foreign / name;
    ASSERT_TRUE(fs::exists(packet));
    const std::size_t before = permissive.shown().size();
    const bool opened = OpenPacket(packet.string());
    if (opened) {
      EXPECT_TRUE(packetState().Packet.PacketOpen);
      EXPECT_FALSE(packetState().Packet.MailConferences.empty());
      ASSERT_TRUE(ClosePacket());
    } else {
      EXPECT_GT(permissive.shown().size(), before);
      EXPECT_TRUE(workFolderEmpty());
    }
    permissive.clear();
  }
  // The fixture's message service is put back so later tests check their boxes again.
  setMessageService(&test::messages());
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// With InternalZip off, external archiver programs are run from ZipDir, here the test program's
// own folder. Pointing ZipDir at a folder without them makes the open fail with two messages and
// leaves the work folder empty.
TEST_F(PacketLifeCycle, ExternalArchiversOpenAndClose) {
  packetState().Settings.InternalZip = false;
  packetState().Settings.ZipDir = QCoreApplication::applicationDirPath().toStdString();
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  EXPECT_TRUE(fs::exists(fs::path(packetState().Settings.WorkDir) / "messages.dat"));
  post("1", "SAM", false, 0, {"Packed by pkzip"});
  const std::string posted = test::readFileBytes(ReplyFilePath());
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.msg"), posted);

  packetState().Settings.ZipDir = (test::tempDir() / "no-archivers").string();
  test::messages().expect(MsgResult::Ok, "Could not execute");
  test::messages().expect(MsgResult::Ok, "Could not open packet");
  EXPECT_FALSE(OpenPacket(writeSample().string()));
  EXPECT_TRUE(workFolderEmpty());
}

// Three attach lines follow: MODEM.TXT for messages 10 and 11, and "*.*". The "*.*" line is
// refused with a message naming it, so two attached files are recorded. With AutoDeleteAttached
// on, the extracted entry is also removed from the packet itself.
TEST_F(PacketLifeCycle, AttachedFilesAreExtractedWhenSoSet) {
  auto packet = SamplePacket();
  packet.attachments = {{"MODEM.TXT", "modem settings"}};
  packet.toReaderExt.push_back(builder::attachLine("MODEM.TXT", 1, 10));
  packet.toReaderExt.push_back(builder::attachLine("MODEM.TXT", 1, 11));
  packet.toReaderExt.push_back(builder::attachLine("*.*", 1, 11));
  packetState().Settings.AutoExtractAttached = true;
  WriteConfigFlag("Packet", "AutoDeleteAttached", true);
  test::messages().expect(MsgResult::Ok, "*.*");  // the refused name is named
  ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
  EXPECT_EQ(packetState().Packet.AttachedFileCount, 2);
  EXPECT_EQ(packetState().Packet.AttachedFiles[0].FileName, "MODEM.TXT");
  EXPECT_EQ(packetState().Packet.AttachedFiles[1].MessageNumber, 11);
  const fs::path extracted = fs::path(packetState().Settings.AttachedDir) / "MODEM.TXT";
  EXPECT_EQ(test::readFileBytes(extracted), "modem settings");
  // Auto-delete took the entry out of the packet, and only that one.
  const std::string listing = Shell("unzip -l '" + packetPath().string() + "'");
  EXPECT_EQ(listing.find("MODEM.TXT"), std::string::npos);
  EXPECT_NE(listing.find("MESSAGES.DAT"), std::string::npos);
  ASSERT_TRUE(ClosePacket());

  // Opened again, the other file of that name is kept, and the user told
  // once although two lines name it.
  packet.toReaderExt.pop_back();
  // The second open has no "*.*" line and auto-delete is off. MODEM.TXT already sits in the
  // attached folder, so it is kept, and a single message reports it.
  WriteConfigFlag("Packet", "AutoDeleteAttached", false);
  test::writeFileBytes(extracted, "older");
  test::messages().expect(MsgResult::Ok, "which were kept: MODEM.TXT.");
  ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
  EXPECT_EQ(test::messages().pending(), 0u);
  EXPECT_EQ(test::readFileBytes(extracted), "older");
}

TEST_F(PacketLifeCycle, AFailedAutomaticExtractionIsReportedAndTheOpenGoesOn) {
  auto packet = SamplePacket();
  packet.attachments = {{"MODEM.TXT", "modem settings"}};
  packet.toReaderExt.push_back(builder::attachLine("MODEM.TXT", 1, 10));
  packetState().Settings.AutoExtractAttached = true;
  // A file where the attached-files folder should be: nothing can go in.
  const fs::path blocked = test::tempDir() / "not-a-folder";
  // A file stands where the attached folder should be, so extraction cannot write. Both messages
  // appear, yet the open succeeds and the attachment is still counted.
  test::writeFileBytes(blocked, "file");
  packetState().Settings.AttachedDir = blocked.string();
  test::messages().expect(MsgResult::Ok, "Could not extract MODEM.TXT");
  test::messages().expect(MsgResult::Ok,
                          "Error occurred trying to auto extract attached files. OvrikZipper's "
                          "thread may have been busy. Please use Attached file manager.");
  ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
  EXPECT_EQ(test::messages().pending(), 0u);
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_EQ(packetState().Packet.AttachedFileCount, 1);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST_F(PacketLifeCycle, NewReplyPacketTakesUpTheOldRepliesOfItsBoard) {
  test::messages().expect(MsgResult::Ok, "not created with OvrikQWK");
  test::messages().expect(MsgResult::Ok, "Could not create new reply packet OVRIK.REP");
  // StartNewReplyPacket needs the board folder an earlier open leaves. Without it there are two
  // messages and the work folder stays empty.
  EXPECT_FALSE(StartNewReplyPacket("OVRIK"));  // no board folder yet
  EXPECT_TRUE(workFolderEmpty());

  ASSERT_TRUE(OpenPacket(writeSample().string()));
  post("1", "SAM", false, 0, {"First call"});
  ASSERT_TRUE(ClosePacket());
  packetState().Settings.HandleReplies = 1;
  ASSERT_TRUE(StartNewReplyPacket("OVRIK"));
  EXPECT_EQ(packetState().Packet.PacketFileName, "OVRIK.REP");
  EXPECT_EQ(packetState().Packet.ReplyCount, 1);
  post("1", "ANN", false, 0, {"Second thought"});
  ASSERT_TRUE(ClosePacket());
  // The old reply is taken up and a new one added: the header block plus two two-block replies is
  // five blocks, 640 bytes.
  EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' OVRIK.msg").size(), 128u * 5);
}

// An event waiting in the event loop: a key, a click, a queued command.
class WaitingEvent : public QObject {
 public:
  // The posted event is handled only when the event loop runs, and customEvent then counts it.
  void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
  int handled = 0;

 protected:
  void customEvent(QEvent*) override { ++handled; }
};

// The caption of each progress report, with what had been handled by then.
class CaptionRecorder : public ProgressView {
 public:
  explicit CaptionRecorder(const WaitingEvent& event) : event_(event) {}
  // Each caption is stored with the count of events handled at that moment, which shows whether
  // the loop ran before that step.
  void setCaption(const std::string& caption) override {
    captions.emplace_back(caption, event_.handled);
  }
  void setPrompt(const std::string&) override {}
  void setFilePercent(int) override {}
  void setTotalPercent(int) override {}
  void showProgress() override {}
  void hideProgress() override {}
  bool isShown() const override { return false; }
  std::vector<std::pair<std::string, int>> captions;

 private:
  const WaitingEvent& event_;
};

// Neither the open nor the close hands the event loop an event that waits
// when it starts, or that comes while the close closes the windows: each
// takes its next step first.
TEST_F(PacketLifeCycle, NoWaitingEventIsHandledBeforeTheNextStepOfAnOpenOrAClose) {
  WaitingEvent waiting;
  CaptionRecorder progress(waiting);
  setProgressView(&progress);
  // The event is queued before the open. A count of 0 on the first caption shows the open began
  // without running the loop.
  waiting.post();
  const bool opened = OpenPacket(writeSample().string());
  setProgressView(nullptr);
  ASSERT_TRUE(opened);
  ASSERT_FALSE(progress.captions.empty());
  EXPECT_EQ(progress.captions.front(), std::make_pair(std::string("Opening packet"), 0));
  QCoreApplication::processEvents();
  ASSERT_EQ(waiting.handled, 1);

  std::vector<int> handledAtRepaint;
  EngineHooks& hooks = engineHooks();
  const EngineHooks before = hooks;
  // closeChildWindows queues a second event during the close. The first repaint must still see a
  // count of 1, so the close repaints before the loop handles that event.
  hooks.closeChildWindows = [&waiting] {
    waiting.post();
    return true;
  };
  hooks.repaint = [&waiting, &handledAtRepaint] { handledAtRepaint.push_back(waiting.handled); };
  const bool closed = ClosePacket();
  // The hooks are restored before the assertions so a failure cannot leave them set for later
  // tests.
  hooks = before;
  ASSERT_TRUE(closed);
  ASSERT_FALSE(handledAtRepaint.empty());
  EXPECT_EQ(handledAtRepaint.front(), 1) << "the close's first step after the windows closed";
}

}  // namespace
}  // namespace ov
