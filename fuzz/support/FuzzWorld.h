#pragma once
// What every fuzz target shares: a private folder tree made once per
// process (registry file, data folder with the work folder and the board
// folders, packets, replies and attached-files folders), scripted message
// and dialog services that answer every box, and before each input a fresh
// packet state over emptied folders.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ScriptedServices.h"
#include "tools/PacketDescription.h"

namespace ov::fuzz {

struct Folders {
  std::filesystem::path root;
  std::filesystem::path data;  // OVQWK_DATA: the work folder and the board folders
  std::filesystem::path work;
  std::filesystem::path packets;
  std::filesystem::path replies;
  std::filesystem::path attached;
  std::filesystem::path scratch;  // the target's own files
};
const Folders& folders();

// Empties every folder, puts a fresh packet state (work, packets, replies
// and attached-files folders set, the internal zip library in use) and
// forgets the boxes of the last input.
void freshInput();

// Every box is recorded and answered with the answer that does least
// (OK, No or Cancel).
ScriptedMessageService& messages();

std::string_view bytesOf(const uint8_t* data, std::size_t size);

// Ends the run as a finding: the target broke the promise named.
[[noreturn]] void broken(const char* target, const char* promise);
bool isEmptyFolder(const std::filesystem::path& folder);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The packet the seeds and the fixed parts of some targets are made from:
// a QWKE packet with three conferences, personal mail, a killed message,
// door.id, toreader.ext with AREA, ATTACH, FILE and keyword lines, and an
// attached file.
builder::Packet samplePacket();

// The files of a packet as one fuzz input: each file is "@@FILE <name>"
// and a line end, then its bytes, files separated by a line end. Any text
// before the first "@@FILE " is ignored.
std::string joinPacketFiles(const std::vector<builder::PacketFile>& files);
std::vector<builder::PacketFile> splitPacketFiles(std::string_view input);

// Writes an input as a packet: a zip archive as it is, anything else as
// files joined as above and zipped. False when libzip refuses the names.
bool writePacketInput(std::string_view input, const std::filesystem::path& packet);
// freshInput(), then the input written as the packet.
bool freshPacketInput(const uint8_t* data, std::size_t size, const std::filesystem::path& packet);

// Whether the root of the folder tree holds only the reader's folders and
// the registry.
bool onlyReaderFoldersAtRoot();

// Locates and loads, as the viewer does, the first `limit` messages of each
// conference with mail (0: all of them).
void readConferenceMessages(int32_t limit);

// One reply as the open took it up: its header (block count included) and
// its text blocks; replies compare by those two.
struct TakenUpReply {
  std::string header;
  std::string body;
  bool killed = false;
  bool operator==(const TakenUpReply& other) const {
    return header == other.header && body == other.body;
  }
};
// The replies that replies.NDX lists, in its order. A listed reply that
// cannot be read ends the run as a finding of the target.
std::vector<TakenUpReply> takenUpReplies(const char* target);

}  // namespace ov::fuzz
