#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/TextSearch.h"
#include "tests/packet/WorkFolderFixture.h"
#include "tools/MessageEncoder.h"

namespace ov {
namespace {

using builder::Message;
using test::messages;
using test::WorkFolderTest;

// The messages of the hit table, and the block each header lands at.
struct Dat {
  std::string bytes = builder::paddedBlock("Produced by a test");
  std::vector<int32_t> blocks;

  void add(const Message& message) { addBlocks(builder::encodeMessage(message)); }
  void addBlocks(const std::string& encoded) {
    blocks.push_back(static_cast<int32_t>(bytes.size() / kBlockSize) + 1);
    bytes += encoded;
  }
};

// 0: "Zebra" in the subject only; 1: "needle" in a body block; 2: "needle"
// across the boundary of its first two text blocks; 3: a message with 300
// text blocks, "Haystack" in block 280; 4: "needle" in lower case only, and
// "Needle" nowhere; 5: a Blocks field of 0 (its text block is then read as
// a header: the scan goes on one block further); 6: the
// last message, a lone header block with "Last" in its subject.
Dat HitTable() {
  Dat dat;
  dat.add({.conference = 1, .number = 1, .subject = "Zebra crossing", .lines = {"plain text"}});
  dat.add({.conference = 2, .number = 2, .subject = "Two", .lines = {"alpha needle beta"}});
  dat.add({.conference = 3,
           .number = 3,
           .subject = "Three",
           .lines = {std::string(124, 'x') + "needle"}});
  std::vector<std::string> longBody(300 * 2, std::string(63, 'y'));  // 64 bytes a line
  longBody[279 * 2] = std::string(55, 'y') + "Haystack";
  dat.add({.conference = 4, .number = 4, .subject = "Four", .lines = longBody});
  dat.add({.conference = 5, .number = 5, .subject = "Five", .lines = {"a lower needle"}});
  dat.add({.conference = 6,
           .number = 6,
           .subject = "Six",
           .lines = {"zero count"},
           .blocksField = "0"});
  dat.add({.conference = 300, .number = 7, .subject = "Last one"});
  return dat;
}

class TextSearchTest : public WorkFolderTest {
 protected:
  void openMessages(const std::string& bytes) {
    writeWorkFile("messages.dat", bytes);
    ASSERT_TRUE(OpenMessages());
  }

  static std::vector<int32_t> Scan(const std::string& text, std::size_t bufferBytes,
                                   ScanEnd expectedEnd = ScanEnd::Completed) {
    std::vector<int32_t> hits;
    ScanCallbacks callbacks;
    callbacks.hit = [&](int32_t block, const uint8_t*) { hits.push_back(block); };
    const ScanResult result =
        ScanMessages(packetState().Packet.MessagesFile, text, callbacks, bufferBytes);
    EXPECT_EQ(result.end, expectedEnd) << text;
    EXPECT_EQ(result.hits, static_cast<int32_t>(hits.size())) << text;
    return hits;
  }

  static SearchOutcome Search(const std::string& text,
                              const std::function<bool(int)>& progress = {}) {
    PacketState& s = packetState();
    return SearchMessages(text, s.Packet, s.Position, s.Settings.WorkDir, progress);
  }

