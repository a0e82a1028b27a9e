/*
 * Reads, writes and appends QWK message blocks in a BlockFile, mostly the working messages.dat
 * that packetState() shares. Header fields are fixed byte ranges: PutField fills them and GetField
 * reads them back, while the conference number, the status bytes and the Blocks count have their
 * own offsets. OpenMessages must succeed before ReadHeader, which reads through the shared
 * MessagesFile. ReadHeaderAt clamps the Blocks count, so ReadMessageBody can take that count and
 * stay inside the file. AppendMessage pads to a block boundary first, so the block number it
 * returns matches the byte offset (block - 1) * 128.
 */
#include "packet/MessageBase.h"

#include <algorithm>
#include <filesystem>

#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr uint8_t kBlank = ' ';

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Blocks count from 1, so block 1 starts at byte 0 and block 2, the first message header, at byte
// 128.
uint64_t BlockOffset(int32_t block) { return static_cast<uint64_t>(block - 1) * kBlockSize; }

// Fills a cut last block with blanks, and gives an empty file its packet
// header block.
bool PadToBlockBoundary(BlockFile& file) {
  // Example: a size of 300 leaves 44, so 84 blanks bring the file to 384 bytes, three whole
  // blocks; a size of 0 gets 128 blanks as its packet header block.
  const uint64_t rest = file.size() % kBlockSize;
  std::size_t missing = rest == 0 ? 0 : kBlockSize - static_cast<std::size_t>(rest);
  if (file.size() == 0) missing = kBlockSize;
  if (missing == 0) return true;
  const std::string blanks(missing, static_cast<char>(kBlank));
  return file.append(blanks.data(), blanks.size());
}

}  // namespace

QwkHeader BlankHeader() {
  QwkHeader header;
  header.fill(kBlank);
  return header;
}

std::string GetField(const QwkHeader& header, HeaderField field) {
  // Copies exactly width bytes, with the blank padding kept; nothing is trimmed.
  return std::string(reinterpret_cast<const char*>(header.data()) + field.offset, field.width);
}

void PutField(QwkHeader& header, HeaderField field, std::string_view text) {
  for (std::size_t i = 0; i < field.width; ++i)
    header[field.offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : kBlank;
}

uint16_t HeaderConference(const QwkHeader& header) {
  // The low byte sits at 123 and the high byte at 124: 0x2A and 0x01 give 298.
  return static_cast<uint16_t>(header[kConferenceLowOffset] | (header[kConferenceHighOffset] << 8));
}

void SetHeaderConference(QwkHeader& header, uint16_t conference) {
  header[kConferenceLowOffset] = static_cast<uint8_t>(conference & 0xFF);
  header[kConferenceHighOffset] = static_cast<uint8_t>(conference >> 8);
}

int32_t HeaderBlockCount(const QwkHeader& header) {
  return FieldToInt(GetField(header, QwkField::Blocks), static_cast<int>(QwkField::Blocks.width));
}

void SetHeaderBlockCount(QwkHeader& header, int32_t blocks) {
  // PutField cuts text past six characters, so 1234567 would be stored as "123456".
  PutField(header, QwkField::Blocks, std::to_string(blocks));
}

bool IsKilled(const QwkHeader& header) { return header[kActiveOffset] == kKilledMessage; }

bool IsMarkedRead(const QwkHeader& header) { return header[kReadMarkOffset] == kReadMark; }

std::string EncodeTextBlocks(std::string_view text, int maxBlocks) {
  std::string blocks;
  // Each pass encodes one 128-byte chunk and stops at the end of the text or after maxBlocks
  // blocks; 200 bytes give two blocks, the second holding 72 bytes and 56 blanks.
  for (std::size_t start = 0; start < text.size() && maxBlocks > 0;
       start += kBlockSize, --maxBlocks) {
    std::string block(kBlockSize, static_cast<char>(kBlank));
    const std::string_view chunk = text.substr(start, kBlockSize);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      char c = chunk[i];
      // A CR LF pair therefore becomes 0xE3 followed by a blank.
      if (c == '\r')
        c = static_cast<char>(kQwkLineEnd);
      else if (c == '\n')
        c = static_cast<char>(kBlank);
      block[i] = c;
    }
    blocks += block;
  }
  return blocks;
}

