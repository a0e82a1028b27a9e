/*
 * Streams messages.dat to an ostream and keeps the 1-based number of the next block, so that each
 * append can report the block where its bytes begin.
 */
#include "tools/MessagesDatWriter.h"

#include "tools/MessageEncoder.h"

namespace ov::builder {

MessagesDatWriter::MessagesDatWriter(std::ostream& out, std::string_view packetHeader) : out_(out) {
  appendBlocks(paddedBlock(packetHeader));
}

uint32_t MessagesDatWriter::append(const Message& message) {
  return appendBlocks(encodeMessage(message));
}

uint32_t MessagesDatWriter::appendBlocks(std::string_view blocks) {
  const uint32_t first = nextBlock_;
  write(blocks);
  // Partial blocks round up, so a 129-byte append advances by 2. Because nextBlock_ starts at 1,
  // the packet header is block 1 and the first message starts at block 2.
  nextBlock_ += static_cast<uint32_t>((blocks.size() + kBlockSize - 1) / kBlockSize);
  return first;
}

void MessagesDatWriter::write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw BuildError("Could not write MESSAGES.DAT");
}

}  // namespace ov::builder
