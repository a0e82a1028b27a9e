#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/packet/PacketFixture.h"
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

// Mail of a conference that control.dat does not list is shown under a
// plain name, once, even when the index is in the packet under two names.
TEST(UnlistedConferences, IndexedConferenceMissingFromControlDatIsShownOnce) {
  PrepareEngineState(2);
  PacketState& state = packetState();

  builder::Packet packet;
  packet.board.bbsId = "OVRIK";
  packet.conferences = {{1, "General"}};
  packet.messages = {{.conference = 1, .number = 1, .subject = "Listed", .lines = {"a"}},
                     {.conference = 7, .number = 2, .subject = "Unlisted", .lines = {"b"}}};
  for (const auto& file : builder::packetFiles(packet))
    if (file.name == "007.NDX") packet.extraFiles.push_back({"7.NDX", file.bytes, {}});
  const fs::path qwk = test::tempDir() / "OVRIK.QWK";
  builder::writeQwk(packet, qwk);

  ASSERT_TRUE(OpenPacket(qwk.string()));
  const auto& lines = state.Packet.MailConferences;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return FirstWord(line) == "007"; }),
            1);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("Conference 7") != std::string::npos;
  }));
  EXPECT_TRUE(ClosePacket());
}

}  // namespace
}  // namespace ov
