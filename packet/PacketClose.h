#pragma once
// Closing a packet: the reply packet <BBSID>.rep is written from the replies
// that are still active, the work folder emptied and the packet manager's
// action applied to the mail packet.
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

class BlockFile;

// The close sequence; true when the packet was closed (or none was open).
// When the reply packet cannot be written, nothing is lost: the work folder,
// the reply file and the open packet stay as they were, and false comes back
// after "Could not create final Reply Packet" (with the failed step's own
// error). The reply packet is replaced whole through SafeReplacement; then
// the reply file leaves the work folder first, so that a crash at any step
// leaves the replies in the reply packet or in the work folder.
bool ClosePacket();
// Forgets the open packet: its record, the position in it and any
// composition start empty; settings and windows stay as they are.
void ResetPacketState();

// Rebuilds the reply file at target from replies.NDX and messages.dat,
// leaving out killed replies; each reply ends at the next one listed or at
// the next header, and is written with the block count of what is written.
// The replies of the open reply file that no record names follow them (an
// edited reply's earlier copy, marked killed there, excepted). When
// replies the index lists could not be read, the user is asked before the
// reply packet is written without them; No answers false. True also when
// there is no replies.NDX (then nothing is written and written answers
// false).
bool BuildReplyMessages(const std::string& target, bool& written);
// Packs the rebuilt reply file (and todoor.ext) into the reply packet.
bool CompressReplies();
bool CompressWithPkzip();
// The reply packet the close writes: <Replies>/<BBSID>.rep, or the reply
// packet that was opened alone.
std::string ReplyPacketTarget();
// The same for the packet of that file name, before the open has made it
// the open packet's.
std::string ReplyPacketTargetFor(const std::string& packetFileName);

// Renames ABC.QWK to ABC1.QWK (ABC2.QWK ... when taken); answers the name
// the packet has afterwards.
std::string RenamePacketNumbered(const std::string& packetFile);
std::string MovePacketToManagerDir(const std::string& packetFile);

// What the close shares with the rescue of a left work folder
// (packet/ReplyRescue).

// The folder of the work folder the rebuilt reply file is written in.
inline constexpr const char* kCloseStagingFolder = "closing";

enum class Rebuild { Done, NoIndex, MessagesUnreadable, TargetUnwritable };
struct RebuildCounts {
  int32_t written = 0;
  int32_t unreadable = 0;  // listed, not killed, but not found in messages.dat
  int32_t unlisted = 0;    // of the reply file, named by no record
};
// The reply file rebuilt at target: the first block, then every reply of
// the index that is not killed, its header with the block count of what is
// written (a reply ends where the next one listed starts, at the latest;
// one that cannot be read is counted and the rest still written), then the
// whole replies of the reply file as it was written that no record names
// and that are not killed there.
Rebuild RebuildReplyFile(const std::string& indexPath, const BlockFile& messages,
                         const BlockFile& replyFile, const std::string& bbsId,
                         const std::string& target, RebuildCounts& counts);
// Packs the files into the reply packet at target through SafeReplacement,
// checking that the archive lists them all first; empty when it is in
// place, else the failure to show.
std::string PackReplyPacket(const std::string& target, const std::vector<std::string>& files);

}  // namespace ov
