#pragma once
// Opening a mail packet (.QWK) or a reply packet (.REP) into the work folder.
#include <optional>
#include <string>

namespace ov {

class ArchiveListing;

// Opens a .QWK packet (a .REP is handed to OpenReplyPacket). On failure one
// message is shown, the work folder is emptied and the state reset.
bool OpenPacket(const std::string& packetFile);
// Opens a reply packet alone, with the board files kept from its mail packet.
bool OpenReplyPacket(const std::string& replyFile);

// Starts a reply packet for a board without its mail packet, from the
// board files kept in its board folder ("<BBSID>.REP", no folder).
bool StartNewReplyPacket(const std::string& bbsId);

// The packet's files (*.ndx, *.id, *.ext and *.dat or, for a .REP, *.msg)
// extracted into the work folder in one reading of the archive; true when
// one of those kinds came out whole (a damaged entry is left out). The
// indexes go into the packet's index store instead of a file each when
// the listing shows that they fit in memory. filesToExtract is how many
// there are, when the caller has listed the packet already (the progress
// gauge's total); else the packet is listed. listing, the packet's listing
// when the caller has made it, is where the attached files are looked up.
bool ExtractPacket(const std::string& packetFile,
                   std::optional<int> filesToExtract = std::nullopt,
                   const ArchiveListing* listing = nullptr);
// The whole packet unpacked into the work folder by the external pkunzip.
bool ExtractWithPkunzip(const std::string& packetFile);
// Fills the attached-file slots and downloads from toreader.ext and, when so
// set, extracts the attached files into the attached-files folder, looked up
// in the packet's listing (made here when none is given).
void ExtractAttachedFiles(const std::string& packetFile, const ArchiveListing* listing = nullptr);

}  // namespace ov
