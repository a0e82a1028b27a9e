/*
 * Toggles a reply between active and killed. It finds the header block through the reply's record
 * in replies.NDX, flips the active byte and writes the header back to messages.dat.
 */
#include "packet/ReplyKill.h"

#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReplyFile.h"
#include "platform/MessageService.h"

namespace ov {

bool ToggleReplyKilled(int32_t replyNumber) {
  PacketState& state = packetState();
  const std::string index = FindFileNoCase(state.Settings.WorkDir, kRepliesIndexName);
  if (index.empty()) return false;
  const int32_t block = ReadIndexEntry(index, replyNumber);
  // A block of 0 is taken as no record for that position.
  if (block == 0) return false;
  QwkHeader header{};
  int32_t blocks = 0;
  if (!ReadHeader(header, block, blocks)) return false;
  // Any mark other than active becomes active.
  header[kActiveOffset] = header[kActiveOffset] == kActiveMessage ? kKilledMessage : kActiveMessage;
  if (WriteHeaderAt(state.Packet.MessagesFile, block, header)) return true;
  showError(kMessagesWriteError);
  return false;
}

}  // namespace ov
