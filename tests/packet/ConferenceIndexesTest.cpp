// Opening packets whose conference indexes are damaged, overlapping, named
// otherwise than "<nnn>.ndx" or missing altogether (the personal index
// too), and the list caches written from them when a conference is first
// shown: one line per record that names a message no index before it
// names.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/packet/PacketFixture.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/DecimalText.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using Lines = std::vector<std::string>;

builder::Message Msg(uint16_t conference, const std::string& subject) {
  return {.conference = conference, .number = 1, .subject = subject, .lines = {"text of " + subject}};
}

// Conferences 1 General, 2 Chat and 7 Seven.
builder::Packet BoardWith(std::vector<builder::Message> messages) {
  builder::Packet packet;
  packet.board.bbsId = "OVRIK";
  packet.conferences = {{1, "General"}, {2, "Chat"}, {7, "Seven"}};
  packet.messages = std::move(messages);
  return packet;
}

// Conferences first..first+count-1 ("Area <n>") and the messages "Message
// <i>" given to them in turn, as boards interleave them; every
// personalEvery-th message is personal (0: none).
builder::Packet InterleavedBoard(int first, int count, int messages, int personalEvery = 0) {
  builder::Packet packet;
  packet.board.bbsId = "OVRIK";
  for (int c = first; c < first + count; ++c)
    packet.conferences.push_back({static_cast<uint16_t>(c), "Area " + std::to_string(c)});
  for (int i = 0; i < messages; ++i) {
    packet.messages.push_back(
        Msg(static_cast<uint16_t>(first + i % count), "Message " + std::to_string(i)));
    packet.messages.back().personal = personalEvery > 0 && i % personalEvery == 0;
  }
  return packet;
}

std::string GeneratedFile(const builder::Packet& packet, const std::string& name) {
  for (const auto& file : builder::packetFiles(packet))
    if (file.name == name) return file.bytes;
  return {};
}

class ConferenceIndexes : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEngineState(2);
    packetState().Settings.UserName.clear();
    packetState().Settings.UserAlias.clear();
  }
  void TearDown() override {
    if (packetState().Packet.PacketOpen) ClosePacket();
    ResetPacketState();
  }

  static bool open(const builder::Packet& packet) {
    const fs::path qwk = test::tempDir() / "OVRIK.QWK";
    builder::writeQwk(packet, qwk);
    return OpenPacket(qwk.string());
  }

  static fs::path workFile(const std::string& name) {
    return fs::path(packetState().Settings.WorkDir) / name;
  }

  // The Subject column of a conference's list cache, written as when the
  // conference is first shown, trailing blanks cut.
  static Lines subjects(const std::string& conference) {
    EXPECT_TRUE(EnsureListCache(conference));
    Lines found;
    std::ifstream cache(ListCachePath(conference), std::ios::binary);
    for (std::string line; std::getline(cache, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      found.push_back(TrimRightCh(line.substr(line.rfind('\t') + 1), ' '));
    }
    return found;
  }

  static std::string mailLine(const std::string& number) {
    for (const auto& line : packetState().Packet.MailConferences)
      if (FirstWord(line) == number) return TrimRightCh(line, ' ');
    return {};
  }
};

TEST_F(ConferenceIndexes, DamagedRecordsAreSkippedAndCountedOnce) {
  builder::Packet packet =
      BoardWith({Msg(1, "A"), Msg(1, "B"), Msg(1, "C"), Msg(1, "D"), Msg(2, "E")});
  std::string index = GeneratedFile(packet, "001.NDX");
  ASSERT_EQ(index.size(), 20u);
  index[5 + 3] = '\xFF';                      // B: a block far past the file
  index.replace(15, 5, std::string(5, '\0'));  // D: block 0
  packet.extraFiles = {{"001.NDX", index, {}}};

  test::messages().expect(MsgResult::Ok,
                          "2 index records of conference 001 General name no message or one "
                          "listed before and were skipped.");
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(subjects("001"), (Lines{"A", "C"}));
  EXPECT_EQ(subjects("002"), (Lines{"E"}));
  // The packet's index holds what the list shows: record i is line i.
  EXPECT_EQ(ConferenceIndexCount("001"), 2);
  EXPECT_EQ(test::messages().pending(), 0u);
}

