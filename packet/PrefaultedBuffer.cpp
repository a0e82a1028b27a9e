#include "packet/PrefaultedBuffer.h"

#include <sys/mman.h>

namespace ov {
namespace {

// Where the system cannot map the pages at once, they come at first touch.
#ifdef MAP_POPULATE
constexpr int kPagesAtOnce = MAP_POPULATE;
#else
constexpr int kPagesAtOnce = 0;
#endif

}  // namespace

PrefaultedBuffer::PrefaultedBuffer(std::size_t size) : size_(size) {
  if (size == 0) return;
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | kPagesAtOnce, -1, 0);
  if (pages != MAP_FAILED) {
    data_ = static_cast<char*>(pages);
    mapped_ = true;
    return;
  }
  fallback_ = std::make_unique<char[]>(size);
  data_ = fallback_.get();
}

PrefaultedBuffer::~PrefaultedBuffer() {
  if (mapped_) ::munmap(data_, size_);
}

}  // namespace ov
