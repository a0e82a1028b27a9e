#pragma once
// The replies of a work folder left by an abnormal end, saved into reply
// packets that the open command opens: after any crash the next open of a
// board's packet offers every reply once, none lost and none doubled.
#include <string>

namespace ov {

// The open notes in the work folder the reply packet that the close will
// write (ReplyPacketTarget): the reply packet whose replies the reply file
// takes up, when it takes any up. A reply packet opened alone is noted
// before anything of it reaches the work folder.
inline constexpr const char* kReplyPacketNoteName = "replypacket.ctx";
void NoteReplyPacket();
void NoteReplyPacket(const std::string& target);

// What an interrupted write of a reply packet leaves in the folder and in
// its "rescued-<n>" folders: the pending file ".<ID>.rep.new", the archive
// library's temporary copy of it ".<ID>.rep.new.XXXXXX", and "rescued-<n>"
// folders left empty. Nothing else is touched.
void RemoveInterruptedReplyPacketWrites(const std::string& folder);

// Reply files left in a work folder by an abnormal end, each rebuilt as the
// close does (replies.NDX and messages.dat, then every reply of the reply
// file that no record names) and packed:
// - a reply packet of the board (the one noted at the open, else
//   <BBSID>.rep in the replies folder) that holds these replies already is
//   left as it is;
// - one whose replies the reply file took up is replaced by them through
//   SafeReplacement, the old one kept beside it as "<name>.before-rescue";
// - one that holds other replies stays, and these go into a folder of
//   their own in the replies folder ("rescued-<n>/<BBSID>.rep");
// - without one, they go into <BBSID>.rep in the replies folder.
// What an interrupted write of a reply packet left in the replies folder
// goes first. Answers where the replies are, one path a line. A reply file
// that was saved leaves the work folder; one that could not be packed
// stays there and sets failed.
std::string PackLeftoverReplies(const std::string& workDir, const std::string& repliesDir,
                                bool* failed = nullptr);

}  // namespace ov
