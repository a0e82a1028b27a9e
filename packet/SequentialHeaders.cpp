/*
 * Reads message headers, numbered from block 1 at offset 0, through a window of consecutive blocks
 * read in one call. read serves a header from the window when it holds the block, else has fill
 * load the fixed window containing it, so ascending reads cost one file read per window.
 */
#include "packet/SequentialHeaders.h"

#include <algorithm>
#include <cstring>

namespace ov {

SequentialHeaderReader::SequentialHeaderReader(const BlockFile& file, int32_t windowBlocks)
    : file_(file),
      windowBlocks_(std::max(windowBlocks, 1)),
      lastBlock_(BlockCount(file)),
      window_(std::make_unique_for_overwrite<char[]>(
          static_cast<std::size_t>(std::min(windowBlocks_, std::max(lastBlock_, 1))) * kBlockSize)) {}

bool SequentialHeaderReader::read(int32_t block, QwkHeader& header) {
  if (!file_.isOpen() || block < 2 || block > lastBlock_) return false;
  if ((block < first_ || block >= first_ + count_) && !fill(block)) return false;
  const auto offset = static_cast<std::size_t>(block - first_) * kBlockSize;
  std::memcpy(header.data(), window_.get() + offset, kBlockSize);
  return true;
}

bool SequentialHeaderReader::fill(int32_t block) {
  // Windows start at fixed blocks, so that blocks asked for in ascending
  // order, in whatever steps, never read a byte twice.
  first_ = 2 + (block - 2) / windowBlocks_ * windowBlocks_;
  // With windowBlocks_ 16, block 20 gives first_ 18 and blocks 18 to 33, cut short at lastBlock_.
  count_ = static_cast<int32_t>(std::min<int64_t>(windowBlocks_, int64_t{lastBlock_} - first_ + 1));
  const std::size_t bytes = static_cast<std::size_t>(count_) * kBlockSize;
  const uint64_t offset = static_cast<uint64_t>(first_ - 1) * kBlockSize;
  if (file_.readAt(offset, window_.get(), bytes)) return true;
  // An empty window makes the next read refill rather than copy bytes the failed read left.
  count_ = 0;
  return false;
}

}  // namespace ov
