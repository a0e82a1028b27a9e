#pragma once
// The whole blocks of an open BlockFile as one piece of read-only memory:
// mapped when the system can map the file, else read into memory at once.
// A pass that jumps from block to block (the replies of the close, listed
// in any order) then costs no system call per block.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "packet/BlockFile.h"

namespace ov {

class BlockView {
 public:
  // The file's whole blocks as they are now; invalid when the file is not
  // open or could be neither mapped nor read. Writes to the file while the
  // view lives are not meant for it.
  explicit BlockView(const BlockFile& file);
  ~BlockView();
  BlockView(const BlockView&) = delete;
  BlockView& operator=(const BlockView&) = delete;

  bool valid() const { return valid_; }
  // The last whole block; 0 for a file shorter than one block.
  int32_t lastBlock() const { return lastBlock_; }
  // The bytes of the count blocks from block on (numbered from 1), or
  // nullptr when they are not all whole blocks of the file (no block at
  // all may start one past the last).
  const uint8_t* blocks(int32_t block, int32_t count = 1) const;

 private:
  const uint8_t* data_ = nullptr;
  std::size_t length_ = 0;  // bytes of whole blocks
  std::size_t mapped_ = 0;  // length of the mapping; 0 when read into memory
  int32_t lastBlock_ = 0;
  bool valid_ = false;
  std::unique_ptr<uint8_t[]> read_;
};

}  // namespace ov
