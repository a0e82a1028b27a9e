/*
 * Checks the message file layer over messages.dat, which is built of 128-byte blocks. Block 1 is
 * the packet header, and each message is a 128-byte header followed by its text blocks. The tests
 * build headers byte by byte and compare them field by field through GetField and the QwkField
 * offsets. They check text encoding and line splitting, then open, read, append and mark real
 * files in the work folder. ReadHeader and ReadMessageBody take a block number and the header's
 * block count, and a file is walked by adding each count to the block number.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::WorkFolderTest;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A header block as a board writes it.
std::string HeaderBytes(const std::string& number, const std::string& blocks, uint16_t conference,
                        char readMark = ' ') {
  // Number, date, time, To, From, Subject, password, reference, then the Blocks count. The
  // conference follows at bytes 123 and 124, low byte first, and the read mark at 125.
  std::string h = " " + Field(number, 7) + "03/07/24" + "14:05" + Field("ALL", 25) +
                  Field("SYSOP", 25) + Field("Hello", 25) + Blanks(12) + Field("0", 8) +
                  Field(blocks, 6);
  h += '\xE1';
  h += static_cast<char>(conference & 0xFF);
  h += static_cast<char>(conference >> 8);
  h += readMark;
  h += "  ";
  return h;
}

// A text block is the text blank-padded to 128.
std::string TextBlock(const std::string& text) { return Field(text, kBlockSize); }

std::string AsString(const QwkHeader& header) {
  return std::string(reinterpret_cast<const char*>(header.data()), header.size());
}

std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 124;  // 2024
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 21;
  t.tm_min = 5;
  t.tm_sec = 33;
  return t;
}

TEST(MessageHeader, ControlHeaderIsByteExact) {
  QwkHeader header;
  // Every byte starts as X, so any byte the builder did not write would show in the checks below.
  header.fill('X');
  BuildControlHeader(header, "ADD", "12", "John Doe", "QMAIL", FixedTime());

  const struct {
    HeaderField field;
    std::string bytes;
  } fields[] = {
      {QwkField::Status, "+"},
      {QwkField::Number, Field("12", 7)},
      {QwkField::Date, "03/07/24"},
      {QwkField::Time, "21:05"},
      {QwkField::To, Field("QMAIL", 25)},
      {QwkField::From, Field("JOHN DOE", 25)},
      {QwkField::Subject, Field("CONFIG", 25)},
      {QwkField::Password, Blanks(12)},
      {QwkField::Reference, Field("0", 8)},
      {QwkField::Blocks, Blanks(6)},
  };
  for (const auto& f : fields) EXPECT_EQ(GetField(header, f.field), f.bytes) << f.field.offset;
  // Bytes 122 to 127 lie past the named fields: byte 122 as set, conference 0, then three blanks.
  EXPECT_EQ(header[122], 0xE1);
  EXPECT_EQ(header[123], 0);
  EXPECT_EQ(header[124], 0);
  EXPECT_EQ(AsString(header).substr(125), Blanks(3));

  const std::string expected = "+" + Field("12", 7) + "03/07/2421:05" + Field("QMAIL", 25) +
                               Field("JOHN DOE", 25) + Field("CONFIG", 25) + Blanks(12) +
                               Field("0", 8) + Blanks(6) + std::string("\xE1\0\0", 3) + Blanks(3);
  EXPECT_EQ(AsString(header), expected);
}

TEST(MessageHeader, ControlHeaderSubjectAndNames) {
  const struct {
    std::string controlName, command, to, subject;
  } cases[] = {
      {"QMAIL", "DROP", "QMAIL", "CONFIG"},
      {"PCBQWK", "DROP", "PCBQWK", "DROP"},
      {"qmail", "ADD", "QMAIL", "ADD"},  // only the exact name means a QMAIL door
      {"Door", std::string(40, 'c'), "DOOR", std::string(25, 'c')},
  };
  // QMAIL, in exact case only, gets the subject CONFIG, and the other doors here get the command
  // cut to 25. To is the control name in upper case.
  for (const auto& c : cases) {
    QwkHeader header;
    BuildControlHeader(header, c.command, "1", "ann", c.controlName, FixedTime());
    EXPECT_EQ(GetField(header, QwkField::To), Field(c.to, 25)) << c.controlName;
    EXPECT_EQ(GetField(header, QwkField::Subject), Field(c.subject, 25)) << c.controlName;
  }
}

TEST(MessageHeader, ControlHeaderFromPacketState) {
  PacketState& state = packetState();
  state.Packet.PacketUserName = "mary smith-jones the third";
  state.Packet.DoorSettings.ControlName = "QMAIL";
  QwkHeader header;
  // With no user or door passed, the user name and control name come from the packet state.
  BuildControlHeader(header, "ADD", "1234567890");
  // From is upper-cased and cut to 25 and the number is cut to 7 characters, while the stored name
  // itself is left as it was.
  EXPECT_EQ(GetField(header, QwkField::From), "MARY SMITH-JONES THE THIR");
  EXPECT_EQ(GetField(header, QwkField::Number), "1234567");
  EXPECT_EQ(state.Packet.PacketUserName, "mary smith-jones the third");
  // Resets the shared state so later tests do not see this user or door.
  state = PacketState{};
}

TEST(MessageHeader, FieldAccessors) {
  QwkHeader header = BlankHeader();
  SetHeaderConference(header, 1234);
  // 1234 is 0x04D2, stored low byte first.
  EXPECT_EQ(header[123], 0xD2);
  EXPECT_EQ(header[124], 0x04);
  EXPECT_EQ(HeaderConference(header), 1234);
  SetHeaderBlockCount(header, 12);
  // The count is left-justified in its six-character field.
  EXPECT_EQ(GetField(header, QwkField::Blocks), "12    ");
  EXPECT_EQ(HeaderBlockCount(header), 12);
  PutField(header, QwkField::Subject, std::string(30, 's'));
  EXPECT_EQ(GetField(header, QwkField::Subject), std::string(25, 's'));
  // Text longer than a field is cut to its width and never spills into the next field.
  EXPECT_EQ(header[QwkField::Subject.offset + 25], ' ');  // Password untouched
}

TEST(MessageText, EncodesBlocks) {
  EXPECT_EQ(EncodeTextBlocks(""), "");
  // Each CR becomes 0xE3 and each LF a blank, so the length is kept; then the block is
  // blank-padded.
  EXPECT_EQ(EncodeTextBlocks("ab\r\ncd\r"), TextBlock("ab\xE3 cd\xE3"));
  // Exactly 128 bytes fill one block with no padding. One more byte starts a second block padded
  // with 127 blanks.
  EXPECT_EQ(EncodeTextBlocks(std::string(128, 'x')), std::string(128, 'x'));
  EXPECT_EQ(EncodeTextBlocks(std::string(129, 'x')), std::string(129, 'x') + Blanks(127));
  // With no limit given the text is cut at 100 blocks, and the second argument sets a smaller
  // limit.
  EXPECT_EQ(EncodeTextBlocks(std::string(200 * 128, 'y')).size(), 100 * kBlockSize);
  EXPECT_EQ(EncodeTextBlocks(std::string(300, 'z'), 2).size(), 2 * kBlockSize);
}

TEST(MessageText, SplitsLinesAtLineEnd) {
  // Two line ends in a row give an empty line, and the blank padding after the last line end is
  // dropped.
  EXPECT_EQ(SplitMessageLines(TextBlock("one\xE3\xE3three\xE3")),
            (std::vector<std::string>{"one", "", "three"}));
  EXPECT_EQ(SplitMessageLines(TextBlock("no line end")), (std::vector<std::string>{"no line end"}));
  // A block of blanks has no lines.
  EXPECT_TRUE(SplitMessageLines(Blanks(128)).empty());
}

class MessagesFileTest : public WorkFolderTest {};

TEST_F(MessagesFileTest, CreatesBlankPacketHeaderBlock) {
  ASSERT_TRUE(OpenMessages());
  EXPECT_TRUE(packetState().Packet.PacketOpen);
  CloseMessages();
  // With no messages.dat, opening creates one holding a single blank packet header block.
  EXPECT_EQ(readWorkFile("messages.dat"), Blanks(128));
}

TEST_F(MessagesFileTest, ReadsHeadersAndTextInOrder) {
  // block 1 packet header; message at 2 with two text blocks; message at 5
  // without text ("1" and five blanks); the next would follow at 6.
  // the second line runs over into the second text block
  const std::string text = "Hi\xE3" + std::string(120, 'a') + "\xE3" + "end\xE3";
  // Block 1 is blank, block 2 a header counting 3 blocks, blocks 3 and 4 text, and block 5 a
  // header counting 1. The upper-case file name is found all the same.
  writeWorkFile("MESSAGES.DAT", Blanks(128) + HeaderBytes("1", "3", 7) + Field(text, 256) +
                                    HeaderBytes("2", "1", 1234, 'R'));
  ASSERT_TRUE(OpenMessages());
  const BlockFile& file = packetState().Packet.MessagesFile;
  // BlockCount is the file size over 128: 640 / 128 = 5.
  EXPECT_EQ(BlockCount(file), 5);

  QwkHeader header;
  int32_t blocks = 0;
  ASSERT_TRUE(ReadHeader(header, 2, blocks));
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(HeaderConference(header), 7);
  EXPECT_EQ(GetField(header, QwkField::From), Field("SYSOP", 25));
  std::string body;
  // The body is the blocks after the header, (3 - 1) × 128 bytes, split at 0xE3.
  ASSERT_TRUE(ReadMessageBody(file, 2, blocks, body));
  EXPECT_EQ(SplitMessageLines(body),
            (std::vector<std::string>{"Hi", std::string(120, 'a'), "end"}));

  // The next header is at the current block plus its count: 2 + 3 = 5.
  ASSERT_TRUE(ReadHeader(header, 2 + blocks, blocks));
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(HeaderConference(header), 1234);
  // R at byte 125 marks the header read.
  EXPECT_TRUE(IsMarkedRead(header));
  ASSERT_TRUE(ReadMessageBody(file, 5, blocks, body));
  EXPECT_EQ(body, "");
}

TEST_F(MessagesFileTest, CutFileIsPaddedSoAppendsLandWhereTheIndexSays) {
  // The header claims 2 blocks, but only 50 text bytes follow.
  writeWorkFile("messages.dat", Blanks(128) + HeaderBytes("1", "2", 1) + std::string(50, 'T'));
  ASSERT_TRUE(OpenMessages());
  BlockFile& file = packetState().Packet.MessagesFile;
  // Opening pads the cut file to whole blocks with blanks: 128 + 128 + 50 becomes 384.
  EXPECT_EQ(file.size(), 3 * kBlockSize);

  QwkHeader reply = BlankHeader();
  PutField(reply, QwkField::Subject, "Re: Hello");
  SetHeaderBlockCount(reply, 2);
  int32_t block = 0;
  ASSERT_TRUE(AppendMessage(file, reply, EncodeTextBlocks("Thanks\r"), block));
  EXPECT_EQ(block, 4);  // (size before the append) / 128 + 1

  QwkHeader read;
  int32_t blocks = 0;
  ASSERT_TRUE(ReadHeader(read, block, blocks));
  EXPECT_EQ(read, reply);
  EXPECT_EQ(blocks, 2);
  CloseMessages();
  const std::string bytes = readWorkFile("messages.dat");
  // After the append the file has the three padded blocks, the reply header and one text block for
  // Thanks, five in all.
  EXPECT_EQ(bytes.size(), 5 * kBlockSize);
  EXPECT_EQ(bytes.substr(2 * 128, 128), std::string(50, 'T') + Blanks(78));
}

TEST_F(MessagesFileTest, EmptyFileGetsItsPacketHeaderBlock) {
  writeWorkFile("messages.dat", "");
  ASSERT_TRUE(OpenMessages());
  int32_t block = 0;
  ASSERT_TRUE(AppendMessage(packetState().Packet.MessagesFile, BlankHeader(), "", block));
  // An empty file first gets its blank block 1, so the first message lands at block 2.
  EXPECT_EQ(block, 2);
}

TEST_F(MessagesFileTest, ReadMarkGoesToByte125OfTheFileOnly) {
  writeWorkFile("messages.dat", Blanks(128) + HeaderBytes("1", "1", 1));
  ASSERT_TRUE(OpenMessages());
  QwkHeader header;
  int32_t blocks = 0;
  ASSERT_TRUE(ReadHeader(header, 2, blocks));
  // MarkHeaderRead writes R into the file's copy, and the header passed in stays unmarked.
  ASSERT_TRUE(MarkHeaderRead(packetState().Packet.MessagesFile, 2, header));
  EXPECT_FALSE(IsMarkedRead(header));
  CloseMessages();
  // Only byte 125 of block 2 changed.
  EXPECT_EQ(readWorkFile("messages.dat"), Blanks(128) + HeaderBytes("1", "1", 1, 'R'));
}

TEST_F(MessagesFileTest, OpenFailureIsReported) {
  // A work folder that does not exist keeps the file from being created.
  packetState().Settings.WorkDir = (test::tempDir() / "missing-folder").string();
  test::messages().expect(MsgResult::Ok, "Could not read file - Messages.DAT");
  EXPECT_FALSE(OpenMessages());
  EXPECT_FALSE(packetState().Packet.PacketOpen);
  // The open failure is shown as an error.
  EXPECT_EQ(test::messages().shown().at(0).kind, MsgKind::Error);
}

// A stranger's messages.dat: each row a file, the block asked for and what
// the reader makes of it. Refused reads show the one message and read
// nothing; a broken Blocks field is kept within the file.
TEST_F(MessagesFileTest, BadMessageFiles) {
  // Short headers and text are read as if blank-padded. A Blocks field that is 0, blank, not a
  // number or negative reads as 1, and one past the file is cut to the blocks the file holds, 2
  // here. Block numbers 0, 1, negative or past the end are refused and set blocks to 0.
  const struct {
    const char* name;
    std::string bytes;
    int32_t block;
    bool read;
    int32_t blocks;
  } rows[] = {
      {"header cut short", Blanks(128) + HeaderBytes("1", "1", 1).substr(0, 60), 2, true, 1},
      {"text block cut short", Blanks(128) + HeaderBytes("1", "3", 1) + TextBlock("a") + "xx", 2,
       true, 3},
      {"blocks 0", Blanks(128) + HeaderBytes("1", "0", 1), 2, true, 1},
      {"blocks blank", Blanks(128) + HeaderBytes("1", "", 1), 2, true, 1},
      {"blocks not a number", Blanks(128) + HeaderBytes("1", "x9", 1), 2, true, 1},
      {"blocks negative", Blanks(128) + HeaderBytes("1", "-4", 1), 2, true, 1},
      {"blocks past the end", Blanks(128) + HeaderBytes("1", "999999", 1) + TextBlock("a"), 2, true,
       2},
      {"block 0", Blanks(128) + HeaderBytes("1", "1", 1), 0, false, 0},
      {"block 1 is the packet header", Blanks(128) + HeaderBytes("1", "1", 1), 1, false, 0},
      {"negative block", Blanks(128) + HeaderBytes("1", "1", 1), -3, false, 0},
      {"one past the end", Blanks(128) + HeaderBytes("1", "1", 1), 3, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeWorkFile("messages.dat", row.bytes);
    ASSERT_TRUE(OpenMessages());
    if (!row.read) test::messages().expect(MsgResult::Ok, "Could not read file - Messages.DAT");
    QwkHeader header = BlankHeader();
    // Starts at -1 so that a refusal setting blocks to 0 shows.
    int32_t blocks = -1;
    EXPECT_EQ(ReadHeader(header, row.block, blocks), row.read);
    EXPECT_EQ(blocks, row.blocks);
    std::string body;
    if (row.read) {
      EXPECT_TRUE(ReadMessageBody(packetState().Packet.MessagesFile, row.block, blocks, body));
      // In every row that reads, the body is (blocks - 1) × 128 bytes, padding included.
      EXPECT_EQ(body.size(), static_cast<std::size_t>(blocks - 1) * kBlockSize);
    }
    CloseMessages();
  }
}

}  // namespace
}  // namespace ov
