#pragma once
// Closing a packet: the reply packet <BBSID>.rep is written from the replies
// that are still active, the work folder emptied and the packet manager's
// action applied to the mail packet.
#include <string>

namespace ov {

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

// Renames ABC.QWK to ABC1.QWK (ABC2.QWK ... when taken); answers the name
// the packet has afterwards.
std::string RenamePacketNumbered(const std::string& packetFile);
std::string MovePacketToManagerDir(const std::string& packetFile);

// Reply files left in a work folder by an abnormal end, each packed into
// <BBSID>.rep in the replies folder or, when that one holds other replies,
// into a folder of its own there ("rescued-<n>/<BBSID>.rep"), which opens
// as any reply packet. A reply packet that holds the same replies already
// is left as it is. Answers where the replies are, one path a line. A reply
// file that was saved leaves the work folder; one that could not be packed
// stays there and sets failed.
std::string PackLeftoverReplies(const std::string& workDir, const std::string& repliesDir,
                                bool* failed = nullptr);

}  // namespace ov
