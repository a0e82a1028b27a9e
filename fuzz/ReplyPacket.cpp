// Taking up a reply packet (.REP) and writing it again: the input is a zip
// archive as it stands ("PK" first) or the files of a reply packet
// ("@@FILE <name>" sections, zipped under the names given). The board's
// files are kept in its board folder, as a mail packet of that board left
// them. The reply packet is opened alone, every reply read as the viewer
// reads it, and closed, which rebuilds the reply file and packs it over the
// reply packet; that packet is then opened and closed once more. What is
// checked: a failed open says so and leaves the work folder empty; where
// the packet was read whole, the take-up lists each reply it really holds
// (read with libzip and a walker of the target's own) exactly once, header
// and text as they stand, and the packet the close writes over it holds
// each of them that is not killed exactly once; every reply that was taken
// up and not killed comes back from the packet the close wrote, header and
// text unchanged, and none comes back twice; the close empties the work
// folder; nothing is written outside the reader's folders.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/FuzzWorld.h"
#include "fuzz/support/ReplyReference.h"
#include "packet/MessageBase.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/FileNames.h"
#include "packet/ReplyFile.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("ReplyPacket", promise); }

// The board files of the sample packet, as the board folder keeps them.
void keepBoardFiles() {
  static const std::vector<ov::builder::PacketFile> files =
      ov::builder::packetFiles(ov::fuzz::samplePacket());
  const fs::path board = ov::fuzz::folders().data / "OVRIK";
  fs::create_directories(board);
  for (const auto& file : files)
    if (ov::IsBoardFile(file.name)) ov::fuzz::writeFile(board / ov::LowerCase(file.name), file.bytes);
}

void checkNothingWrittenElsewhere() {
  using ov::fuzz::isEmptyFolder;
  const auto& f = ov::fuzz::folders();
  if (!ov::fuzz::onlyReaderFoldersAtRoot() || !isEmptyFolder(f.scratch) ||
      !isEmptyFolder(f.attached) || !isEmptyFolder(f.replies))
    broken("a file was written outside the reader's folders");
}

void closeOrKeep(const fs::path& work) {
  if (ov::ClosePacket()) {
    if (!ov::fuzz::isEmptyFolder(work)) broken("the close left files in the work folder");
    return;
  }
  // A close that could not write every reply keeps them in the work folder.
  if (!ov::packetState().Packet.PacketOpen) broken("a failed close forgot the packet");
  if (ov::FindFileNoCase(work.string(), ov::kRepliesIndexName).empty())
    broken("a failed close lost the replies index");
  ov::CloseMessages();
  ov::packetState().Packet.ReplyFile.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  const fs::path packet = fuzz::folders().packets / "OVRIK.REP";
  if (!fuzz::freshPacketInput(data, size, packet)) return 0;  // names libzip itself refuses
  keepBoardFiles();
  const fs::path work = packetState().Settings.WorkDir;

  if (!OpenReplyPacket(packet.string())) {
    if (fuzz::messages().shown().empty()) broken("a failed open said nothing");
    if (packetState().Packet.PacketOpen) broken("a failed open left the packet open");
    if (!ov::fuzz::isEmptyFolder(work)) broken("a failed open left files in the work folder");
    checkNothingWrittenElsewhere();
    return 0;
  }
  fuzz::readConferenceMessages(0);  // the replies included
  bool readWhole = true;
  for (const MessageRequest& box : fuzz::messages().shown())
    readWhole = readWhole && box.text.find("could not be read whole") == std::string::npos;
  const bool takenUpWhole = packetState().Packet.RepliesNotTakenUp == 0;
  const auto reference =
      readWhole && takenUpWhole ? fuzz::ReferenceReplies(packet, "OVRIK") : std::nullopt;
  if (reference && fuzz::Compared(fuzz::takenUpReplies("ReplyPacket")) != *reference)
    broken("the take-up did not list each reply of the packet once, as it stands");
  std::vector<fuzz::TakenUpReply> kept;
  for (fuzz::TakenUpReply& reply : fuzz::takenUpReplies("ReplyPacket"))
    if (!reply.killed) kept.push_back(std::move(reply));
  if (static_cast<int32_t>(fuzz::takenUpReplies("ReplyPacket").size()) !=
      packetState().Packet.ReplyCount)
    broken("the reply count is not the replies listed");
  const bool complete = packetState().Packet.RepliesNotTakenUp == 0;
  const bool anyReplies = packetState().Packet.ReplyCount > 0;
  closeOrKeep(work);
  if (!packetState().Packet.PacketOpen && reference && anyReplies) {
    std::vector<fuzz::ComparedReply> expected = *reference;
    std::erase_if(expected, [](const fuzz::ComparedReply& reply) { return reply.killed; });
    if (fuzz::ReferenceReplies(packet, "OVRIK") != expected)
      broken("the packet the close wrote does not hold each of its replies once");
  }
  if (packetState().Packet.PacketOpen || !complete || !anyReplies) {
    checkNothingWrittenElsewhere();
    return 0;
  }

  // The packet the close wrote holds the replies that were kept, unchanged.
  fuzz::messages().clear();
  if (!OpenReplyPacket(packet.string())) broken("the reply packet the close wrote does not open");
  if (packetState().Packet.RepliesNotTakenUp != 0)
    broken("replies of the written reply packet were not taken up");
  if (fuzz::takenUpReplies("ReplyPacket") != kept)
    broken("the written reply packet lost or changed replies");
  closeOrKeep(work);
  checkNothingWrittenElsewhere();
  return 0;
}
