/*
 * Lays out a message as a 128-byte header block followed by blank-padded text blocks. encode joins
 * the lines with messageText, counts the blocks, pads the text and puts encodeHeader in front of
 * it. encodeMessage and encodeReply differ only in what goes into the Number field. blockCount
 * does the same arithmetic without padding, so its count matches what encode produces.
 */
#include "tools/MessageEncoder.h"

namespace ov::builder {
namespace {

// Header field offsets and widths.
struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kNumber{1, 7};
constexpr Field kDate{8, 8};
constexpr Field kTime{16, 5};
constexpr Field kTo{21, 25};
constexpr Field kFrom{46, 25};
constexpr Field kSubject{71, 25};
constexpr Field kPassword{96, 12};
constexpr Field kReference{108, 8};
constexpr Field kBlocks{116, 6};
constexpr std::size_t kStatusOffset = 0;
constexpr std::size_t kActiveOffset = 122;
constexpr std::size_t kConferenceOffset = 123;

// The header starts as blanks, so a field only needs its text, cut to width.
void putField(std::string& header, Field field, std::string_view text) {
  // Longer text is cut. Shorter text replaces only its own length, so the rest of the field keeps
  // the blanks and the header stays 128 bytes.
  const std::string_view cut = text.substr(0, field.width);
  header.replace(field.offset, cut.size(), cut);
}

// Ceiling division: 0 bytes give 0 blocks, 128 give 1 and 129 give 2.
std::size_t textBlocks(std::size_t textBytes) { return (textBytes + kBlockSize - 1) / kBlockSize; }

std::string encode(const Message& message, std::string_view numberField) {
  std::string text = messageText(message.lines);
  // Example: lines "Hi" and "Yo" make 6 bytes with their line ends, so blocks is 2 and the text is
  // padded to 128 bytes.
  const std::size_t blocks = 1 + textBlocks(text.size());
  text.resize((blocks - 1) * kBlockSize, ' ');
  return encodeHeader(message, numberField, blocks) + text;
}

}  // namespace

std::string messageText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

std::size_t blockCount(const Message& message) {
  return 1 + textBlocks(messageText(message.lines).size());
}

std::string encodeHeader(const Message& message, std::string_view numberField, std::size_t blocks) {
  std::string header(kBlockSize, ' ');
  header[kStatusOffset] = message.status;
  putField(header, kNumber, numberField);
  putField(header, kDate, message.date);
  putField(header, kTime, message.time);
  putField(header, kTo, message.to);
  putField(header, kFrom, message.from);
  putField(header, kSubject, message.subject);
  putField(header, kPassword, message.password);
  putField(header, kReference, std::to_string(message.reference));
  // A set blocksField changes only this header text, while encode still appends the number of text
  // blocks the body really needs.
  putField(header, kBlocks, message.blocksField ? *message.blocksField : std::to_string(blocks));
  header[kActiveOffset] = message.active ? kActive : kKilled;
  // The conference takes two bytes, low byte first: conference 258 gives 0x02 at offset 123 and
  // 0x01 at offset 124.
  header[kConferenceOffset] = static_cast<char>(message.conference & 0xFF);
  header[kConferenceOffset + 1] = static_cast<char>(message.conference >> 8);
  return header;
}

std::string encodeMessage(const Message& message) {
  return encode(message, std::to_string(message.number));
}

std::string encodeReply(const Message& message) {
  return encode(message, std::to_string(message.conference));
}

std::string paddedBlock(std::string_view text) {
  // Text past 128 bytes is dropped and shorter text is padded with blanks, so the result is always
  // exactly one block.
  std::string block(text.substr(0, kBlockSize));
  block.resize(kBlockSize, ' ');
  return block;
}

}  // namespace ov::builder
