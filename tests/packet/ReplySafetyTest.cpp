// Replies are never lost and a packet is never trusted: the reply packet is
// replaced whole or not at all, replies with broken headers are kept, the
// reader's own work files never come from a packet, and a packet is held
// to the sizes it declares and to the free space of the work folder.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketOpen.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "platform/xcdzip/XcdZipApi.h"
#include "tests/packet/PacketFixture.h"
#include "tests/support/ReplyWalker.h"

namespace ov {
namespace {

using test::Described;
using test::DescribedReplies;

class ReplySafety : public PacketLifeCycle {
 protected:
  std::string packedReplies() { return Shell("unzip -p '" + repPath().string() + "' OVRIK.msg"); }
};

TEST_F(ReplySafety, AReplyPacketThatCannotBeReplacedKeepsTheRepliesAndSaysWhy) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  post("1", "SAM", false, 0, {"Keep me"});
  const std::string posted = test::readFileBytes(ReplyFilePath());
  fs::create_directories(repPath() / "in the way");  // the rename over it fails
  test::messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
  EXPECT_FALSE(ClosePacket());
  ASSERT_EQ(test::messages().shown().size(), 1u);
  EXPECT_NE(test::messages().shown()[0].text.find(repPath().string() + ": Is a directory"),
            std::string::npos);
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_EQ(test::readFileBytes(ReplyFilePath()), posted);

  fs::remove_all(repPath());
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(packedReplies(), posted);
}

using XcdEntry = int32_t (*)(int32_t, int32_t, char**, XcdCallback, void*);
using XcdFakeImpl = int32_t (*)(int32_t, int32_t, int32_t, char**, XcdCallback, void*);

XcdEntry realZip = nullptr;

// The zip library, but todoor.ext is left out of what it adds; it answers
// as the library does, that every file was added.
int32_t ZipLeavingOutDoorCommands(int32_t, int32_t function, int32_t argc, char** argv,
                                  XcdCallback callback, void* user) {
  std::vector<char*> args;
  for (int32_t i = 0; i < argc; ++i)
    if (i == 0 || !std::string_view(argv[i]).ends_with("todoor.ext")) args.push_back(argv[i]);
  return realZip(function, static_cast<int32_t>(args.size()), args.data(), callback, user);
}

// The libraries beside the test: the zip library and the stand-in that a
// test scripts, which hands its calls to ZipLeavingOutDoorCommands.
class ZipLeavingOutAFile {
 public:
  ZipLeavingOutAFile() {
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    real_ = dlopen((folder + XCD_ZIP_LIBRARY_FILE).c_str(), RTLD_NOW);
    fake_ = dlopen((folder + "libxcdfake.so").c_str(), RTLD_NOW);
    if (real_ == nullptr || fake_ == nullptr) return;
    realZip = reinterpret_cast<XcdEntry>(dlsym(real_, XCD_ZIP_ENTRY_NAME));
    install_ = reinterpret_cast<void (*)(XcdFakeImpl)>(dlsym(fake_, "xcdfake_install"));
    if (realZip != nullptr && install_ != nullptr) install_(ZipLeavingOutDoorCommands);
  }
  ~ZipLeavingOutAFile() {
    if (install_ != nullptr) install_(nullptr);
    if (fake_ != nullptr) dlclose(fake_);
    if (real_ != nullptr) dlclose(real_);
    realZip = nullptr;
  }
  bool loaded() const { return realZip != nullptr && install_ != nullptr; }

