#pragma once
// The first paints of the logo and of the main window write pictures of
// the windows' size, fresh memory whose pages the kernel supplies one
// fault at a time: about 0.6 ms for a main window of 760x560.
// HeapWarmUpJob takes a heap block of that order and answers the work of
// a StartUpThread that faults it in while the GUI thread starts and then
// frees it, so that the windows' pictures are made in pages already there.
#include <cstddef>
#include <functional>

namespace ov {

inline constexpr std::size_t kHeapWarmUpBytes = std::size_t{4} << 20;

// From the GUI thread, before the first window: the block must belong to
// the heap the GUI thread allocates from. The job must be run, once.
std::function<void()> HeapWarmUpJob(std::size_t bytes = kHeapWarmUpBytes);

}  // namespace ov
