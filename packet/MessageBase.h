#pragma once
// QWK message blocks: every message of messages.dat, of the reply file and
// of a door control message is a 128-byte header block followed by its text
// blocks. Blocks are numbered from 1; block 1 of messages.dat is the
// packet's own header block, so the first message header is block 2 or later.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "packet/BlockFile.h"

namespace ov {

constexpr std::size_t kBlockSize = 128;
constexpr int kMaxTextBlocks = 100;  // writers stop after this many text blocks
constexpr uint8_t kActiveMessage = 0xE1;
constexpr uint8_t kKilledMessage = 0xE2;
constexpr uint8_t kQwkLineEnd = 0xE3;
constexpr uint8_t kReadMark = 'R';
constexpr uint8_t kControlStatus = '+';

using QwkHeader = std::array<uint8_t, kBlockSize>;

// A text field of the header: left-aligned, blank-padded, no terminating zero.
struct HeaderField {
  std::size_t offset;
  std::size_t width;
};

namespace QwkField {
inline constexpr HeaderField Status{0, 1};
inline constexpr HeaderField Number{1, 7};  // in our own messages: the target conference
inline constexpr HeaderField Date{8, 8};    // "mm/dd/yy"
inline constexpr HeaderField Time{16, 5};
inline constexpr HeaderField To{21, 25};
inline constexpr HeaderField From{46, 25};
inline constexpr HeaderField Subject{71, 25};
inline constexpr HeaderField Password{96, 12};
inline constexpr HeaderField Reference{108, 8};
inline constexpr HeaderField Blocks{116, 6};  // header included, decimal, left-aligned
}  // namespace QwkField

constexpr std::size_t kActiveOffset = 122;
constexpr std::size_t kConferenceLowOffset = 123;
constexpr std::size_t kConferenceHighOffset = 124;
constexpr std::size_t kReadMarkOffset = 125;

QwkHeader BlankHeader();
std::string GetField(const QwkHeader& header, HeaderField field);
// Writes the text left-aligned, padded with blanks and cut to the width.
void PutField(QwkHeader& header, HeaderField field, std::string_view text);
uint16_t HeaderConference(const QwkHeader& header);  // bytes 123-124, little-endian
void SetHeaderConference(QwkHeader& header, uint16_t conference);
int32_t HeaderBlockCount(const QwkHeader& header);  // the Blocks field; 0 when not a number
void SetHeaderBlockCount(QwkHeader& header, int32_t blocks);
bool IsKilled(const QwkHeader& header);
bool IsMarkedRead(const QwkHeader& header);

// Text blocks: every CR becomes the line end 0xE3 and every LF a blank; the
// last block is filled with blanks; at most maxBlocks blocks are made.
std::string EncodeTextBlocks(std::string_view text, int maxBlocks = kMaxTextBlocks);
// The lines of message text, each ended by 0xE3 in the blocks. Blank block
// filling after the last line end is dropped; other text there is kept as a
// last line.
std::vector<std::string> SplitMessageLines(std::string_view body);

// The working messages.dat: packetState().Packet.MessagesFile in the work folder.
inline constexpr const char* kMessagesFileName = "messages.dat";
inline constexpr const char* kMessagesReadError = "Could not read file - Messages.DAT";

// Opens (or creates, with its 128-blank packet header block) the working
// messages.dat and sets PacketOpen. A file that does not end on a block
// boundary is padded with blanks up to the next one, so that an appended
// message starts at the block its index record names.
bool OpenMessages();
// Closes the working messages.dat; PacketOpen is left to the closing code.
void CloseMessages();

// True while a message appended to a file of this size starts at a block
// that an index record can name: messages.dat stays below 2 GiB.
bool NextBlockIndexable(uint64_t fileSize);

// Whole blocks in the file (a cut last block does not count).
int32_t BlockCount(const BlockFile& file);

enum class HeaderRead { Ok, NotOpen, OutOfRange, Unreadable };

// Reads the header at block n without showing anything, for loops over many
// messages. Block numbers below 2 or past the last block are refused. The
// block count is the Blocks field kept within 1 and the blocks that are left
// in the file from n on, so a broken field never reads outside the file.
HeaderRead ReadHeaderAt(const BlockFile& file, int32_t block, QwkHeader& header,
                        int32_t& blockCount);
// The same on the working messages.dat; a refused or failed read shows
// "Could not read file - Messages.DAT" and answers false.
bool ReadHeader(QwkHeader& header, int32_t block, int32_t& blockCount);

// The blockCount - 1 text blocks after the header at block n (kept within
// the file); false when they cannot be read.
bool ReadMessageBody(const BlockFile& file, int32_t block, int32_t blockCount, std::string& body);

// Rewrites the header at block n (2 or later, within the file).
bool WriteHeaderAt(BlockFile& file, int32_t block, const QwkHeader& header);
// Writes a copy of the header with the read mark "R" at byte 125.
bool MarkHeaderRead(BlockFile& file, int32_t block, const QwkHeader& header);

// Appends the header and its text blocks at the end of the file, first
// filling a cut last block with blanks. headerBlock is the block number the
// header landed at. The file is left as it was when the append fails.
bool AppendMessage(BlockFile& file, const QwkHeader& header, std::string_view textBlocks,
                   int32_t& headerBlock);

// A header for a control message to the door, dated now; From is the
// packet's user name and To the door's control name (both upper-cased),
// Subject "CONFIG" for a QMAIL door and the command otherwise, Number the
// target. The Blocks field is left blank for the caller.
void BuildControlHeader(QwkHeader& header, std::string_view command, std::string_view target);
void BuildControlHeader(QwkHeader& header, std::string_view command, std::string_view target,
                        std::string_view userName, std::string_view controlName,
                        const std::tm& now);

}  // namespace ov
