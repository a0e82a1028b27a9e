// Opening packets whose conference indexes are damaged, named otherwise than
// "<nnn>.ndx" or missing altogether, and the list caches built from them:
// one line per record that names a message, each header read once.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/packet/PacketFixture.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCacheFollower.h"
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

  // The Subject column of a conference's list cache, trailing blanks cut.
  static Lines subjects(const std::string& conference) {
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
                          "2 index records of conference 001 General name no message and were "
                          "skipped.");
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(subjects("001"), (Lines{"A", "C"}));
  EXPECT_EQ(subjects("002"), (Lines{"E"}));
  // The work folder's index holds what the list shows: record i is line i.
  EXPECT_EQ(CountIndexEntries(workFile("001.ndx").string()), 2);
  EXPECT_EQ(test::messages().pending(), 0u);
}

TEST_F(ConferenceIndexes, ARunOfUnreadableRecordsEndsTheIndex) {
  builder::Packet packet = BoardWith({Msg(1, "A"), Msg(1, "B")});
  const std::string index = GeneratedFile(packet, "001.NDX");
  // A, then a megabyte of zeros, then B: the zeros are damage, not mail.
  const std::string zeros(5 * 200000, '\0');
  packet.extraFiles = {{"001.NDX", index.substr(0, 5) + zeros + index.substr(5, 5), {}}};

  test::messages().expect(MsgResult::Ok, "200001 index records of conference 001 General");
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(subjects("001"), (Lines{"A"}));
  EXPECT_LT(fs::file_size(ListCachePath("001")), 100u);
  EXPECT_EQ(test::messages().pending(), 0u);
}

// Boards name indexes "7.NDX" or "0001.NDX": each is found by its number
// and the conference keeps the name control.dat gives it.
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    builder::Packet packet = BoardWith({Msg(c.conference, "Mine"), Msg(2, "Other")});
    const std::string standard = builder::ndxFileName(c.conference);
    packet.extraFiles = {{c.given, GeneratedFile(packet, standard), {}}};
    packet.omittedFiles = {standard};

    ASSERT_TRUE(open(packet));
    const std::string number = FirstWord(c.mailLine);
    EXPECT_EQ(mailLine(number), c.mailLine);
    EXPECT_EQ(subjects(number), (Lines{"Mine"}));
    EXPECT_EQ(subjects("002"), (Lines{"Other"}));
    EXPECT_TRUE(fs::exists(workFile(number + ".ndx")));
    EXPECT_TRUE(ClosePacket());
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

// Bytes read by this process so far; nothing where the kernel does not say.
std::optional<uint64_t> BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    uint64_t value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// Boards write messages as they arrive, so a conference's messages lie all
// over messages.dat: the caches still read each header once.
TEST_F(ConferenceIndexes, CachesReadEachHeaderOnceHoweverTheConferencesLie) {
  if (!BytesReadByProcess()) GTEST_SKIP() << "no /proc/self/io";
  ASSERT_TRUE(open(InterleavedBoard(0, 100, 400)));
  // What the open leaves for later (the board folder's copies) is not the
  // caches' reading.
  QCoreApplication::processEvents();

  uint64_t indexBytes = 0;
  for (const auto& entry : fs::directory_iterator(packetState().Settings.WorkDir))
    if (entry.path().extension() == ".ndx") indexBytes += entry.file_size();
  const uint64_t before = *BytesReadByProcess();
  ASSERT_TRUE(CacheMessageLists());
  const uint64_t read = *BytesReadByProcess() - before;
  EXPECT_LE(read, fs::file_size(workFile("messages.dat")) + indexBytes);
  EXPECT_EQ(subjects("005"), (Lines{"Message 5", "Message 105", "Message 205", "Message 305"}));
}

