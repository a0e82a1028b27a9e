// Taking up a reply packet that waits in the replies folder when a mail
// packet of its board is opened: the input is the waiting packet, a zip
// archive as it stands ("PK" first, damaged as the mutations make it) or
// the files of a reply packet ("@@FILE <name>" sections, zipped under the
// names given, so that names may differ only in case). The sample packet
// of the board is opened with the setting that takes old replies up, every
// message and reply read as the viewer reads it, and closed; the reply
// packet the close wrote is opened alone and closed once more. What is
// checked: the mail packet opens whatever waits beside it; the waiting
// packet is never lost: either it stays as it was, or its bytes are kept
// under a name of its own and the user is told; where the packet was read
// whole, the take-up lists each reply the packet really holds (read with
// libzip and a walker of the target's own) exactly once, header and text as
// they stand, and the packet the close writes in its place holds each of
// them that is not killed exactly once; every reply that was taken up and
// not killed comes back from the reply packet the close wrote, header and
// text unchanged, and none comes back twice; the close empties the work
// folder; nothing is written outside the reader's folders.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/support/FuzzWorld.h"
#include "fuzz/support/ReplyReference.h"
#include "packet/MessageBase.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("WaitingReplies", promise); }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeMailPacket(const fs::path& path) {
  static const std::vector<ov::builder::PacketFile> files =
      ov::builder::packetFiles(ov::fuzz::samplePacket());
  ov::builder::writeZip(files, path);
}

// The replies taken up that are not killed.
std::vector<ov::fuzz::TakenUpReply> keptReplies() {
  std::vector<ov::fuzz::TakenUpReply> replies = ov::fuzz::takenUpReplies("WaitingReplies");
  if (static_cast<int32_t>(replies.size()) != ov::packetState().Packet.ReplyCount)
    broken("the reply count is not the replies listed");
  std::erase_if(replies, [](const ov::fuzz::TakenUpReply& reply) { return reply.killed; });
  return replies;
}

// The replies a packet read whole holds, when the checks can know them.
std::optional<std::vector<ov::fuzz::ComparedReply>> replyReference(const fs::path& packet) {
  for (const ov::MessageRequest& box : ov::fuzz::messages().shown())
    if (box.text.find("could not be read whole") != std::string::npos) return std::nullopt;
  return ov::fuzz::ReferenceReplies(packet, "OVRIK");
}

std::vector<ov::fuzz::ComparedReply> notKilled(std::vector<ov::fuzz::ComparedReply> replies) {
  std::erase_if(replies, [](const ov::fuzz::ComparedReply& reply) { return reply.killed; });
  return replies;
}

// False when the close kept the packet open: it could not write every reply.
bool closeOrKeep(const fs::path& work) {
  if (ov::ClosePacket()) {
    if (!ov::fuzz::isEmptyFolder(work)) broken("the close left files in the work folder");
    return true;
  }
  if (!ov::packetState().Packet.PacketOpen) broken("a failed close forgot the packet");
  ov::CloseMessages();
  ov::packetState().Packet.ReplyFile.close();
  return false;
}

// The waiting packet as it was, or its bytes kept aside with the user told.
void checkWaitingPacketKept(const fs::path& waiting, const fs::path& kept,
                            const std::string& bytes, bool closed) {
  std::error_code error;
  if (fs::exists(kept, error)) {
    if (readFile(kept) != bytes) broken("the waiting packet kept aside is not the one that waited");
    return;
  }
  // Read whole: it stays until a close replaces it with what it held.
  if (!closed && (!fs::exists(waiting, error) || readFile(waiting) != bytes))
    broken("the waiting packet changed without a close");
}

void checkNothingWrittenElsewhere(const fs::path& waiting, const fs::path& kept) {
  const auto& f = ov::fuzz::folders();
  if (!ov::fuzz::onlyReaderFoldersAtRoot() || !ov::fuzz::isEmptyFolder(f.scratch) ||
      !ov::fuzz::isEmptyFolder(f.attached))
    broken("a file was written outside the reader's folders");
  for (const auto& entry : fs::directory_iterator(f.replies))
    if (entry.path() != waiting && entry.path() != kept)
      broken("a file other than the reply packet was written into the replies folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  const fs::path waiting = fuzz::folders().replies / "OVRIK.rep";
  const fs::path kept = waiting.string() + ".damaged";
  if (!fuzz::freshPacketInput(data, size, waiting)) return 0;  // names libzip itself refuses
  const std::string waitingBytes = readFile(waiting);
  const fs::path mail = fuzz::folders().packets / "OVRIK.QWK";
  writeMailPacket(mail);
  const fs::path work = packetState().Settings.WorkDir;

  if (!OpenPacket(mail.string())) broken("the mail packet did not open beside a waiting packet");
  std::error_code error;
  if (fs::exists(kept, error) && fuzz::messages().shown().empty())
    broken("a waiting packet was kept aside without a word");
  checkWaitingPacketKept(waiting, kept, waitingBytes, false);
  fuzz::readConferenceMessages(0);  // the replies included
  const bool complete = packetState().Packet.RepliesNotTakenUp == 0;
  const auto reference = complete ? replyReference(waiting) : std::nullopt;
  if (reference && fuzz::Compared(fuzz::takenUpReplies("WaitingReplies")) != *reference)
    broken("the take-up did not list each reply of the waiting packet once, as it stands");
  const std::vector<fuzz::TakenUpReply> taken = keptReplies();
  const bool closed = closeOrKeep(work);
  checkWaitingPacketKept(waiting, kept, waitingBytes, closed);
  if (closed && reference && !reference->empty() &&
      fuzz::ReferenceReplies(waiting, "OVRIK") != notKilled(*reference))
    broken("the packet that replaced the waiting one does not hold each of its replies once");
  if (!closed || !complete || taken.empty()) {
    checkNothingWrittenElsewhere(waiting, kept);
    return 0;
  }

  // The packet the close wrote holds the replies that were taken up, unchanged.
  fuzz::messages().clear();
  if (!OpenReplyPacket(waiting.string())) broken("the reply packet the close wrote does not open");
  if (!fuzz::messages().shown().empty()) broken("the reply packet the close wrote is not whole");
  if (keptReplies() != taken) broken("the written reply packet lost or changed replies");
  closeOrKeep(work);
  checkNothingWrittenElsewhere(waiting, kept);
  return 0;
}
