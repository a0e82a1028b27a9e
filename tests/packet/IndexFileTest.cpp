/*
 * Checks the index files, where each record is four bytes holding a block number in the MbfSingle
 * form, then one conference byte. The Mbf tests check LongToMBF, MBFToLong and MbfToBlock against
 * worked values. They also check that only whole positive block numbers up to kMaxIndexedBlock
 * convert. The fixture tests read, write, count and reject index files in the work folder. They
 * also show that a bad record can only become 0, or a block that ReadHeader then refuses.
 */
#include <gtest/gtest.h>

#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::WorkFolderTest;

// Builds one five-byte record from the four MBF bytes and the conference byte.
std::string Record(MbfSingle mbf, uint8_t conference) {
  return {static_cast<char>(mbf[0]), static_cast<char>(mbf[1]), static_cast<char>(mbf[2]),
          static_cast<char>(mbf[3]), static_cast<char>(conference)};
}

// Worked out by hand: exponent byte = 129 + position of the top bit; the 23
// bits below the top bit are the fraction, low byte first.
const struct {
  // Worked example: 1000 is 1111101000 in binary with its top bit at position 9, so the exponent
  // byte is 129 + 9 = 138 = 0x8A. The nine bits below, 111101000, set at the top of the 23
  // fraction bits, give 0x7A0000, stored 00 00 7A.
  int32_t value;
  MbfSingle mbf;
} kMbfTable[] = {
    {1, {0x00, 0x00, 0x00, 0x81}},        {2, {0x00, 0x00, 0x00, 0x82}},
    {3, {0x00, 0x00, 0x40, 0x82}},        {128, {0x00, 0x00, 0x00, 0x88}},
    {255, {0x00, 0x00, 0x7F, 0x88}},      {1000, {0x00, 0x00, 0x7A, 0x8A}},
    {65536, {0x00, 0x00, 0x00, 0x91}},    {200000, {0x00, 0x50, 0x43, 0x92}},
    {16777215, {0xFF, 0xFF, 0x7F, 0x98}},
};

TEST(Mbf, KnownValuesBothWays) {
  for (const auto& row : kMbfTable) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(LongToMBF(row.value), row.mbf);
    EXPECT_EQ(MBFToLong(row.mbf), static_cast<double>(row.value));
    EXPECT_EQ(MbfToBlock(row.mbf), row.value);
  }
}

TEST(Mbf, EveryBlockNumberRoundTrips) {
  // A step of 1 up to 70000 and of 997 after that keeps the loop short while still running up to
  // kMaxIndexedBlock.
  for (int32_t n = 1; n <= kMaxIndexedBlock; n += (n < 70000 ? 1 : 997)) {
    const auto mbf = LongToMBF(n);
    ASSERT_TRUE(mbf) << n;
    ASSERT_EQ(MbfToBlock(*mbf), n);
  }
}

TEST(Mbf, RefusesWhatNamesNoBlock) {
  // Zero converts to all zero bytes, yet MbfToBlock refuses those, so zero never names a block.
  EXPECT_EQ(LongToMBF(0), (MbfSingle{0, 0, 0, 0}));
  EXPECT_FALSE(LongToMBF(-1));
  EXPECT_FALSE(LongToMBF(kMaxIndexedBlock + 1));

  // Exponent byte e gives 2^(e - 129) times 1.fraction, and e = 0 means zero. So 0x80 is 0.5, 0x99
  // is 2^24 and 0xFF is 2^126. A 0x20 in the top fraction byte adds a quarter, giving 2 × 1.25 =
  // 2.5, and the high bit of the third byte gives -1.
  const struct {
    const char* what;
    MbfSingle mbf;
    double value;
  } refused[] = {
      {"zero", {0, 0, 0, 0}, 0.0},
      {"zero whatever the fraction", {0x12, 0x34, 0x56, 0x00}, 0.0},
      {"negative", {0x00, 0x00, 0x80, 0x81}, -1.0},
      {"one half", {0x00, 0x00, 0x00, 0x80}, 0.5},
      {"fraction", {0x00, 0x00, 0x20, 0x82}, 2.5},
      {"2^24", {0x00, 0x00, 0x00, 0x99}, 16777216.0},
      {"huge", {0x00, 0x00, 0x00, 0xFF}, 0x1p126},
  };
  for (const auto& row : refused) {
    EXPECT_FALSE(MbfToBlock(row.mbf)) << row.what;
    // MBFToLong still returns the plain value; only MbfToBlock refuses.
    EXPECT_EQ(MBFToLong(row.mbf), row.value) << row.what;
  }
}

class IndexFileTest : public WorkFolderTest {};

TEST_F(IndexFileTest, ReadsRecordsFromMemory) {
  // Three records and two stray bytes; the stray bytes are not counted.
  writeWorkFile("001.ndx", Record(kMbfTable[1].mbf, 1) + Record(kMbfTable[5].mbf, 2) +
                               Record({0, 0, 0, 0}, 3) + "\x00\x00");
  IndexFile index;
  ASSERT_TRUE(index.load(workFile("001.ndx").string()));
  EXPECT_EQ(index.count(), 3);
  // Record positions start at 1. Position 0, a position past the end, and a zero-exponent record
  // all give block 0.
  EXPECT_EQ(index.block(1), 2);
  EXPECT_EQ(index.block(2), 1000);
  EXPECT_EQ(index.block(3), 0);  // exponent 0: no block
  EXPECT_EQ(index.block(0), 0);
  EXPECT_EQ(index.block(4), 0);
  EXPECT_EQ(index.conferenceByte(2), 2);
  EXPECT_EQ(CountIndexEntries(workFile("001.ndx").string()), 3);
  EXPECT_EQ(ReadIndexEntry(workFile("001.ndx").string(), 2), 1000);
  EXPECT_EQ(ReadIndexEntry(workFile("001.ndx").string(), 4), 0);
}

