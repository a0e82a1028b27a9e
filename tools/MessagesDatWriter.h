#pragma once
// Writes messages.dat message by message to a stream, so that a large
// generated file never needs to be held in memory.
#include <cstdint>
#include <ostream>
#include <string_view>

#include "tools/PacketDescription.h"

namespace ov::builder {

class MessagesDatWriter {
 public:
  // Writes block 1, the packet's own header block, at once.
  MessagesDatWriter(std::ostream& out, std::string_view packetHeader);

  // Appends the message's header and text blocks; answers the block number
  // of its header. Throws BuildError when the stream fails.
  uint32_t append(const Message& message);

  // Appends bytes that are already blocks (a reply, a broken message).
  uint32_t appendBlocks(std::string_view blocks);

  uint32_t nextBlock() const { return nextBlock_; }

 private:
  void write(std::string_view bytes);

  std::ostream& out_;
  uint32_t nextBlock_ = 1;
};

}  // namespace ov::builder