std::vector<std::string> SplitMessageLines(std::string_view body) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end;
       (end = body.find(static_cast<char>(kQwkLineEnd), start)) != std::string_view::npos;
       start = end + 1) {
    // The 0xE3 ending each line is not kept in the line.
    lines.emplace_back(body.substr(start, end - start));
  }
  // Only trailing blanks are trimmed, so block filling vanishes while a last line without 0xE3
  // keeps its text.
  const std::string tail = TrimRightCh(body.substr(start), ' ');
  if (!tail.empty()) lines.push_back(tail);
  return lines;
}

bool OpenMessages() {
  PacketState& state = packetState();
  // The case-insensitive lookup accepts an existing file in any letter case; a new file is created
  // only when none is found.
  std::string path = FindFileNoCase(state.Settings.WorkDir, kMessagesFileName);
  bool opened = false;
  if (!path.empty()) {
    opened = state.Packet.MessagesFile.openExisting(path);
  } else {
    path = (fs::path(state.Settings.WorkDir) / kMessagesFileName).string();
    opened = state.Packet.MessagesFile.create(path);
  }
  // On failure the file is closed and PacketOpen is left untouched.
  if (!opened || !PadToBlockBoundary(state.Packet.MessagesFile)) {
    state.Packet.MessagesFile.close();
    showError(kMessagesReadError);
    return false;
  }
  state.Packet.PacketOpen = true;
  return true;
}

void CloseMessages() { packetState().Packet.MessagesFile.close(); }

bool NextBlockIndexable(uint64_t fileSize) {
  // The size is rounded up to whole blocks, since AppendMessage pads a cut block, and 1 is added
  // for the new header: 256 bytes gives 2 blocks, so the header lands at block 3.
  return (fileSize + kBlockSize - 1) / kBlockSize + 1 <= static_cast<uint64_t>(kMaxIndexedBlock);
}

int32_t BlockCount(const BlockFile& file) {
  const uint64_t blocks = file.size() / kBlockSize;
  // Saturates, so a huge file never turns into a negative count.
  return blocks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(blocks);
}

HeaderRead ReadHeaderAt(const BlockFile& file, int32_t block, QwkHeader& header,
                        int32_t& blockCount) {
  blockCount = 0;
  if (!file.isOpen()) return HeaderRead::NotOpen;
  const int32_t lastBlock = BlockCount(file);
  // Block 1 is the packet header, never a message header.
  if (block < 2 || block > lastBlock) return HeaderRead::OutOfRange;
  QwkHeader read;
  if (!file.readAt(BlockOffset(block), read.data(), read.size())) return HeaderRead::Unreadable;
  header = read;
  const int32_t blocksLeft = lastBlock - block + 1;
  // Example: in a 10-block file, a header at block 9 that claims 5 blocks gets 2; a field that
  // reads 0 gets 1, meaning a header with no text.
  blockCount = std::clamp(HeaderBlockCount(header), 1, blocksLeft);
  return HeaderRead::Ok;
}

bool ReadHeader(QwkHeader& header, int32_t block, int32_t& blockCount) {
  if (ReadHeaderAt(packetState().Packet.MessagesFile, block, header, blockCount) == HeaderRead::Ok)
    return true;
  showError(kMessagesReadError);
  return false;
}