// An index far larger than the messages it can name is not taken into
// memory: it is extracted and read as a file, and checked the same way.
TEST_F(ConferenceIndexes, ARunOfUnreadableRecordsEndsTheIndex) {
  for (const int zeroRecords : {200000, 400000}) {
    const bool inMemory = zeroRecords == 200000;
    SCOPED_TRACE(inMemory ? "a megabyte of zeros, in memory" : "two megabytes, a file");
    builder::Packet packet = BoardWith({Msg(1, "A"), Msg(1, "B")});
    const std::string index = GeneratedFile(packet, "001.NDX");
    // A, then the zeros, then B: the zeros are damage, not mail.
    const std::string zeros(5 * static_cast<std::size_t>(zeroRecords), '\0');
    packet.extraFiles = {{"001.NDX", index.substr(0, 5) + zeros + index.substr(5, 5), {}}};

    test::messages().expect(MsgResult::Ok, std::to_string(zeroRecords + 1) +
                                               " index records of conference 001 General");
    ASSERT_TRUE(open(packet));
    EXPECT_EQ(fs::exists(workFile("001.ndx")), !inMemory);
    EXPECT_EQ(subjects("001"), (Lines{"A"}));
    EXPECT_EQ(ConferenceIndexCount("001"), 1);
    EXPECT_LT(fs::file_size(ListCachePath("001")), 100u);
    EXPECT_EQ(test::messages().pending(), 0u);
    EXPECT_TRUE(ClosePacket());
  }
}

// Boards name indexes "7.NDX" or "0001.NDX": each is found by its number
// and the conference keeps the name control.dat gives it, whether the
// indexes were taken from the packet into memory or unpacked as files by
// the external unpacker.
TEST_F(ConferenceIndexes, IndexNamesWithoutThreeDigitsAreFoundByTheirNumber) {
  struct Case {
    uint16_t conference;
    const char* given;
    const char* mailLine;
  };
  const Case cases[] = {
      {1, "1.NDX", "001       General"},
      {1, "0001.NDX", "001       General"},
      {7, "7.ndx", "007       Seven"},
      {7, "00007.NDX", "007       Seven"},
  };
  packetState().Settings.ZipDir = QCoreApplication::applicationDirPath().toStdString();
  for (const bool internalZip : {true, false}) {
    packetState().Settings.InternalZip = internalZip;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.given) + (internalZip ? "" : ", external unpacker"));
      builder::Packet packet = BoardWith({Msg(c.conference, "Mine"), Msg(2, "Other")});
      const std::string standard = builder::ndxFileName(c.conference);
      packet.extraFiles = {{c.given, GeneratedFile(packet, standard), {}}};
      packet.omittedFiles = {standard};

      ASSERT_TRUE(open(packet));
      const std::string number = FirstWord(c.mailLine);
      EXPECT_EQ(mailLine(number), c.mailLine);
      EXPECT_EQ(subjects(number), (Lines{"Mine"}));
      EXPECT_EQ(subjects("002"), (Lines{"Other"}));
      EXPECT_EQ(ConferenceIndexCount(number), 1);
      EXPECT_TRUE(ClosePacket());
    }
  }
  EXPECT_TRUE(test::messages().shown().empty());  // no "Could not read file ..."
}

// Index files are optional: without any, the conferences are indexed from
// the headers of messages.dat.
TEST_F(ConferenceIndexes, PacketWithoutIndexFilesIsIndexedFromItsMessages) {
  builder::Message broken = Msg(2, "No block count");
  broken.blocksField = "x";
  builder::Packet packet = BoardWith(
      {Msg(1, "A"), Msg(2, "B"), Msg(1, "C"), Msg(9, "Unlisted"), broken, Msg(1, "D")});
  packet.messages[2].lines = {"a longer text", "over", "several", "lines"};
  for (const auto& file : builder::packetFiles(packet))
    if (file.name.ends_with(".NDX")) packet.omittedFiles.push_back(file.name);
  ASSERT_FALSE(packet.omittedFiles.empty());

  ASSERT_TRUE(open(packet));
  EXPECT_EQ(mailLine("001"), "001       General");
  EXPECT_EQ(mailLine("002"), "002       Chat");
  EXPECT_EQ(mailLine("009"), "009       Conference 9");
  EXPECT_EQ(subjects("001"), (Lines{"A", "C", "D"}));
  EXPECT_EQ(subjects("002"), (Lines{"B"}));  // a header without a block count is no message
  EXPECT_EQ(subjects("009"), (Lines{"Unlisted"}));
  EXPECT_EQ(mailLine("007"), "");  // no mail, no index
  EXPECT_TRUE(test::messages().shown().empty());
}