 private:
  void* real_ = nullptr;
  void* fake_ = nullptr;
  void (*install_)(XcdFakeImpl) = nullptr;
};

// An archiver that says it packed every file but leaves one out is caught
// by the check of what the packet holds: it is not put in place, and the
// replies and door commands stay until a close writes them whole.
TEST_F(ReplySafety, AReplyPacketWithoutEveryFileIsNeverPutInPlace) {
  ZipLeavingOutAFile library;
  ASSERT_TRUE(library.loaded()) << dlerror();
  const fs::path archiver = test::tempDir() / "archiver";
  test::writeFileBytes(archiver / "pkzip",
                       "#!/bin/sh\ncase \"$2\" in *todoor.ext) exit 0;; esac\n"
                       "exec zip -qj \"$1\" \"$2\"\n");
  fs::permissions(archiver / "pkzip", fs::perms::owner_all);
  PacketState& state = packetState();
  const struct {
    const char* what;
    std::function<void()> leaveOut;
  } cases[] = {
      {"the zip library", [] { SetPacketZipLibraries("libxcdfake.so", "libxcdunz32.so"); }},
      {"pkzip",
       [&] {
         state.Settings.InternalZip = false;
         state.Settings.ZipDir = archiver.string();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    post("1", "SAM", false, 0, {"Keep me"});
    ASSERT_TRUE(AppendToDoorExt("AREA 1 D"));
    const std::string posted = test::readFileBytes(ReplyFilePath());
    c.leaveOut();
    test::messages().expect(MsgResult::Ok, "Could not create final Reply Packet");
    EXPECT_FALSE(ClosePacket());
    EXPECT_TRUE(state.Packet.PacketOpen);
    EXPECT_FALSE(fs::exists(repPath()));
    EXPECT_EQ(test::readFileBytes(ReplyFilePath()), posted);

    SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
    state.Settings.InternalZip = true;
    ASSERT_TRUE(ClosePacket());
    EXPECT_EQ(packedReplies(), posted);
    EXPECT_EQ(Shell("unzip -p '" + repPath().string() + "' todoor.ext"), "AREA 1 D\r\n");
    fs::remove(repPath());
  }
}

TEST_F(ReplySafety, RepliesWithBrokenBlockCountsAreKeptAndWrittenWithTheirOwnCounts) {
  const std::string longLine(200, 'x');  // two text blocks with its line end
  for (const char* field : {"0", "", "x1", "1", "99"}) {
    SCOPED_TRACE(std::string("Blocks field \"") + field + "\"");
    builder::ReplyPacket old;
    old.replies = {{.conference = 1, .subject = "First", .lines = {longLine}},
                   {.conference = 1, .subject = "Broken", .lines = {longLine}, .blocksField = field},
                   {.conference = 1, .subject = "Last", .lines = {"short"}}};
    builder::writeRep(old, repPath());
    // A count past the end of the file is named: the reply may be cut short.
    if (std::string(field) == "99")
      test::messages().expect(MsgResult::Ok,
                              "\"Broken\" to ALL is cut short (its header counts more blocks");
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    EXPECT_EQ(packetState().Packet.ReplyCount, 3);
    post("1", "SAM", false, 0, {"New"});
    ASSERT_TRUE(ClosePacket());
    std::vector<builder::Message> expected = old.replies;
    expected.push_back(Posted("SAM", {"New"}));
    EXPECT_EQ(DescribedReplies(packedReplies()), Described(expected));
  }
}

TEST_F(ReplySafety, ACloseThatCannotReadEveryReplyAsksBeforeLeavingItOut) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  post("1", "SAM", false, 0, {"First"});
  post("1", "ANN", false, 0, {"Second"});
  const std::string index = FindFileNoCase(packetState().Settings.WorkDir, kRepliesIndexName);
  // The first reply's Blocks field is damaged, and a third record names a
  // block past the end of messages.dat.
  const int32_t first = ReadIndexEntry(index, 1);
  QwkHeader header{};
  int32_t blocks = 0;
  ASSERT_EQ(ReadHeaderAt(packetState().Packet.MessagesFile, first, header, blocks), HeaderRead::Ok);
  PutField(header, QwkField::Blocks, "0");
  ASSERT_TRUE(WriteHeaderAt(packetState().Packet.MessagesFile, first, header));
  ASSERT_TRUE(AppendIndexEntry(index, 999999, 1));

  test::messages().expect(MsgResult::No, "1 of your replies could not be read");
  EXPECT_FALSE(ClosePacket());
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  EXPECT_FALSE(fs::exists(repPath()));

  test::messages().expect(MsgResult::Yes, "Write the reply packet without them?");
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(DescribedReplies(packedReplies()),
            Described({Posted("SAM", {"First"}), Posted("ANN", {"Second"})}));
}

// The last text line of each reply of a reply file, walked by the Blocks
// fields.
std::vector<std::string> LastLinesOfReplies(const std::string& replyFile) {
  const test::WalkedReplyFile walked = test::WalkReplyFile(replyFile);
  std::vector<std::string> lines;
  for (const test::WalkedReply& reply : walked.replies)
    lines.push_back(reply.lines.empty() ? std::string() : reply.lines.back());
  if (!walked.problem.empty()) lines.push_back("<" + walked.problem + ">");
  return lines;
}

// The reply file is what the user wrote: a reply that stands there but in
// no record of replies.NDX still goes out, and an edited reply goes out in
// its last form only.
TEST_F(ReplySafety, TheCloseSendsEveryReplyOfTheReplyFileOnceInItsLastForm) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  for (const char* text : {"First", "Second", "Third"}) post("1", "SAM", false, 0, {text});
  PacketState& state = packetState();
  state.Compose.EditExisting = true;
  state.Compose.EditedReply = 1;
  test::messages().expect(MsgResult::Ok, kReplyUpdated);
  post("1", "SAM", false, 0, {"First, changed"});
  state.Compose.EditExisting = false;
  // The record of the third reply is lost.
  const std::string index = FindFileNoCase(state.Settings.WorkDir, kRepliesIndexName);
  fs::resize_file(index, 2 * kIndexRecordSize);

  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(test::messages().pending(), 0u);
  EXPECT_EQ(LastLinesOfReplies(packedReplies()),
            (std::vector<std::string>{"First, changed", "Second", "Third"}));
}

// Two replies alike to the byte (posted twice in one minute): the edit of
// the second is the second's, whichever copy the reply file holds first.
TEST_F(ReplySafety, AnEditOfOneOfTwoEqualRepliesReplacesThatOne) {
  PacketState& state = packetState();
  std::tm minute{};
  minute.tm_year = 126;
  minute.tm_mon = 11;
  minute.tm_mday = 13;
  minute.tm_hour = 14;
  minute.tm_min = 30;
  const auto postAt = [&](const std::string& text) {
    state.Compose.ReplyConf = "1";
    state.Compose.ReplyTo = "SAM";
    state.Compose.ReplySubject = "Twice";
    state.Compose.OrigRecipient = "NEWMSG";
    QwkHeader header{};
    BuildReplyHeader(header, minute);
    SetReplyReference(header);
    return PostReply({text}, {}, false, header);
  };
  for (int edited : {1, 2}) {
    SCOPED_TRACE("reply " + std::to_string(edited) + " edited");
    ASSERT_TRUE(OpenPacket(writeSample().string()));
    ASSERT_TRUE(postAt("Same text"));
    ASSERT_TRUE(postAt("Same text"));
    state.Compose.EditExisting = true;
    state.Compose.EditedReply = edited;
    test::messages().expect(MsgResult::Ok, kReplyUpdated);
    ASSERT_TRUE(postAt("Changed"));
    state.Compose.EditExisting = false;
    // In the reply file the edited reply's own copy is the one marked killed.
    const std::string written = test::readFileBytes(ReplyFilePath());
    std::vector<bool> killed;
    for (std::size_t at = kBlockSize; at + kBlockSize <= written.size(); at += 2 * kBlockSize)
      killed.push_back(static_cast<uint8_t>(written[at + kActiveOffset]) == kKilledMessage);
    EXPECT_EQ(killed, (std::vector<bool>{edited == 1, edited == 2, false}));
    ASSERT_TRUE(ClosePacket());
    std::vector<std::string> expected = {"Same text", "Same text"};
    expected[static_cast<std::size_t>(edited - 1)] = "Changed";
    EXPECT_EQ(LastLinesOfReplies(packedReplies()), expected);
    fs::remove(repPath());
  }
}

// Taken up with its cut last block filled up, the last reply of a reply
// file that ends inside a block is the same reply in both copies.
TEST_F(ReplySafety, AReplyFileEndingInsideABlockSendsItsLastReplyOnce) {
  builder::ReplyPacket old;
  old.replies = {{.conference = 1, .subject = "First", .lines = {"One"}},
                 {.conference = 1, .subject = "Cut short", .lines = {"Two"}}};
  std::vector<builder::PacketFile> files = builder::replyPacketFiles(old);
  files.front().bytes.resize(files.front().bytes.size() - 100);
  builder::writeZip(files, repPath());
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  ASSERT_EQ(packetState().Packet.ReplyCount, 2);
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(DescribedReplies(packedReplies()), Described(old.replies));
}

TEST_F(ReplySafety, AMessagesDatTooLargeForTheIndexesIsRefusedAndNeverPostedInto) {
  // Declared by the archive: refused before anything is extracted.
  writeSample();
  DeclareSize(packetPath(), "MESSAGES.DAT", (kMaxIndexedBlock - 1) * kBlockSize + 1);
  test::messages().expect(MsgResult::Ok, "too large for the message indexes");
  EXPECT_FALSE(OpenPacket(packetPath().string()));
  EXPECT_TRUE(workFolderEmpty());

  // Made by an external unpacker: refused after it.
  const fs::path unpacker = test::tempDir() / "unpacker";
  test::writeFileBytes(unpacker / "pkunzip",
                       "#!/bin/sh\nunzip -qo \"$1\" && truncate -s 2G MESSAGES.DAT\n");
  fs::permissions(unpacker / "pkunzip", fs::perms::owner_all);
  packetState().Settings.InternalZip = false;
  packetState().Settings.ZipDir = unpacker.string();
  test::messages().expect(MsgResult::Ok, "2 GB or larger");
  EXPECT_FALSE(OpenPacket(writeSample().string()));
  EXPECT_TRUE(workFolderEmpty());
  packetState().Settings.InternalZip = true;

  // Grown while open: a reply that no index could name is not written.
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  BlockFile& messages = packetState().Packet.MessagesFile;
  const std::string path = messages.path();
  fs::resize_file(path, static_cast<uintmax_t>(kMaxIndexedBlock) * kBlockSize);
  ASSERT_TRUE(messages.openExisting(path));
  const std::string replies = test::readFileBytes(ReplyFilePath());
  packetState().Compose.ReplyConf = "1";
  packetState().Compose.ReplyTo = "SAM";
  QwkHeader header{};
  BuildReplyHeader(header);
  test::messages().expect(MsgResult::Ok, "Could not create SAM");
  EXPECT_FALSE(PostReply({"Nowhere to go"}, {}, false, header));
  EXPECT_EQ(test::readFileBytes(ReplyFilePath()), replies);
  EXPECT_EQ(packetState().Packet.ReplyCount, 0);
  EXPECT_TRUE(FindFileNoCase(packetState().Settings.WorkDir, kRepliesIndexName).empty());
}

TEST_F(ReplySafety, TheReadersOwnWorkFilesAreNeverTakenFromAPacket) {
  auto packet = SamplePacket();
  const std::string boardMail = builder::indexRecord(2, 1);
  packet.extraFiles = {{"REPLIES.NDX", boardMail},
                       {"sub/replies.ndx", boardMail},
                       {"SEARCH.NDX", boardMail},
                       {"TODOOR.EXT", "AREA 1 D\r\n"},
                       {"OVRIK.MSG", FirstReplyBlock("OVRIK") + std::string(kBlockSize, 'B')},
                       {"001.LST", "not a list"}};
  for (bool internal : {true, false}) {
    SCOPED_TRACE(internal ? "archive library" : "external unpacker");
    packetState().Settings.InternalZip = internal;
    packetState().Settings.ZipDir = QCoreApplication::applicationDirPath().toStdString();
    ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
    const std::string work = packetState().Settings.WorkDir;
    EXPECT_EQ(packetState().Packet.ReplyCount, 0);
    for (const char* name : {kRepliesIndexName, "search.ndx", "todoor.ext"})
      EXPECT_TRUE(FindFileNoCase(work, name).empty()) << name;
    EXPECT_EQ(test::readFileBytes(ReplyFilePath()), FirstReplyBlock("OVRIK"));
    ASSERT_TRUE(ClosePacket());
    EXPECT_FALSE(fs::exists(repPath())) << "no reply and no door command to send";
  }
}

TEST_F(ReplySafety, APacketIsHeldToTheSizesItDeclaresAndToTheFreeSpace) {
  const fs::path boardFolder = test::dataDir() / "OVRIK";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> write;
    const char* message;
  } cases[] = {
      {"door.id above the bound",
       [](const fs::path& p) {
         auto packet = SamplePacket();
         packet.extraFiles = {{"DOOR.ID", std::string(kMaxBoardFileSize + 1, ' ')}};
         builder::writeQwk(packet, p);
       },
       "its file door.id is 8388609 bytes"},
      {"an index declared at 4 GB",
       [](const fs::path& p) {
         builder::writeQwk(SamplePacket(), p);
         DeclareSize(p, "001.NDX", 0xFFFFFFF0u);
       },
       "its file 001.ndx is 2 GB or larger"},
      {"more than the free space",
       [](const fs::path& p) {
         auto packet = SamplePacket();
         const uint32_t declared = 2000000000u;
         const auto free = fs::space(packetState().Settings.WorkDir).available;
         const uint64_t count = free / declared + 2;
         for (uint64_t n = 1; n <= count; ++n)
           packet.extraFiles.push_back({std::to_string(n) + ".NDX", "x"});
         builder::writeQwk(packet, p);
         for (uint64_t n = 1; n <= count; ++n) DeclareSize(p, std::to_string(n) + ".NDX", declared);
       },
       "Not enough disk space to open packet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.write(packetPath());
    test::messages().expect(MsgResult::Ok, c.message);
    EXPECT_FALSE(OpenPacket(packetPath().string()));
    ASSERT_EQ(test::messages().shown().size(), 1u);
    EXPECT_NE(test::messages().shown()[0].text.find(packetPath().string()), std::string::npos);
    EXPECT_TRUE(workFolderEmpty());
    EXPECT_FALSE(fs::exists(boardFolder / "door.id"));
    test::messages().clear();
  }
}

// The work folder is emptied at every close: a board whose ID is its name
// keeps its board files in a folder of its own all the same.
TEST_F(ReplySafety, ABoardNamedAsTheWorkFolderKeepsItsFilesOutsideIt) {
  const std::string workFolderName = fs::path(packetState().Settings.WorkDir).filename().string();
  for (const std::string& id : {UpperCase(workFolderName), workFolderName}) {
    SCOPED_TRACE(id);
    auto packet = SamplePacket();
    packet.board.bbsId = id;
    ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
    ASSERT_TRUE(ClosePacket());
    ASSERT_TRUE(fs::is_directory(packetState().Settings.WorkDir));
    ASSERT_TRUE(StartNewReplyPacket(id)) << "the board's files outlive the close";
    EXPECT_FALSE(fs::equivalent(packetState().Packet.BoardFolder, packetState().Settings.WorkDir));
    ASSERT_TRUE(ClosePacket());
  }
}

TEST_F(ReplySafety, BbsIdsCompareWithoutRegardToCase) {
  ASSERT_TRUE(OpenPacket(writeSample().string()));
  ASSERT_TRUE(ClosePacket());
  // Another reader wrote the reply packet in lower case, names inside too.
  builder::ReplyPacket reply;
  reply.bbsId = "ovrik";
  reply.replies = {{.conference = 1, .subject = "Lower case"}};
  const fs::path lower = fs::path(packetState().Settings.RepliesDir) / "ovrik.rep";
  builder::writeRep(reply, lower, {.names = builder::NameCase::Lower});
  ASSERT_TRUE(OpenPacket(lower.string()));
  EXPECT_EQ(packetState().Packet.BbsId, "OVRIK");
  EXPECT_EQ(packetState().Packet.ReplyCount, 1);
  post("1", "SAM", false, 0, {"Added"});
  ASSERT_TRUE(ClosePacket());
  EXPECT_EQ(DescribedReplies(Shell("unzip -p '" + lower.string() + "' OVRIK.msg")),
            Described({reply.replies[0], Posted("SAM", {"Added"})}));

  // A mail packet naming the board in lower case keeps to its one folder.
  auto packet = SamplePacket();
  packet.board.bbsId = "ovrik";
  ASSERT_TRUE(OpenPacket(writeSample(packet).string()));
  ASSERT_TRUE(ClosePacket());
  int boardFolders = 0;
  for (const auto& entry : fs::directory_iterator(test::dataDir()))
    boardFolders += LowerCase(entry.path().filename().string()) == "ovrik";
  EXPECT_EQ(boardFolders, 1);
}

}  // namespace
}  // namespace ov