bool ReadMessageBody(const BlockFile& file, int32_t block, int32_t blockCount, std::string& body) {
  body.clear();
  const int32_t lastBlock = BlockCount(file);
  if (!file.isOpen() || block < 1 || block > lastBlock) return false;
  // Text begins after the header; with blockCount 1 the body stays empty and the call succeeds.
  const int32_t textBlocks = std::min(blockCount - 1, lastBlock - block);
  if (textBlocks <= 0) return true;
  body.resize(static_cast<std::size_t>(textBlocks) * kBlockSize);
  if (file.readAt(BlockOffset(block + 1), body.data(), body.size())) return true;
  body.clear();
  return false;
}

bool WriteHeaderAt(BlockFile& file, int32_t block, const QwkHeader& header) {
  if (block < 2 || block > BlockCount(file)) return false;
  return file.writeAt(BlockOffset(block), header.data(), header.size());
}

bool MarkHeaderRead(BlockFile& file, int32_t block, const QwkHeader& header) {
  QwkHeader marked = header;
  marked[kReadMarkOffset] = kReadMark;
  return WriteHeaderAt(file, block, marked);
}

bool AppendMessage(BlockFile& file, const QwkHeader& header, std::string_view textBlocks,
                   int32_t& headerBlock) {
  headerBlock = 0;
  // The text must already be whole blocks, as EncodeTextBlocks makes them.
  if (!file.isOpen() || textBlocks.size() % kBlockSize != 0) return false;
  const uint64_t oldSize = file.size();
  std::string bytes;
  // Padding, header and text go into one buffer, so a single append writes them all.
  if (const uint64_t rest = oldSize % kBlockSize; rest != 0)
    bytes.assign(kBlockSize - static_cast<std::size_t>(rest), static_cast<char>(kBlank));
  const uint64_t headerOffset = oldSize + bytes.size();
  if (headerOffset / kBlockSize + 1 > INT32_MAX) return false;
  bytes.append(reinterpret_cast<const char*>(header.data()), header.size());
  bytes.append(textBlocks);
  if (!file.append(bytes.data(), bytes.size())) return false;
  // Example: an old size of 300 needs 84 blanks, so headerOffset is 384 and the header lands at
  // block 4.
  headerBlock = static_cast<int32_t>(headerOffset / kBlockSize + 1);
  return true;
}

void BuildControlHeader(QwkHeader& header, std::string_view command, std::string_view target,
                        std::string_view userName, std::string_view controlName,
                        const std::tm& now) {
  header = BlankHeader();
  header[kActiveOffset] = kActiveMessage;
  header[kConferenceLowOffset] = 0;
  header[kConferenceHighOffset] = 0;

  char date[16] = {};
  std::strftime(date, sizeof date, "%m/%d/%y", &now);
  PutField(header, QwkField::Date, date);
  // hours and minutes of a 24-hour "hh:mm:ss" time text
  char time[16] = {};
  std::strftime(time, sizeof time, "%H:%M:%S", &now);
  // Only "hh:mm" fits the 5-byte Time field.
  PutField(header, QwkField::Time, std::string_view(time).substr(0, 5));

  // From is cut to its width before upper-casing; PutField cuts To.
  PutField(header, QwkField::From, AsciiUpper(userName.substr(0, QwkField::From.width)));
  PutField(header, QwkField::Reference, "0");
  PutField(header, QwkField::To, AsciiUpper(controlName));
  PutField(header, QwkField::Subject,
           controlName == "QMAIL" ? std::string_view("CONFIG") : command);
  PutField(header, QwkField::Number, target);
  // Status byte 0 is set last, after BlankHeader and the fields have filled the header.
  header[0] = kControlStatus;
}

void BuildControlHeader(QwkHeader& header, std::string_view command, std::string_view target) {
  const PacketState& state = packetState();
  const std::time_t seconds = std::time(nullptr);
  std::tm now{};
  // localtime_r fills the caller's tm rather than a shared static buffer.
  localtime_r(&seconds, &now);
  BuildControlHeader(header, command, target, state.Packet.PacketUserName,
                     state.Packet.DoorSettings.ControlName, now);
}

}  // namespace ov