// A conference's cache follows its index, in whatever order its records
// name the messages; a message in two indexes is in both caches.
TEST_F(ConferenceIndexes, CachesFollowTheOrderOfTheirIndexes) {
  builder::Packet packet = BoardWith({Msg(1, "A"), Msg(2, "B"), Msg(1, "C"), Msg(1, "D")});
  packet.messages[2].personal = true;
  const std::string index = GeneratedFile(packet, "001.NDX");
  ASSERT_EQ(index.size(), 15u);
  packet.extraFiles = {{"001.NDX", index.substr(10, 5) + index.substr(0, 5) + index.substr(5, 5), {}}};

  ASSERT_TRUE(open(packet));
  EXPECT_EQ(subjects("001"), (Lines{"D", "A", "C"}));
  EXPECT_EQ(subjects("002"), (Lines{"B"}));
  EXPECT_EQ(subjects("personal"), (Lines{"C"}));
}

// A cache is written a part at a time: a conference with more lines than
// one part holds loses none and doubles none.
TEST_F(ConferenceIndexes, ACacheLargerThanAPartIsWrittenWhole) {
  const int messages = 13000;  // 1.1 MB of lines
  ASSERT_TRUE(open(InterleavedBoard(1, 1, messages)));
  const Lines lines = subjects("001");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(messages));
  for (int i = 0; i < messages; ++i)
    ASSERT_EQ(lines[static_cast<std::size_t>(i)], "Message " + std::to_string(i));
  EXPECT_EQ(fs::file_size(ListCachePath("001")), static_cast<uintmax_t>(messages) * kListLineBytes);
}

// A record that names a block past the end of messages.dat, in an index
// whose other records are sound, is skipped like any record that names no
// message.
TEST_F(ConferenceIndexes, ARecordPastTheEndOfTheMessagesIsSkipped) {
  builder::Packet packet = BoardWith({Msg(1, "A"), Msg(1, "B"), Msg(2, "C")});
  std::string index = GeneratedFile(packet, "001.NDX");
  const auto pastTheEnd = EncodeIndexRecord(100000, 1);
  index += std::string(pastTheEnd->begin(), pastTheEnd->end());
  packet.extraFiles = {{"001.NDX", index, {}}};

  test::messages().expect(MsgResult::Ok,
                          "1 index record of conference 001 General names no message or one "
                          "listed before and was skipped.");
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(subjects("001"), (Lines{"A", "B"}));
  EXPECT_EQ(subjects("002"), (Lines{"C"}));
  EXPECT_EQ(ConferenceIndexCount("001"), 2);
  EXPECT_EQ(test::messages().pending(), 0u);
}

// A packet's indexes may name one message again and again, or the same
// messages in several conferences: each conference lists a message once,
// and only when no conference before it lists it, so that the caches never
// hold more lines than messages.dat holds messages. Personal lists the
// messages of the conferences again, each once.
TEST_F(ConferenceIndexes, RepeatedAndOverlappingRecordsAreListedOnce) {
  builder::Packet packet = BoardWith({Msg(1, "A"), Msg(1, "B"), Msg(2, "C"), Msg(7, "D")});
  packet.messages[2].personal = true;
  const std::string index1 = GeneratedFile(packet, "001.NDX");
  const std::string a = index1.substr(0, 5), b = index1.substr(5, 5);
  const std::string c = GeneratedFile(packet, "002.NDX");
  std::string repeated = index1;
  for (int i = 0; i < 100000; ++i) repeated += index1;  // 1 MB that zips to a few KB
  packet.extraFiles = {{"001.NDX", repeated, {}},
                       {"002.NDX", b + a + c, {}},
                       {"PERSONAL.NDX", c + c + a, {}}};

  test::messages().expect(MsgResult::Ok,
                          "1 index record of conference Personal names no message or one listed "
                          "before and was skipped.\r\n"
                          "200000 index records of conference 001 General name no message or one "
                          "listed before and were skipped.\r\n"
                          "2 index records of conference 002 Chat name no message or one listed "
                          "before and were skipped.");
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(test::messages().pending(), 0u);
  EXPECT_EQ(subjects("001"), (Lines{"A", "B"}));
  EXPECT_EQ(subjects("002"), (Lines{"C"}));
  EXPECT_EQ(subjects("007"), (Lines{"D"}));
  EXPECT_EQ(subjects("Personal"), (Lines{"C", "A"}));
  // The message counts of the conference list and the board's total are
  // those of the lists.
  EXPECT_EQ(ConferenceIndexCount("001"), 2);
  EXPECT_EQ(ConferenceIndexCount("002"), 1);
  EXPECT_EQ(packetState().Packet.TotalIndexEntries, 6);
}

