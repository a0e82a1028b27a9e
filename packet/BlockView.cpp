/*
 * Presents the whole blocks of a BlockFile as one read-only byte range. It uses a shared read-only
 * mapping when mmap works, and otherwise a heap copy read in one go. Blocks are numbered from 1,
 * and blocks() turns a block number into a bounds-checked pointer.
 */
#include "packet/BlockView.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <new>

#include "packet/MessageBase.h"

namespace ov {

BlockView::BlockView(const BlockFile& file) {
  if (!file.isOpen()) return;
  // A trailing partial block is dropped: a file of 3.5 blocks gives lastBlock_ 3 and a length_ of
  // three blocks. The cap keeps the count within int32_t.
  const uint64_t blocks = std::min<uint64_t>(file.size() / kBlockSize, INT32_MAX);
  lastBlock_ = static_cast<int32_t>(blocks);
  length_ = static_cast<std::size_t>(blocks * kBlockSize);
  valid_ = true;
  // An empty file gives a valid view with data_ still null, so blocks() returns nullptr for every
  // request.
  if (length_ == 0) return;
  void* pages = ::mmap(nullptr, length_, PROT_READ, MAP_SHARED, file.descriptor(), 0);
  if (pages != MAP_FAILED) {
    ::madvise(pages, length_, MADV_SEQUENTIAL);
    data_ = static_cast<const uint8_t*>(pages);
    mapped_ = length_;
    return;
  }
  // With nothrow, a failed allocation falls through to the invalid state below instead of throwing
  // out of the constructor.
  read_.reset(new (std::nothrow) uint8_t[length_]);
  if (read_ && file.readAt(0, read_.get(), length_)) {
    data_ = read_.get();
    return;
  }
  read_.reset();
  lastBlock_ = 0;
  length_ = 0;
  valid_ = false;
}

BlockView::~BlockView() {
  if (mapped_ != 0) ::munmap(const_cast<uint8_t*>(data_), mapped_);
}

const uint8_t* BlockView::blocks(int32_t block, int32_t count) const {
  // The sum is taken in 64 bits so block + count cannot overflow int32_t. With lastBlock_ 3,
  // blocks(3) passes (3 - 1 + 1 = 3) and blocks(3, 2) fails (4).
  if (data_ == nullptr || block < 1 || count < 0 ||
      int64_t{block} - 1 + count > int64_t{lastBlock_})
    return nullptr;
  return data_ + static_cast<std::size_t>(block - 1) * kBlockSize;
}

}  // namespace ov
