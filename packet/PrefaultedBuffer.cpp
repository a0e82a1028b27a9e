#include "packet/PrefaultedBuffer.h"

#include <sys/mman.h>

namespace ov {

PrefaultedBuffer::PrefaultedBuffer(std::size_t size) : size_(size) {
  if (size == 0) return;
  void* pages =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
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
