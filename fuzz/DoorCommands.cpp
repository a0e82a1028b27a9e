// Adding and dropping conferences at the mail door of a hostile packet: the
// input is a zip archive as it stands ("PK" first) or the files of a packet
// ("@@FILE <name>" sections), as for OpenPacket. The packet is opened; every
// conference of control.dat is added (message types and extras chosen by
// the input's last byte) and every conference with mail dropped, each
// question answered Yes; then the packet is closed, which writes the reply
// packet, and that reply packet is opened alone. Checked: every control
// message the door was sent comes back from the reply packet, todoor.ext
// holds whole command lines only, and the work folder is empty after each
// close.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzWorld.h"
#include "packet/ControlMessages.h"
#include "packet/FileNames.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("DoorCommands", promise); }

// Each line of todoor.ext is one command ended by CR LF.
void checkToDoorLines() {
  const std::string path =
      ov::FindFileNoCase(ov::packetState().Settings.WorkDir, ov::kToDoorFileName);
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) broken("todoor.ext ends inside a line");
    const std::string line = bytes.substr(at, end - at);
    if (line.find_first_of("\r\n") != std::string::npos)
      broken("a line of todoor.ext holds a line break");
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  const fs::path packet = fuzz::folders().packets / "FUZZ.QWK";
  if (!fuzz::freshPacketInput(data, size, packet)) return 0;  // names libzip itself refuses
  const uint8_t choices = size > 0 ? data[size - 1] : 0;
  PacketState& state = packetState();
  state.Settings.AutoExtractAttached = true;
  const fs::path work = state.Settings.WorkDir;
  if (!OpenPacket(packet.string())) return 0;

  std::size_t asked = 0;
  for (const std::string& line : state.Packet.AllConferences) {
    if (++asked > 12) break;
    ConferenceChoice choice;
    choice.conferenceLine = line;
    choice.messageTypes = (choices & 3) == 3 ? -1 : choices & 3;
    choice.includeOwnMail = choices & 4;
    choice.keywordSearches = choices & 8;
    choice.filterSearches = choices & 16;
    fuzz::messages().expect(MsgResult::Yes);
    AddConference(choice, state.Packet);
    checkToDoorLines();
  }
  const auto conferences = static_cast<int32_t>(state.Packet.MailConferences.size());
  for (int32_t position = 1; position <= conferences && position <= 12; ++position) {
    state.Position.CurrentConference = position;
    fuzz::messages().expect(MsgResult::Yes);
    DropConference(state.Packet, state.Position);
    checkToDoorLines();
  }
  const int32_t sent = state.Packet.ReplyCount;
  const std::string bbsId = state.Packet.BbsId;
  if (!ClosePacket()) broken("the close did not write the door's commands");
  if (!ov::fuzz::isEmptyFolder(work)) broken("the close left files in the work folder");
  if (sent == 0) return 0;

  const std::string replies = FindFileNoCase(state.Settings.RepliesDir, bbsId + ".rep");
  if (replies.empty()) broken("the close wrote no reply packet");
  fuzz::messages().clear();
  if (!OpenReplyPacket(replies)) broken("the reply packet the close wrote does not open");
  if (state.Packet.ReplyCount != sent) broken("control messages were lost from the reply packet");
  if (!ClosePacket() || !ov::fuzz::isEmptyFolder(work)) broken("the reply packet did not close");
  return 0;
}
