#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
  PacketState& state = packetState();
  ResetPacketState();
  state.Settings.WorkDir = (test::dataDir() / "ovmail").string();
  state.Settings.RepliesDir = (test::tempDir() / "replies").string();
  for (const auto& dir : {state.Settings.WorkDir, state.Settings.RepliesDir})
    fs::create_directories(dir);
  state.Settings.InternalZip = true;
  state.Settings.HandleReplies = 2;
  state.Settings.ManagerAction = 0;
  state.Settings.AutoExtractAttached = false;
  SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");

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
