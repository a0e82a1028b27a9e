#pragma once
// The QWKE attached files of the open packet as the reader's commands look
// them up: the file a message carries, and the list the explorer window is
// given, each entry with the From and Subject of its message; taking an
// attached file out of the packet, then deleting it there; and where an
// attached file may never be written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/MessageBase.h"

namespace ov {

class ArchiveListing;
struct OpenPacketRecord;
struct PacketState;

// A header's message number as text: its Number field up to the first NUL,
// blanks removed at both ends.
std::string HeaderNumberText(const QwkHeader& header);

// The file attached to the message of that conference and number (the
// number as its header holds it); the last slot that matches wins. Empty
// when no slot matches or the number is not a number.
std::string AttachedFileOf(const OpenPacketRecord& packet, uint16_t conference,
                           std::string_view numberText);

// One attached file as the explorer window is told of it; texts are packet
// bytes.
struct ExplorerAttachment {
  std::string number;      // the message number in decimal
  std::string conference;  // the conference's line of the all-conference list
  std::string fileName;
  std::string from;        // empty when the message is not in the index
  std::string subject;
  bool operator==(const ExplorerAttachment&) const = default;
};

// Every filled slot in order. From and Subject come from the header of the
// message of that number in its conference's index file: each index is read
// once, and its headers only until every message asked of it is found.
std::vector<ExplorerAttachment> ExplorerAttachments(const PacketState& state);

// Extracts the packet's entry of that name into the folder; true when the
// archive reported success and the file is there, else false after a
// message that names the file.
bool ExtractAttachedEntry(const std::string& packet, const std::string& name,
                          const std::string& folder);
// Deletes the entry from the packet (the zip library writes the packet anew
// and renames it over the old one); false after a message when the archive
// reported a failure.
bool DeleteAttachedEntry(const std::string& packet, const std::string& name);

// The folders the reader looks for mail and reply packets in: the packets
// and replies folders of the settings and the folder of the packet in hand.
std::vector<std::string> PacketFolders(const std::string& packetsDir,
                                       const std::string& repliesDir,
                                       const std::string& packetFile);
// True when a file of that name in the folder would be taken for a mail or
// reply packet: a name ending in ".qwk" or ".rep", in any case, in one of
// the packet folders. No attached file is ever written so.
bool WouldPassForPacket(const std::string& folder, const std::string& name,
                        const std::vector<std::string>& packetFolders);
// Names of attached files (code page 437) for a message: in UTF-8, joined
// by ", ".
std::string JoinedNames(const std::vector<std::string>& names);
// Whether a file of that name (code page 437) may be written into the
// folder from a message, by Extract or a decoder: never under a mail or
// reply packet's name where the reader looks for packets (the settings'
// folders and the open packet's), where the next open would take a board's
// file up as the user's replies or open it as mail. False after a message
// that names it (shownName: the name in UTF-8).
bool MayWriteAttachedFile(const std::string& folder, const std::string& name,
                          const std::string& shownName);
// Why such a file was not extracted into the folder.
std::string PassesForPacketText(const std::string& name, const std::string& folder);
// The same for a name in UTF-8 (a MIME part's, decoded from its character set).
std::string PassesForPacketUtf8Text(const std::string& name, const std::string& folder);

// The open's automatic extraction of the attached files and downloads into
// the attached-files folder, each name looked up in the packet's listing
// and all of them taken out in one reading of the packet. It never replaces
// a file: a name that is in the folder already is left out (silently when
// that file has the entry's size and time, so it is the one extracted
// before), as is a name that would pass for a mail or reply packet there;
// both are told in one box. When the sizes the packet declares for the
// rest do not fit in the folder's free space, none is extracted and the
// user is told once. When the settings say so, what was extracted leaves
// the packet afterwards (in one rewriting; a name the packet holds more
// than once stays). False when a file could not be extracted or deleted,
// after one message naming them.
bool AutoExtractAttachedFiles(const std::string& packet, const ArchiveListing& listing);

}  // namespace ov