// The list cache line of a message as the board describes it: number,
// From, To and Subject in their header widths, TAB between them.
std::string ListLineOf(const builder::Message& message) {
  auto field = [](const std::string& text, std::size_t width) {
    return text.substr(0, width) + std::string(width - std::min(width, text.size()), ' ');
  };
  return field(std::to_string(message.number), 7) + "\t" + field(message.from, 25) + "\t" +
         field(message.to, 25) + "\t" + field(message.subject, 25) + "\r\n";
}

std::set<std::string> WorkFolderNames() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(packetState().Settings.WorkDir))
    names.insert(entry.path().filename().string());
  return names;
}

// A packet of very many conferences opens without a file for each: their
// indexes are held in memory, the counts come from there, and a
// conference's list, written when it is first shown, holds line for line
// the messages its index names, as the board sent them.
TEST_F(ConferenceIndexes, ManyConferencesOpenWithoutAFileEachAndListAsTheBoardSent) {
  constexpr int kConferences = 300, kMessages = 900, kPersonalEvery = 7;
  const builder::Packet packet = InterleavedBoard(1, kConferences, kMessages, kPersonalEvery);
  ASSERT_TRUE(open(packet));
  const std::set<std::string> opened = WorkFolderNames();
  // The packet's two files, the reply file and the note of which reply
  // packet its replies would go back to.
  EXPECT_EQ(opened, (std::set<std::string>{"control.dat", "messages.dat", "OVRIK.msg",
                                           "replypacket.ctx"}));

  const int personal = (kMessages + kPersonalEvery - 1) / kPersonalEvery;
  EXPECT_EQ(packetState().Packet.MailConferences.size(), 1u + kConferences);
  EXPECT_EQ(packetState().Packet.TotalIndexEntries, kMessages + personal);
  EXPECT_EQ(ConferenceIndexCount("Personal"), personal);
  for (int c = 1; c <= kConferences; ++c)
    ASSERT_EQ(ConferenceIndexCount(Pad3(std::to_string(c))), kMessages / kConferences) << c;

  std::map<std::string, std::string> expected;
  for (std::size_t i = 0; i < packet.messages.size(); ++i) {
    const builder::Message& message = packet.messages[i];
    expected[Pad3(std::to_string(message.conference))] += ListLineOf(message);
    if (message.personal) expected["Personal"] += ListLineOf(message);
  }
  std::set<std::string> shown = opened;
  for (const std::string conference : {"001", "150", "300", "Personal"}) {
    SCOPED_TRACE(conference);
    ASSERT_TRUE(EnsureListCache(conference));
    EXPECT_EQ(test::readFileBytes(ListCachePath(conference)), expected.at(conference));
    shown.insert(fs::path(ListCachePath(conference)).filename().string());
  }
  EXPECT_EQ(WorkFolderNames(), shown) << "a cache for each conference shown, nothing else";
  EXPECT_TRUE(test::messages().shown().empty());
}