TEST_F(IndexFileTest, WritesReplacesAndAppends) {
  const std::string name = workFile("replies.NDX").string();
  ASSERT_TRUE(AppendIndexEntry(name, 2, 7));       // creates the file
  // Position count+1 appends and a position within the file replaces. Anything further, or a block
  // that cannot convert, is refused and leaves the file as it was.
  ASSERT_TRUE(WriteIndexEntry(name, 2, 1000, 9));  // one past the end: appended
  ASSERT_TRUE(WriteIndexEntry(name, 1, 3, 8));     // replaced
  EXPECT_FALSE(WriteIndexEntry(name, 4, 5, 0));    // two past the end
  EXPECT_FALSE(WriteIndexEntry(name, 1, -5, 0));
  EXPECT_FALSE(WriteIndexEntry(name, 1, kMaxIndexedBlock + 1, 0));
  EXPECT_EQ(readWorkFile("replies.NDX"), Record(kMbfTable[2].mbf, 8) + Record(kMbfTable[5].mbf, 9));

  // One whole record, then two stray bytes. The append starts at byte 5, over the stray bytes, so
  // the file stays whole records.
  writeWorkFile("cut.ndx", Record(kMbfTable[0].mbf, 0) + "\x01\x02");
  ASSERT_TRUE(AppendIndexEntry(workFile("cut.ndx").string(), 255, 4));  // over the cut record
  EXPECT_EQ(readWorkFile("cut.ndx"), Record(kMbfTable[0].mbf, 0) + Record(kMbfTable[4].mbf, 4));
}

TEST_F(IndexFileTest, MissingFileIsReported) {
  const std::string name = workFile("009.ndx").string();
  for (int i = 0; i < 3; ++i) test::messages().expect(MsgResult::Ok, "Could not read file " + name);
  EXPECT_EQ(ReadIndexEntry(name, 1), 0);
  EXPECT_EQ(CountIndexEntries(name), 0);
  EXPECT_FALSE(WriteIndexEntry(name, 1, 2, 0));
  IndexFile index;
  EXPECT_FALSE(index.load(name));
  writeWorkFile("empty.ndx", "");
  EXPECT_EQ(CountIndexEntries(workFile("empty.ndx").string()), 0);
}

TEST_F(IndexFileTest, CountsEveryIndexButReplies) {
  writeWorkFile("001.ndx", std::string(10, '\0'));
  writeWorkFile("1234.NDX", std::string(5, '\0'));
  writeWorkFile("personal.ndx", std::string(7, '\0'));  // one whole record
  writeWorkFile("search.NDX", std::string(5, '\0'));
  writeWorkFile("replies.NDX", std::string(50, '\0'));
  writeWorkFile("messages.dat", std::string(500, ' '));
  std::filesystem::create_directories(workFile("002.ndx"));  // a folder, not an index
  // 2 + 1 + 1 + 1 = 5. The reply index, messages.dat and a folder with an index name are all left
  // out.
  CountIndexedMessages();
  EXPECT_EQ(packetState().Packet.TotalIndexEntries, 5);
}

// Index records from a stranger never become an offset outside messages.dat:
// every row reads as 0 or as a block that the header reader then refuses.
TEST_F(IndexFileTest, BadRecordsNeverReachOutsideTheMessages) {
  // Two blocks: the blank packet header, then a message header at block 2 whose Blocks field is 1,
  // so any block from 3 on lies outside the file.
  writeWorkFile("messages.dat", std::string(128, ' ') + "x" + std::string(115, ' ') + "1     " +
                                    std::string("\xE1\x01\x00   ", 6));
  ASSERT_TRUE(OpenMessages());
  const struct {
    const char* what;
    MbfSingle mbf;
    int32_t block;
  } rows[] = {
      {"block 0", {0, 0, 0, 0}, 0},
      {"block 1", {0x00, 0x00, 0x00, 0x81}, 1},
      {"negative block", {0x00, 0x00, 0x80, 0x82}, 0},
      {"one past the end", {0x00, 0x00, 0x40, 0x82}, 3},
      {"fractional", {0x00, 0x00, 0x20, 0x82}, 0},
      {"beyond 2^24", {0x00, 0x00, 0x00, 0xA0}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    writeWorkFile("001.ndx", Record(row.mbf, 1));
    // Negative, fractional and too-large values read as 0, while blocks 1 and 3 come through and
    // are refused by ReadHeader.
    const int32_t block = ReadIndexEntry(workFile("001.ndx").string(), 1);
    EXPECT_EQ(block, row.block);
    // Every refusal, block 0 included, shows the same read message.
    test::messages().expect(MsgResult::Ok, "Could not read file - Messages.DAT");
    QwkHeader header;
    int32_t blocks = 0;
    EXPECT_FALSE(ReadHeader(header, block, blocks));
  }
  QwkHeader header;
  int32_t blocks = 0;
  // The one real header block still reads.
  EXPECT_TRUE(ReadHeader(header, 2, blocks));
}

}  // namespace
}  // namespace ov