  static std::string Record(int32_t block, uint8_t conference) {
    const auto record = EncodeIndexRecord(block, conference);
    return std::string(record->begin(), record->end());
  }
};

TEST_F(TextSearchTest, FindsTheTextWhereverTheMessageHoldsIt) {
  const Dat dat = HitTable();
  openMessages(dat.bytes);
  const auto& b = dat.blocks;
  const struct {
    const char* text;
    std::vector<int32_t> hits;
  } cases[] = {
      {"Zebra", {b[0]}}, {"needle", {b[1], b[2], b[4]}},
      {"Needle", {}},    {"Haystack", {b[3]}},
      {"Six", {b[5]}},   {"Last", {b[6]}},
      {"Five", {b[4]}},  {"not in the packet", {}},
  };
  // A window of two blocks reads every message in pieces; the default one
  // holds the whole file.
  for (const std::size_t buffer : {std::size_t{256}, std::size_t{1} << 20})
    for (const auto& c : cases) EXPECT_EQ(Scan(c.text, buffer), c.hits) << c.text << " " << buffer;
}

TEST_F(TextSearchTest, BrokenBlockCountsStillEndTheScan) {
  Dat dat;
  dat.add({.number = 1, .subject = "Garbage", .lines = {"one"}, .blocksField = "ab12"});
  dat.add({.number = 2, .subject = "Beyond", .lines = {"two"}, .blocksField = "999999"});
  openMessages(dat.bytes + std::string(50, ' '));  // a cut last block
  EXPECT_EQ(Scan("Garbage", 256), std::vector<int32_t>{dat.blocks[0]});
  EXPECT_EQ(Scan("two", 256), std::vector<int32_t>{dat.blocks[1]});
}

TEST_F(TextSearchTest, HitsFormTheSearchConferenceAndReplaceTheLastSearch) {
  const Dat dat = HitTable();
  openMessages(dat.bytes);
  writeWorkFile("SEARCH.NDX", "stale");  // a file of that name from elsewhere
  PacketState& s = packetState();
  const std::string general = "001        General" + std::string(33, ' ');
  const std::string replies = "Replies" + std::string(43, ' ');
  s.Packet.MailConferences = {general, replies};
  s.Position.CurrentConference = 1;
  s.Position.CurrentMessage = 9;
  s.Position.ConferenceMessageCount = 20;

  SearchOutcome outcome = Search("needle");
  EXPECT_EQ(outcome.end, SearchEnd::Found);
  EXPECT_EQ(outcome.hits, 3);
  EXPECT_EQ(readWorkFile(kSearchIndexName),
            Record(dat.blocks[1], 2) + Record(dat.blocks[2], 3) + Record(dat.blocks[4], 5));
  EXPECT_FALSE(std::filesystem::exists(workFile("SEARCH.NDX")));
  const std::string needleLine = "Search     for text - needle" + std::string(22, ' ');
  EXPECT_EQ(s.Packet.MailConferences, (std::vector<std::string>{general, replies, needleLine}));
  EXPECT_EQ(s.Position.CurrentConference, 3);
  EXPECT_EQ(s.Position.CurrentMessage, 1);  // the old position is past the three hits
  EXPECT_NE(readWorkFile("search.lst").find("Five"), std::string::npos);

  outcome = Search("Last");
  EXPECT_EQ(outcome.hits, 1);
  EXPECT_EQ(readWorkFile(kSearchIndexName), Record(dat.blocks[6], 300 & 0xFF));
  EXPECT_EQ(s.Packet.MailConferences.size(), 3u);
  EXPECT_EQ(s.Packet.MailConferences.back(), "Search     for text - Last" + std::string(24, ' '));
  EXPECT_TRUE(messages().shown().empty());
}

TEST_F(TextSearchTest, NoHitRemovesTheSearchConference) {
  openMessages(HitTable().bytes);
  PacketState& s = packetState();
  s.Packet.MailConferences = {"001  General", "002  Chat"};
  s.Position.CurrentConference = 2;
  ASSERT_EQ(Search("needle").end, SearchEnd::Found);
  ASSERT_EQ(s.Position.CurrentConference, 3);

  const SearchOutcome outcome = Search("Needle");
  EXPECT_EQ(outcome.end, SearchEnd::NotFound);
  EXPECT_TRUE(outcome.listsChanged);
  EXPECT_EQ(s.Packet.MailConferences, (std::vector<std::string>{"001  General", "002  Chat"}));
  EXPECT_EQ(s.Position.CurrentConference, 2);
  EXPECT_EQ(s.Position.CurrentMessage, 1);
  EXPECT_EQ(readWorkFile(kSearchIndexName), "");

  // Without a Search line nothing moves.
  EXPECT_FALSE(Search("Needle").listsChanged);
  EXPECT_EQ(s.Position.CurrentConference, 2);
  EXPECT_TRUE(messages().shown().empty()) << "the caller tells the user";
}

TEST_F(TextSearchTest, StoppedSearchListsWhatWasFound) {
  Dat dat;
  for (uint32_t i = 1; i <= 200; ++i)
    dat.add({.number = i, .subject = "Msg " + std::to_string(i), .lines = {"needle"}});
  openMessages(dat.bytes);
  PacketState& s = packetState();
  s.Packet.MailConferences = {"001  General"};

  // Cancelled at the first report: the messages before it are listed.
  SearchOutcome outcome = Search("needle", [](int) { return false; });
  EXPECT_EQ(outcome.end, SearchEnd::Stopped);
  EXPECT_EQ(outcome.hits, 64);
  EXPECT_EQ(readWorkFile(kSearchIndexName).size(), 64 * kIndexRecordSize);
  EXPECT_EQ(s.Packet.MailConferences.size(), 2u);

  // messages.dat cut short behind the reader's back: the read fails and
  // says so, and the Search conference of the earlier search goes.
  std::filesystem::resize_file(workFile("messages.dat"), 100 * kBlockSize);
  messages().expect(MsgResult::Ok, kMessagesReadError);
  outcome = Search("needle");
  EXPECT_EQ(outcome.end, SearchEnd::Stopped);
  EXPECT_EQ(outcome.hits, 0);
  EXPECT_EQ(s.Packet.MailConferences.size(), 1u);
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(TextSearchTest, IndexThatCannotBeCreatedChangesNothing) {
  openMessages(HitTable().bytes);
  PacketState& s = packetState();
  s.Packet.MailConferences = {"001  General", "Search     for text - old"};
  std::filesystem::create_directory(workFile(kSearchIndexName));
  messages().expect(MsgResult::Ok, "Could not read file " + workFile(kSearchIndexName).string());
  EXPECT_EQ(Search("needle").end, SearchEnd::NoIndexFile);
  EXPECT_EQ(s.Packet.MailConferences.back(), "Search     for text - old");
  EXPECT_EQ(messages().pending(), 0u);
}

}  // namespace
}  // namespace ov
