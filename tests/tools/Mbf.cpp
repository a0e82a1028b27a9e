#include "tools/Mbf.h"

#include <gtest/gtest.h>

namespace ov::builder {
namespace {

struct MbfCase {
  uint32_t value;
  MbfSingle bytes;
};

// Worked out by hand: exponent byte = 128 + (bit width of the value), the
// bits below the leading 1 left-aligned in the 23-bit fraction, low byte
// first, sign bit clear.
TEST(MbfSingle, EncodesBlockNumbersAsWorkedOutByHand) {
  const MbfCase cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},
      {1, {0x00, 0x00, 0x00, 0x81}},
      {2, {0x00, 0x00, 0x00, 0x82}},
      {3, {0x00, 0x00, 0x40, 0x82}},
      {128, {0x00, 0x00, 0x00, 0x88}},
      {255, {0x00, 0x00, 0x7F, 0x88}},
      {1000, {0x00, 0x00, 0x7A, 0x8A}},
      {65536, {0x00, 0x00, 0x00, 0x91}},
      {200000, {0x00, 0x50, 0x43, 0x92}},
      {16777215, {0xFF, 0xFF, 0x7F, 0x98}},
      // From 2^24 on only the top 24 bits are kept.
      {16777217, {0x00, 0x00, 0x00, 0x99}},
      {4294967295u, {0xFF, 0xFF, 0x7F, 0xA0}},
  };
  for (const MbfCase& c : cases) EXPECT_EQ(mbfSingle(c.value), c.bytes) << "value " << c.value;
}

TEST(IndexRecord, IsTheMbfBlockThenTheConferenceByte) {
  EXPECT_EQ(indexRecord(1000, 0x2C), std::string("\x00\x00\x7A\x8A\x2C", 5));
  EXPECT_EQ(indexRecord(2, 0), std::string("\x00\x00\x00\x82\x00", 5));
}

}  // namespace
}  // namespace ov::builder
