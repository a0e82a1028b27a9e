/*
 * Reads a reply file back with byte offsets of its own, so the tests need none of the reader's
 * parsing. The first 128-byte block is the BBS ID; WalkReplyFile then steps from header to header
 * by each Blocks field, and ReplyOf cuts a header into fields and its text blocks into lines.
 * AsWritten gives a builder message the same shape, so Described prints both in one form and a
 * test compares the lines. DescribedReplies adds the walk's problem after the replies, and
 * DoorCommandLines splits a door command file at CR LF.
 */
#include "tests/support/ReplyWalker.h"

#include <algorithm>
#include <cstdio>

namespace ov::test {
namespace {

constexpr std::size_t kBlock = 128;
// TextLines splits the text at this byte, so it can never be part of a line.
constexpr char kLineEnd = '\xE3';
constexpr std::size_t kFieldWidth = 25;

struct Field {
  std::size_t at;
  std::size_t width;
};
// Header offsets: byte 0 is the status, then these fields run back to back (1+7=8, 8+8=16, …
// 116+6=122), followed by the active mark at 122 and two conference bytes at 123 and 124.
constexpr Field kNumber{1, 7};
constexpr Field kDate{8, 8};
constexpr Field kTime{16, 5};
constexpr Field kTo{21, 25};
constexpr Field kFrom{46, 25};
constexpr Field kSubject{71, 25};
constexpr Field kPassword{96, 12};
constexpr Field kReference{108, 8};
constexpr Field kBlocks{116, 6};
constexpr std::size_t kActiveAt = 122;
constexpr std::size_t kConferenceAt = 123;

std::string WithoutTrailingBlanks(std::string_view text) {
  // For empty or all-blank text, end is npos and the result is empty.
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string FieldText(std::string_view header, Field field) {
  return WithoutTrailingBlanks(header.substr(field.at, field.width));
}

// The decimal count of a Blocks field (blanks around it allowed); zero when
// it is none.
std::size_t BlockCount(std::string_view field) {
  // Blanks are allowed only around the digits: "12    " gives 12, but " 1 2  " gives 0 because the
  // inner blank is not a digit. The walk reports a zero as a problem.
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const std::size_t last = field.find_last_not_of(' ');
  std::size_t count = 0;
  for (const char c : field.substr(first, last - first + 1)) {
    if (c < '0' || c > '9') return 0;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  return count;
}

std::vector<std::string> TextLines(std::string_view blocks) {
  // The trailing blanks that fill the last block are trimmed first, so they produce no extra line.
  // Blanks inside a line ended by 0xE3 stay: "Hi \xE3   " gives the single line "Hi ".
  const std::string text = WithoutTrailingBlanks(blocks);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    // A last line with no 0xE3 runs to the end of the text. A text ending in 0xE3 gives no empty
    // last line, because at then equals the size.
    const std::size_t end = std::min(text.find(kLineEnd, at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

WalkedReply ReplyOf(std::string_view header, std::string_view textBlocks) {
  WalkedReply reply;
  reply.status = header[0];
  reply.number = FieldText(header, kNumber);
  reply.date = FieldText(header, kDate);
  reply.time = FieldText(header, kTime);
  reply.to = FieldText(header, kTo);
  reply.from = FieldText(header, kFrom);
  reply.subject = FieldText(header, kSubject);
  reply.password = FieldText(header, kPassword);
  reply.reference = FieldText(header, kReference);
  reply.blocks = FieldText(header, kBlocks);
  reply.active = static_cast<uint8_t>(header[kActiveAt]);
  // The conference is stored low byte first: bytes 0x2C 0x01 read as 0x012C = 300.
  reply.conference = static_cast<uint16_t>(static_cast<uint8_t>(header[kConferenceAt]) |
                                           static_cast<uint8_t>(header[kConferenceAt + 1]) << 8);
  reply.lines = TextLines(textBlocks);
  return reply;
}

// Bytes a reader of the test output can tell apart: quotes and bytes
// outside printable ASCII escaped.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A quote or backslash is escaped like a non-printable byte, so the quoting stays unambiguous:
    // a quote shows as \x22.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else {
      // "\xFF" plus its terminator takes 5 bytes, which fits in 8.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    }
  }
  return quoted + "\"";
}

std::string Mark(uint8_t active) {
  if (active == 0xE1) return "active";
  if (active == 0xE2) return "killed";
  // Any other byte is shown quoted, so a wrong mark stands out in the comparison.
  return "mark " + Quoted(std::string(1, static_cast<char>(active)));
}

std::string Cut(const std::string& text) {
  // A header text field holds at most 25 bytes, so the expected text is cut the way the walker
  // would read it back.
  return WithoutTrailingBlanks(std::string_view(text).substr(0, kFieldWidth));
}

}  // namespace

WalkedReplyFile WalkReplyFile(std::string_view bytes) {
  WalkedReplyFile walked;
  // A file shorter than one block has no ID, and the result holds no replies.
  if (bytes.size() < kBlock) {
    walked.problem = "no BBS ID block";
    return walked;
  }
  walked.bbsId = WithoutTrailingBlanks(bytes.substr(0, kBlock));
  for (std::size_t at = kBlock; at < bytes.size();) {
    const std::string which = "reply " + std::to_string(walked.replies.size() + 1);
    // at always lies on a block boundary, because it moves by whole blocks. A tail of fewer than
    // 128 bytes cannot hold a header.
    if (bytes.size() - at < kBlock) {
      walked.problem = which + ": the file ends inside its header";
      break;
    }
    const std::string_view header = bytes.substr(at, kBlock);
    const std::size_t count = BlockCount(header.substr(kBlocks.at, kBlocks.width));
    // The count includes the header, so it must be at least 1, or at would never move. It must
    // also fit in what is left: with 3 blocks left, a count of 4 stops the walk.
    if (count < 1 || count > (bytes.size() - at) / kBlock) {
      walked.problem = which + ": its Blocks field " +
                       Quoted(header.substr(kBlocks.at, kBlocks.width)) +
                       " does not lead to the next reply";
      break;
    }
    // The text is the count - 1 blocks that follow the header.
    walked.replies.push_back(ReplyOf(header, bytes.substr(at + kBlock, (count - 1) * kBlock)));
    at += count * kBlock;
  }
  return walked;
}

WalkedReply AsWritten(const builder::Message& reply) {
  WalkedReply written;
  written.status = reply.status;
  // A reply's Number field carries its conference, so the conference is the expected Number.
  written.number = std::to_string(reply.conference);
  written.date = reply.date;
  written.time = reply.time;
  written.to = Cut(reply.to);
  written.from = Cut(reply.from);
  written.subject = Cut(reply.subject);
  written.password = reply.password;
  written.reference = std::to_string(reply.reference);
  // The bool becomes the mark byte a reply file holds: 0xE1 for true, 0xE2 for false.
  written.active = reply.active ? 0xE1 : 0xE2;
  written.conference = reply.conference;
  written.lines = reply.lines;
  return written;
}

std::string Described(const WalkedReply& reply) {
  std::string text;
  for (const std::string& line : reply.lines) text += " " + Quoted(line);
  return "status " + Quoted(std::string(1, reply.status)) + ", number " + Quoted(reply.number) +
         ", conference " + std::to_string(reply.conference) + ", to " + Quoted(reply.to) +
         ", from " + Quoted(reply.from) + ", subject " + Quoted(reply.subject) +
         ", reference " + Quoted(reply.reference) + ", " + Mark(reply.active) + ", text:" + text;
}

std::vector<std::string> Described(const std::vector<WalkedReply>& replies) {
  std::vector<std::string> described;
  for (const WalkedReply& reply : replies) described.push_back(Described(reply));
  return described;
}

std::vector<std::string> Described(const std::vector<builder::Message>& replies) {
  std::vector<std::string> described;
  for (const builder::Message& reply : replies) described.push_back(Described(AsWritten(reply)));
  return described;
}

std::vector<std::string> DescribedReplies(std::string_view replyFile) {
  const WalkedReplyFile walked = WalkReplyFile(replyFile);
  std::vector<std::string> described = Described(walked.replies);
  // The problem line follows the replies read before it, so a comparison shows how far the walk
  // got.
  if (!walked.problem.empty()) described.push_back("<" + walked.problem + ">");
  return described;
}

std::vector<std::string> DoorCommandLines(std::string_view toDoor) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < toDoor.size();) {
    // A last line with no CR LF is still kept, and an empty input gives no lines.
    const std::size_t end = std::min(toDoor.find("\r\n", at), toDoor.size());
    lines.emplace_back(toDoor.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace ov::test
