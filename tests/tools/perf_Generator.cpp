#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/TestSupport.h"
#include "tests/tools/InfoZip.h"
#include "tools/PacketGenerator.h"

namespace ov::builder {
namespace {

// 200,000 messages in one conference (about 100 MB of messages.dat) must be
// written and zipped in seconds.
TEST(GeneratorPerformance, WritesA200000MessagePacketInSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const GeneratedPacket packet = writeGeneratedQwk({200000, 1, 1}, test::tempDir() / "BENCH.QWK");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("200,000 messages, %llu bytes of MESSAGES.DAT, written and zipped in %.2f s\n",
              static_cast<unsigned long long>(packet.messagesDatBytes), seconds);

  EXPECT_LT(seconds, 30.0);
  EXPECT_GT(packet.messagesDatBytes, 90'000'000u);
  EXPECT_LT(packet.messagesDatBytes, 110'000'000u);
  const std::vector<std::string> names = test::unzipListNames(test::tempDir() / "BENCH.QWK");
  EXPECT_NE(std::find(names.begin(), names.end(), "000.NDX"), names.end());
}

}  // namespace
}  // namespace ov::builder
