#pragma once
// Taking up a reply packet's replies and door commands into the work
// folder: the reply packet of a board waiting in the replies folder when a
// packet of that board is opened, or a reply packet opened alone. Every
// entry that lands on the reply file <BBSID>.msg or on todoor.ext is read
// (names that differ only in case and entries inside folders included), in
// archive order; a damaged archive is read as far as its local headers go.
// A reply packet that could not be read whole is never replaced: it is
// kept aside and the user is told what was taken up from it.
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// How a reply packet that could not be read whole is kept: renamed, when
// it waits under the name the close writes the board's reply packet to; a
// copy, when it was opened alone and the close writes over it.
enum class KeepAside { ByRenaming, ByCopying };

// The folder of the work folder a take-up reads the packet's entries into;
// removed with the take-up, and by the rescue of a left work folder.
inline constexpr const char* kTakeUpScratchFolder = "takeup";

struct ReplyPacketReading {
  std::string packet;
  // Why it could not be read whole, one text per cause; empty when it was.
  std::vector<std::string> problems;
  // What the take-up changed in what it read: replies that two entries
  // hold taken once, replies cut short taken as far as they go.
  std::vector<std::string> notices;
  bool doorCommands = false;  // todoor.ext was written into the work folder
  KeepAside keepAside = KeepAside::ByRenaming;
  std::string keptAs;         // where the packet is kept, when it is
  bool whole() const { return problems.empty(); }
};

// Writes <folder>/<bbsid>.msg from the packet's reply file entries (each
// reply once, with the Blocks field of what it has: JoinReplyEntries) and
// <folder>/todoor.ext from its todoor.ext entries (text after a Ctrl-Z
// dropped, a line that an earlier entry holds not repeated, and a line end
// at the end, so that the commands added later start on a line of their
// own). What was there under those names is replaced; nothing is written
// for a name without entries. The folder is the work folder at the open;
// the rescue of a left work folder reads a reply packet so too, to see
// whether the reply file took its replies up.
ReplyPacketReading ReadReplyPacket(const std::string& repFile, const std::string& bbsId,
                                   const std::string& folder);

// ReadReplyPacket into the work folder for the open packet's board; a
// packet that cannot be read whole is kept aside (how) by
// KeepAsideAndReport once the reply file has taken its replies up. Until
// then it stays where it is, so that an open cut short leaves it where the
// next open or the rescue of the work folder reads it again.
ReplyPacketReading TakeUpReplyPacket(const std::string& repFile, KeepAside how);

// Writes the door command files into target as one: text after a Ctrl-Z
// dropped, a line that an earlier file holds not repeated, and a line end
// at the end. False when a file could not be read or target written.
bool JoinDoorCommands(const std::vector<std::string>& files, const std::string& target);

// Keeps a reply packet under "<name>.damaged", or the first of
// "<name>.damaged-2", "-3", ... that no file has: an earlier kept file is
// never replaced, and one that holds the same bytes already is the one
// kept. The kept path; empty when it could not be kept.
std::string KeepDamagedReplyPacket(const std::string& repFile, KeepAside how);

// Tells the user which reply packet could not be read whole, why, how many
// replies (and whether its door commands) were taken up from it, and where
// the packet is kept; of one read whole, what the take-up changed. Nothing
// when it was read whole and taken up as it is.
void ReportReplyPacketReading(const ReplyPacketReading& reading, int32_t repliesTakenUp);

// Once the reply file has taken up the replies of a packet taken up by
// TakeUpReplyPacket: a packet that could not be read whole is kept aside as
// the reading says, and the user told (also of what the take-up changed).
void KeepAsideAndReport(ReplyPacketReading& reading);

}  // namespace ov
