#pragma once
// A block of memory whose pages are all mapped when it is made: loops that
// fill megabytes of fresh memory (the list caches of a packet) would
// otherwise pay one page fault per page, which costs more than the filling.
#include <cstddef>
#include <memory>

namespace ov {

class PrefaultedBuffer {
 public:
  explicit PrefaultedBuffer(std::size_t size);
  ~PrefaultedBuffer();
  PrefaultedBuffer(const PrefaultedBuffer&) = delete;
  PrefaultedBuffer& operator=(const PrefaultedBuffer&) = delete;

  char* data() { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;                // else the memory comes from the heap
  std::unique_ptr<char[]> fallback_;  // when the pages could not be mapped at once
};

}  // namespace ov