// What the caches of a packet can take is judged from its archive before
// anything is extracted: at most a line per message that messages.dat has
// room for in the conferences, and as many in Personal.
TEST(ListCacheBound, IsWhatTheMessagesAndIndexesCanName) {
  constexpr uint64_t kLine = kListLineBytes;
  struct Case {
    const char* what;
    std::vector<ArchiveEntry> entries;
    uint64_t bytes;
  } cases[] = {
      {"indexes naming fewer messages than the file holds",
       {{"messages.dat", 100 * 128}, {"001.ndx", 5 * 3}, {"002.ndx", 5 * 4}, {"personal.ndx", 5}},
       (7 + 1) * kLine},
      {"large and overlapping indexes",
       {{"messages.dat", 10 * 128}, {"001.ndx", 1000000}, {"002.ndx", 1000000},
        {"personal.ndx", 1000000}},
       (10 + 10) * kLine},
      {"no index at all: both built from the messages",
       {{"messages.dat", 10 * 128}, {"control.dat", 500}},
       (10 + 10) * kLine + (10 + 10) * kIndexRecordSize},
      {"no personal index: built from the messages",
       {{"messages.dat", 10 * 128}, {"001.ndx", 5 * 4}},
       (4 + 10) * kLine + 10 * kIndexRecordSize},
      {"a reply packet", {{"ovrik.msg", 10 * 128}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListCacheBytesBound(c.entries), c.bytes);
  }
}

// The indexes are taken into memory when together they hold at most two
// records for every block of messages.dat, and a mebibyte more; the
// reader's own indexes in a packet are never taken.
TEST(IndexesInMemory, AtMostTwoRecordsPerBlockOfTheMessagesAndAMebibyte) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  constexpr int64_t kMessages = 1000 * 128;  // 1,000 blocks
  const struct Case {
    const char* what;
    std::vector<ArchiveEntry> entries;
    bool fits;
  } cases[] = {
      {"a board's indexes",
       {{"messages.dat", kMessages}, {"001.ndx", 5 * 600}, {"personal.ndx", 5 * 400}},
       true},
      {"as many as may be", {{"messages.dat", kMessages}, {"001.ndx", 2 * 5 * 1000 + kMiB}}, true},
      {"a byte more",
       {{"messages.dat", kMessages}, {"001.ndx", 2 * 5 * 1000 + kMiB}, {"7.ndx", 1}},
       false},
      {"the reader's own names",
       {{"messages.dat", kMessages}, {"replies.ndx", 2 * kMiB}, {"search.ndx", 2 * kMiB}},
       true},
      {"no messages.dat", {{"001.ndx", kMiB + 5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IndexesFitInMemory(c.entries), c.fits);
  }
}

// A packet whose files fit in the free space but whose list caches would
// not is refused before anything is written, with a message naming it.
TEST_F(ConferenceIndexes, APacketWhoseCachesWouldFillTheDiskIsRefused) {
  // messages.dat and the indexes declare sizes near the free space, such
  // that the files alone fit with room for about half of what the caches
  // can take, and the caches do not.
  const uint32_t messagesBytes = static_cast<uint32_t>(kMaxIndexedBlock - 1) * kBlockSize;
  const uint64_t caches = ListCacheBytesBound({{"messages.dat", messagesBytes},
                                               {"001.ndx", int64_t{messagesBytes}}});
  const uint64_t free = fs::space(packetState().Settings.WorkDir).available;
  const uint64_t spare = uint64_t{16} << 20;
  if (free < caches / 2 + spare + 2 * uint64_t{messagesBytes})
    GTEST_SKIP() << "too little free space to tell the caches from the files";
  const uint64_t files = (free - caches / 2 - spare) * 4 / 5;
  builder::Packet packet = BoardWith({Msg(1, "A")});
  const uint32_t indexBytes = 2000000000u;
  const uint64_t indexes = (files - messagesBytes) / indexBytes + 1;
  for (uint64_t n = 1; n <= indexes; ++n)
    packet.extraFiles.push_back({std::to_string(n) + ".NDX", "x", {}});
  const fs::path qwk = test::tempDir() / "OVRIK.QWK";
  builder::writeQwk(packet, qwk);
  DeclareSize(qwk, "MESSAGES.DAT", messagesBytes);
  for (uint64_t n = 1; n <= indexes; ++n)
    DeclareSize(qwk, std::to_string(n) + ".NDX",
                n < indexes ? indexBytes
                            : static_cast<uint32_t>(files - messagesBytes - (indexes - 1) * indexBytes));

  test::messages().expect(MsgResult::Ok, "Not enough disk space to open packet " + qwk.string());
  EXPECT_FALSE(OpenPacket(qwk.string()));
  EXPECT_EQ(test::messages().pending(), 0u);
  EXPECT_TRUE(fs::is_empty(packetState().Settings.WorkDir));
}

// A packet without a personal index gets a Personal conference of the
// messages addressed to the user's name or alias, compared as the board
// compares them; with or without the conference indexes of the board.
TEST_F(ConferenceIndexes, APacketWithoutAPersonalIndexGetsOneFromTheMessages) {
  packetState().Settings.UserName = "Sam Sysop";
  packetState().Settings.UserAlias = " Sammy ";
  auto to = [](uint16_t conference, const std::string& name, const std::string& subject) {
    builder::Message message = Msg(conference, subject);
    message.to = name;
    return message;
  };
  builder::Packet packet = BoardWith({to(1, "SAM SYSOP", "Name"), to(2, "ALL", "All"),
                                      to(2, "sam sysop", "Lower case"), to(7, "SAMMY", "Alias"),
                                      to(1, "SAM SYSOPS", "Other"), to(1, "SAM", "Short")});
  for (const bool boardIndexes : {true, false}) {
    SCOPED_TRACE(boardIndexes ? "conference indexes of the board" : "no index at all");
    packet.omittedFiles.clear();
    for (const auto& file : builder::packetFiles(packet))
      if (file.name == "PERSONAL.NDX" || (!boardIndexes && file.name.ends_with(".NDX")))
        packet.omittedFiles.push_back(file.name);
    ASSERT_TRUE(open(packet));
    ASSERT_FALSE(packetState().Packet.MailConferences.empty());
    EXPECT_EQ(FirstWord(packetState().Packet.MailConferences.front()), "Personal");
    EXPECT_EQ(subjects("Personal"), (Lines{"Name", "Lower case", "Alias"}));
    EXPECT_EQ(subjects("001"), (Lines{"Name", "Other", "Short"}));
    EXPECT_TRUE(ClosePacket());
  }
  packetState().Settings.UserAlias.clear();
  packetState().Settings.UserName = "Nobody Here";
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(mailLine("Personal"), "") << "no message for the user, no Personal conference";
  EXPECT_TRUE(test::messages().shown().empty());
}

// The user name of control.dat, the one replies are written from, counts
// as the options' names do, even where they are empty or another name; all
// are compared in the upper case of code page 437.
TEST_F(ConferenceIndexes, ThePersonalConferenceHoldsTheMailOfThePacketsOwnUser) {
  auto to = [](const std::string& name, const std::string& subject) {
    builder::Message message = Msg(1, subject);
    message.to = name;
    return message;
  };
  const std::string muller = "M\x9ALLER J\x99RG";  // code page 437
  builder::Packet packet = BoardWith({to(muller, "Upper"), to("ALL", "All"),
                                      to("m\x81ller j\x94rg  ", "Lower"), to("SAMMY", "Alias"),
                                      to("SAM SYSOP", "Sam")});
  packet.omittedFiles = {"PERSONAL.NDX"};
  struct Case {
    const char* name;
    std::string controlUser;
    const char* optionsName;  // UTF-8
    const char* alias;
    Lines personal;
  } cases[] = {
      {"control.dat alone", muller, "", "", {"Upper", "Lower"}},
      {"beside another options name", muller, "Sam Sysop", "Sammy",
       {"Upper", "Lower", "Alias", "Sam"}},
      {"the options name in other letters", "SAM SYSOP", "M\u00FCller J\u00F6rg", "",
       {"Upper", "Lower", "Sam"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    packet.board.userName = c.controlUser;
    packetState().Settings.UserName = c.optionsName;
    packetState().Settings.UserAlias = c.alias;
    ASSERT_TRUE(open(packet));
    EXPECT_EQ(subjects("Personal"), c.personal);
    EXPECT_TRUE(ClosePacket());
  }
}

// Each field ends at its first NUL byte, and what follows moves left.
TEST(ListLines, FieldsEndAtTheirFirstNulByte) {
  QwkHeader header = BlankHeader();
  PutField(header, QwkField::Number, "12");
  PutField(header, QwkField::From, "ANN");
  PutField(header, QwkField::To, "BOB");
  PutField(header, QwkField::Subject, "Hello");
  const std::string full = BuildListLine(header);
  EXPECT_EQ(full, "12     \tANN" + std::string(22, ' ') + "\tBOB" + std::string(22, ' ') +
                      "\tHello" + std::string(20, ' '));
  header[QwkField::To.offset] = 0;
  header[QwkField::Subject.offset + 2] = 0;
  EXPECT_EQ(BuildListLine(header), full.substr(0, 34) + "\tHe");
}

TEST_F(ConferenceIndexes, AFailedCacheWriteIsReportedWithTheFileName) {
  ASSERT_TRUE(open(BoardWith({Msg(1, "A")})));
  struct Case {
    const char* conference;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"001", [] { return EnsureListCache("001"); }},
      {"search", [] { CacheSearchList(); return true; }},
      {"replies", [] { CacheRepliesList(); return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conference);
    test::writeFileBytes(workFile(std::string(c.conference) + ".ndx"),
                         GeneratedFile(BoardWith({Msg(1, "A")}), "001.NDX"));
    const fs::path cache = ListCachePath(c.conference);
    fs::remove(cache);
    fs::create_directory(cache);  // nothing can be written under that name
    test::messages().expect(MsgResult::Ok, "Could not write file " + cache.string());
    EXPECT_EQ(c.write(), std::string(c.conference) != "001");
    EXPECT_TRUE(fs::is_directory(cache)) << "what was in the way is left as it was";
    EXPECT_EQ(test::messages().pending(), 0u);
    fs::remove(cache);
  }
}

}  // namespace
}  // namespace ov
