#include <gtest/gtest.h>

#include "platform/Cp437.h"

namespace ov {
namespace {

TEST(Cp437, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToCp437(FromCp437(all)), all);
}

TEST(Cp437, KnownGlyphsAndUnknownCharacters) {
  EXPECT_EQ(FromCp437("\xB0\xE3\x81\xC9"), QString::fromUtf8("\u2591\u03C0\u00FC\u2554"));
  EXPECT_EQ(ToCp437(QString::fromUtf8("caf\u00E9 \u20AC")), "caf\x82 ?");
}

}  // namespace
}  // namespace ov
