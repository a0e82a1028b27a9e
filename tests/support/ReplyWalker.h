#pragma once
// Reply files (<BBSID>.MSG) and door commands read back by the tests with nothing of the
// reader's own code: block 1 holds the BBS ID, then each reply is a 128-byte
// header and as many text blocks as its Blocks field counts (the header
// included). A test compares what it wrote or posted with what a reply
// packet holds, one line per reply.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PacketDescription.h"

namespace ov::test {

// One reply as its bytes stand; the text fields without the blanks that
// fill them.
struct WalkedReply {
  char status = ' ';
  std::string number;  // a reply's Number field holds its conference number
  std::string date;
  std::string time;
  std::string to;
  std::string from;
  std::string subject;
  std::string password;
  std::string reference;
  std::string blocks;
  uint8_t active = 0;  // 0xE1 active, 0xE2 killed
  uint16_t conference = 0;
  // The text split at the line ends (0xE3); the blanks that fill the last
  // block left out.
  std::vector<std::string> lines;
};

struct WalkedReplyFile {
  std::string bbsId;  // block 1, without its filling blanks
  std::vector<WalkedReply> replies;
  // Empty when every Blocks field leads to the next reply or to the end.
  std::string problem;
};

WalkedReplyFile WalkReplyFile(std::string_view bytes);

// A reply as the packet builder writes it into a reply file, and as a post
// writes it: the Number field holds the conference.
WalkedReply AsWritten(const builder::Message& reply);

// One line: status, Number field, conference, To, From, Subject, reference,
// the active mark and the text. Date, time and password are left out: a
// post takes the clock's time.
std::string Described(const WalkedReply& reply);
std::vector<std::string> Described(const std::vector<WalkedReply>& replies);
std::vector<std::string> Described(const std::vector<builder::Message>& replies);

// Every reply of the reply file described, then the walk's problem, if any,
// as a line "<...>".
std::vector<std::string> DescribedReplies(std::string_view replyFile);

// The lines of a reply packet's todoor.ext, each ended by CR LF.
std::vector<std::string> DoorCommandLines(std::string_view toDoor);

}  // namespace ov::test
