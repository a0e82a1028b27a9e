// The index and the headers of a 200,000-message conference: every record
// leads to its own message, read whole, and the count of index entries is
// right. How fast that is, the benchmark measures.
#include <gtest/gtest.h>

#include <cmath>

#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::WorkFolderTest;

constexpr int32_t kMessages = 200000;

// MBF from the floating-point form: value = m * 2^e with m in [0.5, 1).
std::string MbfRecord(int32_t value, uint8_t conference) {
  int exponent = 0;
  const double mantissa = std::frexp(static_cast<double>(value), &exponent);
  const auto fraction = static_cast<uint32_t>(std::ldexp(mantissa, 24)) & 0x7FFFFF;
  return {static_cast<char>(fraction & 0xFF), static_cast<char>((fraction >> 8) & 0xFF),
          static_cast<char>(fraction >> 16), static_cast<char>(exponent + 128),
          static_cast<char>(conference)};
}

std::string Header(int32_t number) {
  std::string h(128, ' ');
  const std::string text = std::to_string(number);
  h.replace(1, text.size(), text);
  h.replace(46, 5, "SYSOP");
  h[116] = '2';
  h[122] = '\xE1';
  h[123] = 1;
  h[124] = 0;
  return h;
}

class LargeConferenceTest : public WorkFolderTest {};

TEST_F(LargeConferenceTest, IndexAndHeadersOf200000Messages) {
  std::string messages(128, ' ');
  std::string index;
  messages.reserve(static_cast<std::size_t>(kMessages) * 256 + 128);
  index.reserve(static_cast<std::size_t>(kMessages) * 5);
  for (int32_t i = 0; i < kMessages; ++i) {
    messages += Header(i + 1);
    messages += "Hello\xE3" + std::string(122, ' ');
    index += MbfRecord(2 + 2 * i, 1);
  }
  writeWorkFile("messages.dat", messages);
  writeWorkFile("001.ndx", index);

  ASSERT_TRUE(OpenMessages());
  CountIndexedMessages();
  EXPECT_EQ(packetState().Packet.TotalIndexEntries, kMessages);
  IndexFile ndx;
  ASSERT_TRUE(ReadIndexFile(workFile("001.ndx").string(), ndx));
  ASSERT_EQ(ndx.count(), kMessages);

  int64_t numbers = 0;
  std::string body;
  for (int32_t record = 1; record <= ndx.count(); ++record) {
    QwkHeader header;
    int32_t blocks = 0;
    ASSERT_EQ(ReadHeaderAt(packetState().Packet.MessagesFile, ndx.block(record), header, blocks),
              HeaderRead::Ok);
    ASSERT_EQ(blocks, 2);
    ASSERT_TRUE(
        ReadMessageBody(packetState().Packet.MessagesFile, ndx.block(record), blocks, body));
    numbers += std::stoi(GetField(header, QwkField::Number));
  }
  EXPECT_EQ(numbers, int64_t{kMessages} * (kMessages + 1) / 2);
  // one record at a time through the file, as the viewer asks for them
  for (int32_t record = 1; record <= kMessages; record += 7)
    ASSERT_EQ(ReadIndexEntry(workFile("001.ndx").string(), record), 2 * record);
}

}  // namespace
}  // namespace ov
