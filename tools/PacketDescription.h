#pragma once
// What a packet holds, described in a few plain structures. The builder turns
// a description into the files a board sends (or a reader sends back); every
// text is bytes in code page 437, written as given.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ov::builder {

// Any failure to write a packet; the text names the file.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One file of a packet: its entry name and either its bytes or, when source is
// set, the file on disk that holds them (large generated files are never held
// in memory).
struct PacketFile {
  std::string name{};
  std::string bytes{};
  std::filesystem::path source{};
};

// The board data that control.dat holds, line by line.
struct Board {
  std::string bbsName = "Ovrik Test BBS";  // line 1
  std::string city = "Springfield, IL";    // line 2
  std::string phone = "555-555-0100";      // line 3
  std::string sysop = "Sam Sysop";         // line 4, written "<sysop>, Sysop"
  std::string doorSerial = "0";            // line 5, before the comma
  std::string bbsId = "OVRIK";             // line 5, after the comma
  std::string packetDate = "01-15-2024";   // line 6, before the comma
  std::string packetTime = "12:00:00";     // line 6, after the comma
  std::string userName = "JOHN READER";    // line 7
  std::string menuFile{};                  // line 8
  std::string netmailConference = "0";     // line 9
  // Line 10 (messages in the packet) and line 11 (conferences minus one) are
  // counted from the description.
  std::vector<std::string> trailerLines = {"WELCOME", "NEWS", "GOODBYE"};
  // Block 1 of messages.dat, padded with blanks to 128 bytes.
  std::string packetHeader = "Produced by OvrikQWK packet builder";
};

struct Conference {
  uint16_t number = 0;
  std::string name{};
};

// One message as its header and text blocks show it. Texts longer than their
// header field are cut to it.
struct Message {
  uint16_t conference = 1;
  uint32_t number = 1;
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject{};
  std::string date = "01-15-24";  // MM-DD-YY
  std::string time = "12:00";     // HH:MM
  char status = ' ';
  std::string password{};
  uint32_t reference = 0;
  std::vector<std::string> lines{};  // each stored with the line end 0xE3
  bool active = true;                // false: the killed mark 0xE2
  bool personal = false;             // also listed in PERSONAL.NDX
  bool indexed = true;               // listed in its conference's .NDX
  // Replaces the Blocks field text (to make bad headers); the text blocks
  // written stay those of the body.
  std::optional<std::string> blocksField{};
};

// One entry of newfiles.dat.
struct NewFile {
  std::string name{};  // "NAME.EXT"
  uint64_t size = 0;
  std::string date = "01-15-24";
  std::vector<std::string> description{};  // first line on the entry line
};

// A mail packet (.QWK). Optional files are written only when they have
// content; an empty one can be given through extraFiles.
struct Packet {
  Board board{};
  std::vector<Conference> conferences{};
  std::vector<Message> messages{};
  std::vector<std::pair<std::string, std::string>> doorId{};  // "KEY = VALUE" lines
  std::vector<std::string> toReaderExt{};                     // lines of toreader.ext
  std::vector<NewFile> newFiles{};
  std::vector<PacketFile> attachments{};
  // Added after the generated files; one whose name matches a generated file
  // without regard to case replaces it (and brings its own name).
  std::vector<PacketFile> extraFiles{};
  // Generated files left out, names compared without regard to case.
  std::vector<std::string> omittedFiles{};
};

// A reply packet (.REP): <BBSID>.MSG and, when it has lines, todoor.ext.
// The Number field of each reply header holds its conference number, so
// Message::number is not written.
struct ReplyPacket {
  std::string bbsId = "OVRIK";
  std::vector<Message> replies{};
  std::vector<std::string> toDoorExt{};
  std::vector<PacketFile> extraFiles{};
  std::vector<std::string> omittedFiles{};
};

}  // namespace ov::builder
