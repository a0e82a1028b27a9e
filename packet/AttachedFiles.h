#pragma once
// The QWKE attached files of the open packet as the reader's commands look
// them up: the file a message carries, and the list the explorer window is
// given, each entry with the From and Subject of its message; and taking an
// attached file out of the packet, then deleting it there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/MessageBase.h"

namespace ov {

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

}  // namespace ov
