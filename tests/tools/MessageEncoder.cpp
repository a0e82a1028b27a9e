/*
 * Checks the builder's encoder against header bytes written out by hand. fullMessage fills every
 * field, padded blank-fills a text to its field width, and each test checks offsets, cuts, the
 * active mark, the Blocks field or the text blocks.
 */
#include "tools/MessageEncoder.h"

#include <gtest/gtest.h>

namespace ov::builder {
namespace {

// Expects text no longer than width.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

Message fullMessage() {
  Message message;
  message.conference = 300;
  message.number = 1234;
  message.to = "ALEX MORGAN";
  message.from = "JUDY PARK";
  message.subject = "Re: Saturday picnic";
  message.date = "03-14-24";
  message.time = "19:30";
  message.status = '*';
  message.password = "SECRET";
  message.reference = 1201;
  message.lines = {"Hi"};
  return message;
}

TEST(MessageHeader, PutsEveryFieldAtItsOffset) {
  // Conference 300 = 0x012C is written as 2C 01. Blocks is 2: the header plus one text block for
  // "Hi\xE3". Three blanks fill bytes 125 to 127.
  const std::string expected = std::string("*") + padded("1234", 7) + "03-14-24" + "19:30" +
                               padded("ALEX MORGAN", 25) + padded("JUDY PARK", 25) +
                               padded("Re: Saturday picnic", 25) + padded("SECRET", 12) +
                               padded("1201", 8) + padded("2", 6) + "\xE1" + "\x2C\x01" + "   ";
  ASSERT_EQ(expected.size(), kBlockSize);
  EXPECT_EQ(encodeMessage(fullMessage()).substr(0, kBlockSize), expected);
}

TEST(MessageHeader, CutsLongTextsToTheirFieldsAndWritesZeroReference) {
  Message message = fullMessage();
  message.to = std::string(30, 'T');
  message.subject = std::string(40, 'S');
  message.reference = 0;
  // The digits are cut from the right: 123456789 becomes "1234567".
  message.number = 123456789;  // nine digits in a seven-byte field
  const std::string header = encodeMessage(message).substr(0, kBlockSize);
  EXPECT_EQ(header.substr(1, 7), "1234567");
  EXPECT_EQ(header.substr(21, 25), std::string(25, 'T'));
  EXPECT_EQ(header.substr(46, 25), padded("JUDY PARK", 25));
  EXPECT_EQ(header.substr(71, 25), std::string(25, 'S'));
  EXPECT_EQ(header.substr(108, 8), "0       ");
}

TEST(MessageHeader, MarksKilledMessagesAndTakesABlocksOverride) {
  Message message = fullMessage();
  message.active = false;
  message.blocksField = "99";
  const std::string bytes = encodeMessage(message);
  // Only the Blocks field takes the "99"; the encoded size stays at header plus one text block.
  EXPECT_EQ(bytes.size(), 2 * kBlockSize);  // the text blocks stay those of the body
  EXPECT_EQ(bytes.substr(116, 6), "99    ");
  EXPECT_EQ(bytes[122], '\xE2');
}

TEST(MessageHeader, ReplyHoldsTheConferenceInTheNumberField) {
  Message message = fullMessage();
  message.conference = 7;
  message.number = 555;
  // encodeReply writes the conference 7 into Number, not the message number 555.
  const std::string header = encodeReply(message).substr(0, kBlockSize);
  EXPECT_EQ(header.substr(1, 7), padded("7", 7));
  EXPECT_EQ(header.substr(123, 2), std::string("\x07\x00", 2));
}

struct TextCase {
  const char* name;
  std::vector<std::string> lines;
  std::size_t blocks;
  std::string text;  // the stored text before padding
};

TEST(MessageText, EndsLinesWithE3AndPadsTheLastBlockWithBlanks) {
  // 127 bytes plus 0xE3 fill exactly one text block, giving 2 blocks. 128 bytes plus 0xE3 make 129
  // bytes and need two text blocks, giving 3. No lines means a header alone.
  const TextCase cases[] = {
      {"no lines", {}, 1, ""},
      {"one empty line", {""}, 2, "\xE3"},
      {"two lines", {"Hi", "there"}, 2, "Hi\xE3there\xE3"},
      {"exactly one block", {std::string(127, 'x')}, 2, std::string(127, 'x') + "\xE3"},
      {"one byte over", {std::string(128, 'x')}, 3, std::string(128, 'x') + "\xE3"},
  };
  for (const TextCase& c : cases) {
    Message message;
    message.lines = c.lines;
    const std::string bytes = encodeMessage(message);
    EXPECT_EQ(blockCount(message), c.blocks) << c.name;
    ASSERT_EQ(bytes.size(), c.blocks * kBlockSize) << c.name;
    EXPECT_EQ(bytes.substr(116, 6), padded(std::to_string(c.blocks), 6)) << c.name;
    const std::string text = bytes.substr(kBlockSize);
    EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.name;
    // Every byte after the stored text must be a filling blank.
    EXPECT_EQ(text.find_first_not_of(' ', c.text.size()), std::string::npos) << c.name;
  }
}

TEST(PaddedBlock, CutsOrPadsTo128Bytes) {
  EXPECT_EQ(paddedBlock("OVRIK"), padded("OVRIK", kBlockSize));
  // A 200-byte text keeps its first 128 bytes.
  EXPECT_EQ(paddedBlock(std::string(200, 'x')), std::string(kBlockSize, 'x'));
}

}  // namespace
}  // namespace ov::builder
