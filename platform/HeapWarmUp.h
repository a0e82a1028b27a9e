#pragma once
// The first paints of the logo and of the main window write pictures of
// the windows' size, fresh memory whose pages the kernel supplies one
// fault at a time: about 0.6 ms for a main window of 760x560. HeapWarmUp
// has a thread fault in a heap block of that order while the GUI thread
// starts, and then frees it, so that the windows' pictures are made in
// pages already there.
#include <cstddef>

#include "platform/StartUpThread.h"

namespace ov {

class HeapWarmUp {
 public:
  static constexpr std::size_t kDefaultBytes = std::size_t{4} << 20;

  // From the GUI thread, before the first window: the block must belong to
  // the heap the GUI thread allocates from.
  explicit HeapWarmUp(std::size_t bytes = kDefaultBytes);
  // Waits for the thread.
  ~HeapWarmUp();
  HeapWarmUp(const HeapWarmUp&) = delete;
  HeapWarmUp& operator=(const HeapWarmUp&) = delete;

 private:
  StartUpThread thread_;
};

}  // namespace ov
