// The heap's warm-up gives its block back, and blocks of a window's
// picture made afterwards are whole and writable.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/HeapWarmUp.h"
#include "platform/StartUpThread.h"

namespace ov {
namespace {

TEST(HeapWarmUp, FreesItsBlockAndLeavesLargeBlocksUsable) {
  for (const std::size_t bytes :
       {std::size_t{0}, std::size_t{4096 * 3 + 1}, kHeapWarmUpBytes}) {
    { const StartUpThread warmUp(HeapWarmUpJob(bytes)); }
    constexpr std::size_t kWindowPicture = 760 * 560 * 4;
    void* picture = std::malloc(kWindowPicture);
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 0xA5, kWindowPicture);
    EXPECT_EQ(static_cast<unsigned char*>(picture)[kWindowPicture - 1], 0xA5);
    std::free(picture);
  }
}

}  // namespace
}  // namespace ov