// The open builds the caches on a thread while a large messages.dat comes
// out, and after the extraction for a small one: the same caches either way.
TEST_F(ConferenceIndexes, CachesAreTheSameWhetherTheOpenFollowsTheExtractionOrNot) {
  const builder::Packet packet = InterleavedBoard(1, 7, 3000, 13);
  std::map<std::string, std::string> caches[2];
  for (const int64_t minimum : {int64_t{0}, INT64_MAX}) {
    SetFollowedMessagesMinimum(minimum);
    ASSERT_TRUE(open(packet));
    for (const auto& entry : fs::directory_iterator(packetState().Settings.WorkDir))
      if (entry.path().extension() == ".lst")
        caches[minimum == 0][entry.path().filename().string()] =
            test::readFileBytes(entry.path());
    ClosePacket();
  }
  SetFollowedMessagesMinimum(int64_t{1} << 20);
  EXPECT_EQ(caches[1].size(), 8u);  // seven conferences and personal
  EXPECT_EQ(caches[0], caches[1]);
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

// Cache lines are held in a bounded amount of memory: a conference with
// more lines than fit is written out in parts, none lost or doubled.
TEST_F(ConferenceIndexes, ACacheLargerThanItsMemoryIsWrittenInParts) {
  builder::Packet packet = BoardWith({Msg(1, "Same"), Msg(2, "Other")});
  const std::string record = GeneratedFile(packet, "001.NDX");
  std::string many;
  for (int i = 0; i < 200000; ++i) many += record;  // 17 MB of lines
  packet.extraFiles = {{"001.NDX", many, {}}};

  ASSERT_TRUE(open(packet));
  const Lines lines = subjects("001");
  EXPECT_EQ(lines.size(), 200000u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Same"), 200000);
  EXPECT_EQ(fs::file_size(ListCachePath("001")), 200000u * 87);
  EXPECT_EQ(subjects("002"), (Lines{"Other"}));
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
                          "1 index record of conference 001 General names no message and was "
                          "skipped.");
  ASSERT_TRUE(open(packet));
  EXPECT_EQ(subjects("001"), (Lines{"A", "B"}));
  EXPECT_EQ(subjects("002"), (Lines{"C"}));
  EXPECT_EQ(CountIndexEntries(workFile("001.ndx").string()), 2);
  EXPECT_EQ(test::messages().pending(), 0u);
}

// The caches built while messages.dat is being written, a piece at a time
// as an extraction writes it, are the lines of the headers their indexes
// name, in index order. An index the follower cannot take up exactly (a
// record of block 0, a record past the end of the file) is left to the
// cache builder.
class CacheFollower : public ConferenceIndexes {
 protected:
  // The packet's indexes, lower-cased, in the work folder; its
  // messages.dat's bytes.
  static std::string extractIndexes(const builder::Packet& packet) {
    std::string messages;
    for (const auto& file : builder::packetFiles(packet)) {
      if (file.name == builder::kMessagesDat) messages = file.bytes;
      if (file.name.ends_with(".NDX")) test::writeFileBytes(workFile(LowerCase(file.name)), file.bytes);
    }
    return messages;
  }

  // What the cache of the index must hold: one line per record.
  static std::string expectedCache(const std::string& indexName, const std::string& messages) {
    IndexFile index;
    EXPECT_TRUE(index.load(workFile(indexName).string()));
    std::string lines;
    for (int32_t i = 1; i <= index.count(); ++i) {
      QwkHeader header{};
      const std::size_t offset = static_cast<std::size_t>(index.block(i) - 1) * kBlockSize;
      std::copy_n(messages.begin() + static_cast<std::ptrdiff_t>(offset), kBlockSize, header.begin());
      lines += BuildListLine(header) + "\r\n";
    }
    return lines;
  }

  // Writes messages.dat in pieces, telling the follower after each.
  static void extractMessages(const std::string& messages, std::size_t piece) {
    std::ofstream out(workFile("messages.dat"), std::ios::binary);
    for (std::size_t done = 0; done < messages.size();) {
      const std::size_t size = std::min(piece, messages.size() - done);
      out.write(messages.data() + done, static_cast<std::streamsize>(size));
      out.flush();
      done += size;
      NoteExtractedBytes("MESSAGES.DAT", static_cast<int64_t>(done));
    }
  }
};

TEST_F(CacheFollower, BuildsTheLinesOfEveryIndexWhileMessagesAreWritten) {
  // Few conferences keep their files open; many open them at every write.
  for (const int conferences : {7, 300}) {
    SCOPED_TRACE(conferences);
    ClearWorkDir(packetState().Settings.WorkDir);
    // messages.dat of several reading windows
    const builder::Packet packet = InterleavedBoard(1, conferences, 4000, 11);
    const std::string messages = extractIndexes(packet);
    ASSERT_GT(messages.size(), 3u * 256 * 1024);

    StartListCacheFollower(packetState().Settings.WorkDir);
    extractMessages(messages, 100000);
    const std::vector<FollowedCache> built = FinishListCacheFollower();

    EXPECT_EQ(built.size(), static_cast<std::size_t>(conferences) + 1);  // and personal
    for (const FollowedCache& cache : built) {
      SCOPED_TRACE(cache.conference);
      EXPECT_TRUE(cache.complete);
      EXPECT_EQ(cache.cachePath, ListCachePath(cache.conference));
      EXPECT_EQ(test::readFileBytes(cache.cachePath),
                expectedCache(cache.conference + ".ndx", messages));
    }
  }
}

TEST_F(CacheFollower, LeavesIndexesItCannotTakeUpExactlyToTheBuilder) {
  builder::Packet packet = BoardWith({Msg(1, "A"), Msg(2, "B"), Msg(7, "C")});
  const std::string messages = extractIndexes(packet);
  const auto pastTheEnd = EncodeIndexRecord(100000, 2);
  test::writeFileBytes(workFile("002.ndx"),
                       GeneratedFile(packet, "002.NDX") +
                           std::string(pastTheEnd->begin(), pastTheEnd->end()));
  test::writeFileBytes(workFile("007.ndx"), std::string(5, '\0') + GeneratedFile(packet, "007.NDX"));

  StartListCacheFollower(packetState().Settings.WorkDir);
  extractMessages(messages, 1000);
  const std::vector<FollowedCache> built = FinishListCacheFollower();

  Lines taken;
  for (const FollowedCache& cache : built) {
    taken.push_back(cache.conference);
    EXPECT_EQ(cache.complete, cache.conference == "001") << cache.conference;
  }
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (Lines{"001", "002"}));  // 007 starts with block 0: never taken up
}

// A messages.dat that is not the file the follower read (an entry of the
// same name written over it) leaves nothing of the follower's work.
TEST_F(CacheFollower, AnotherMessagesFileThanTheOneFollowedLeavesNothing) {
  const builder::Packet packet = BoardWith({Msg(1, "A"), Msg(2, "B")});
  const std::string messages = extractIndexes(packet);
  StartListCacheFollower(packetState().Settings.WorkDir);
  extractMessages(messages, 1000);
  const fs::path other = workFile("other.dat");
  test::writeFileBytes(other, messages);
  fs::rename(other, workFile("messages.dat"));

  EXPECT_TRUE(FinishListCacheFollower().empty());
  EXPECT_FALSE(fs::exists(ListCachePath("001")));
  EXPECT_FALSE(fs::exists(ListCachePath("002")));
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
      {"001", [] { return CacheMessageLists(); }},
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
    EXPECT_EQ(test::messages().pending(), 0u);
    fs::remove(cache);
  }
}

}  // namespace
}  // namespace ov
