#pragma once
// A packet engine set up as the reader runs it: work, replies, packets and
// attached-files folders of the test's own, the zip libraries beside the
// test, and a sample packet with three conferences, door.id and
// toreader.ext.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/QwkeFiles.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace ov {

namespace fs = std::filesystem;

inline std::string Shell(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (pipe) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get());
    if (n == 0) break;
    out.append(buffer, n);
  }
  return out;
}

inline builder::Packet SamplePacket() {
  builder::Packet packet;
  packet.board.bbsId = "OVRIK";
  packet.conferences = {{0, "Main Board"}, {1, "General Chat"}, {2, "Internet Mail"}};
  packet.messages = {
      {.conference = 1, .number = 10, .to = "ALL", .from = "SAM", .subject = "Hello",
       .lines = {"First message", "> quoted"}},
      {.conference = 1, .number = 11, .to = "JOHN READER", .from = "ANN", .subject = "For you",
       .lines = {"Personal text"}, .personal = true},
      {.conference = 2, .number = 12, .to = "ALL", .from = "BOB", .subject = "Net",
       .lines = {"Internet area"}},
  };
  packet.toReaderExt = {builder::areaLine(1, "aF"), builder::areaLine(2, "aI")};
  packet.doorId = {{"DOOR", "TestDoor"}, {"CONTROLNAME", "QMAIL"}};
  return packet;
}

// Puts a 32-bit value into a field of the entry's local header and of its
// central directory record (offsets from each one's start).
inline void PutEntryField(const fs::path& zip, const std::string& entry, std::size_t localField,
                          std::size_t centralField, uint32_t value) {
  std::string bytes = test::readFileBytes(zip);
  auto put32 = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  auto nameAt = [&](std::size_t at, std::size_t lengthAt) {
    const std::size_t length = static_cast<uint8_t>(bytes[lengthAt]) |
                               static_cast<uint8_t>(bytes[lengthAt + 1]) << 8;
    return length == entry.size() && bytes.compare(at, entry.size(), entry) == 0;
  };
  for (std::size_t at = 0; at + 46 + entry.size() <= bytes.size(); ++at) {
    if (bytes.compare(at, 4, "PK\x03\x04") == 0 && nameAt(at + 30, at + 26)) put32(at + localField);
    if (bytes.compare(at, 4, "PK\x01\x02") == 0 && nameAt(at + 46, at + 28))
      put32(at + centralField);
  }
  test::writeFileBytes(zip, bytes);
}

// Makes the archive declare another size for the entry, in its local
// header and in its central directory, as a hostile or damaged packet does.
inline void DeclareSize(const fs::path& zip, const std::string& entry, uint32_t size) {
  PutEntryField(zip, entry, 22, 24, size);
}

// Makes the entry's data fail its checksum, as a damaged download does.
inline void DamageChecksum(const fs::path& zip, const std::string& entry) {
  PutEntryField(zip, entry, 14, 16, 0xDEADBEEF);
}

// A fresh packet state for engine tests: the work and replies folders made,
// the internal zip library, no manager action, no automatic extraction.
inline void PrepareEngineState(int handleReplies) {
  PacketState& state = packetState();
  ResetPacketState();
  state.Settings.WorkDir = (test::dataDir() / "ovmail").string();
  state.Settings.RepliesDir = (test::tempDir() / "replies").string();
  for (const auto& dir : {state.Settings.WorkDir, state.Settings.RepliesDir})
    fs::create_directories(dir);
  state.Settings.InternalZip = true;
  state.Settings.HandleReplies = handleReplies;
  state.Settings.ManagerAction = 0;
  state.Settings.AutoExtractAttached = false;
  SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
}

class PacketLifeCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEngineState(1);
    PacketState& state = packetState();
    state.Settings.PacketsDir = (test::tempDir() / "packets").string();
    state.Settings.AttachedDir = (test::tempDir() / "attached").string();
    for (const auto& dir : {state.Settings.PacketsDir, state.Settings.AttachedDir})
      fs::create_directories(dir);
  }
  void TearDown() override {
    packetState().Packet.PacketOpen = false;
    ResetPacketState();
  }

  fs::path packetPath(const std::string& name = "OVRIK.QWK") {
    return fs::path(packetState().Settings.PacketsDir) / name;
  }
  fs::path writeSample(const builder::Packet& packet = SamplePacket()) {
    builder::writeQwk(packet, packetPath());
    return packetPath();
  }
  fs::path repPath() { return fs::path(packetState().Settings.RepliesDir) / "OVRIK.rep"; }

  // Posts one reply to the conference as the editor would.
  void post(const std::string& conference, const std::string& to, bool isPrivate,
            uint32_t areaFlags, const std::vector<std::string>& text) {
    PacketState& state = packetState();
    state.Compose.ReplyConf = conference;
    state.Compose.ReplyTo = to;
    state.Compose.ReplySubject = "Re: test";
    state.Compose.ReplyPrivate = isPrivate;
    state.Compose.ComposeAreaFlags = areaFlags;
    state.Compose.OrigRecipient = "NEWMSG";
    QwkHeader header{};
    BuildReplyHeader(header);
    SetReplyReference(header);
    ASSERT_TRUE(PostReply(text, {}, false, header));
  }

  // The reply post() writes, as the test describes it: a new message from
  // the packet's user, its text after the empty line every post begins with.
  static builder::Message Posted(const std::string& to, const std::vector<std::string>& text,
                                 uint16_t conference = 1, bool isPrivate = false) {
    std::vector<std::string> lines = {""};
    lines.insert(lines.end(), text.begin(), text.end());
    return {.conference = conference, .to = to, .from = "JOHN READER", .subject = "Re: test",
            .status = isPrivate ? '+' : ' ', .lines = lines};
  }

  bool workFolderEmpty() { return fs::is_empty(packetState().Settings.WorkDir); }
};

}  // namespace ov
