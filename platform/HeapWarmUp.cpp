#include "platform/HeapWarmUp.h"

#include <unistd.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ov {
namespace {

// Blocks up to this size come from the heap and, freed, stay there for the
// next; larger ones are mapped and unmapped on their own. The C library
// itself moves its threshold up to 32 MiB as a program frees mapped blocks.
constexpr std::size_t kLargestHeapBlock = std::size_t{8} << 20;

void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargestHeapBlock));
#endif
}

}  // namespace

// The block is taken here, on the GUI thread: the C library gives each
// thread a heap of its own, and a block goes back to the heap it came
// from, whichever thread frees it.
std::function<void()> HeapWarmUpJob(std::size_t bytes) {
  KeepLargeBlocksInTheHeap();
  void* block = bytes ? std::malloc(bytes) : nullptr;
  return [block, bytes] {
    if (!block) return;
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t step = page > 0 ? static_cast<std::size_t>(page) : 4096;
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += step) bytesOf[at] = 0;
    std::free(block);
  };
}

}  // namespace ov
