#pragma once
// A packet written by the packet builder into the test's work folder, with
// messages.dat open and the conference lists filled as opening a packet
// fills them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packet/ControlDat.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace ov::test {

class ViewerPacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    packetState() = PacketState{};
    packetState().Settings.WorkDir = tempDir().string();
  }
  void TearDown() override {
    CloseMessages();
    packetState() = PacketState{};
  }

  static PacketState& state() { return packetState(); }

  // Writes the packet's files and opens it; QWKE when it has toreader.ext.
  static void openPacket(const builder::Packet& packet) {
    builder::writeFolder(builder::packetFiles(packet), tempDir(), builder::NameCase::Lower);
    PacketState& s = packetState();
    s.Packet.QwkeMode = !packet.toReaderExt.empty();
    if (ConferenceHasIndex(s.Settings.WorkDir, "Personal"))
      s.Packet.MailConferences.push_back(PseudoConferenceLine("Personal"));
    for (const builder::Conference& conference : packet.conferences) {
      const std::string number = std::to_string(conference.number);
      s.Packet.AllConferences.push_back(number + " " + conference.name);
      if (ConferenceHasIndex(s.Settings.WorkDir, number))
        s.Packet.MailConferences.push_back(MailConferenceLine(number, conference.name));
    }
    ASSERT_TRUE(OpenMessages());
  }

  static std::string messagesDat() { return readFileBytes(tempDir() / "messages.dat"); }

  // A message of conference 1 with the given text lines.
  static builder::Message message(uint32_t number, std::vector<std::string> lines) {
    builder::Message m;
    m.conference = 1;
    m.number = number;
    m.from = "JANE SENDER";
    m.to = "JOHN READER";
    m.subject = "Subject " + std::to_string(number);
    m.lines = std::move(lines);
    return m;
  }

  static builder::Packet onePacket(std::vector<builder::Message> messages) {
    builder::Packet packet;
    packet.conferences = {{1, "General"}, {2, "Chat"}};
    packet.messages = std::move(messages);
    return packet;
  }
};

}  // namespace ov::test
