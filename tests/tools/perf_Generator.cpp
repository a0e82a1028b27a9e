#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestSupport.h"
#include "tests/tools/InfoZip.h"
#include "tools/PacketGenerator.h"

namespace ov::builder {
namespace {

// 200,000 messages in one conference (about 100 MB of messages.dat) are
// written and zipped; how fast, the benchmark shows.
TEST(GeneratorPerformance, WritesA200000MessagePacket) {
  const GeneratedPacket packet = writeGeneratedQwk({200000, 1, 1}, test::tempDir() / "BENCH.QWK");
  EXPECT_EQ(packet.messages, 200000u);
  EXPECT_GT(packet.messagesDatBytes, 90'000'000u);
  EXPECT_LT(packet.messagesDatBytes, 110'000'000u);
  const std::vector<std::string> names = test::unzipListNames(test::tempDir() / "BENCH.QWK");
  EXPECT_NE(std::find(names.begin(), names.end(), "000.NDX"), names.end());
}

}  // namespace
}  // namespace ov::builder
