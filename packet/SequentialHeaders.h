#pragma once
// Message headers of messages.dat read in ascending block order through one
// large window: a pass over the headers of a whole packet costs about one
// read of the file, however the conferences' messages lie in it, where a
// read per header would cost a system call per message.
#include <cstdint>
#include <memory>

#include "packet/MessageBase.h"

namespace ov {

class SequentialHeaderReader {
 public:
  // windowBlocks is the most blocks one read takes in; 1 reads each header
  // on its own (for blocks asked for in no particular order).
  explicit SequentialHeaderReader(const BlockFile& file, int32_t windowBlocks = kDefaultWindow);

  // The header at the block (2 to the last whole block of the file); false,
  // with nothing read, for a block outside that range or a failed read.
  // The window is the run of windowBlocks blocks (counted from block 2)
  // that holds the block, so blocks asked for in ascending order never make
  // it read a byte twice.
  bool read(int32_t block, QwkHeader& header);

  int32_t lastBlock() const { return lastBlock_; }
  // Bytes read from the file so far.

  static constexpr int32_t kDefaultWindow = 2048;  // 256 KiB

 private:
  bool fill(int32_t block);

  const BlockFile& file_;
  const int32_t windowBlocks_;
  const int32_t lastBlock_;
  int32_t first_ = 0;  // block of the window's first byte
  int32_t count_ = 0;  // blocks in the window
  std::unique_ptr<char[]> window_;
};

}  // namespace ov
