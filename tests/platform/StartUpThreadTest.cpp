// Threads of the start-up: they run their work, are waited for, and may
// use every core their creator may, whether it has several or one.
#include <sched.h>

#include <atomic>

#include <gtest/gtest.h>

#include "platform/StartUpThread.h"

namespace ov {
namespace {

cpu_set_t CurrentCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  sched_getaffinity(0, sizeof cores, &cores);
  return cores;
}

// The cores the thread may use while its work runs, and that it ran.
cpu_set_t CoresOfAStartedThread() {
  cpu_set_t seen;
  CPU_ZERO(&seen);
  std::atomic<bool> ran{false};
  {
    StartUpThread thread([&] {
      seen = CurrentCores();
      ran = true;
    });
  }  // waited for here
  EXPECT_TRUE(ran.load());
  return seen;
}

TEST(StartUpThread, RunsItsWorkOnEveryCoreOfItsCreator) {
  const cpu_set_t creator = CurrentCores();
  const cpu_set_t seen = CoresOfAStartedThread();
  EXPECT_TRUE(CPU_EQUAL(&seen, &creator));
}

TEST(StartUpThread, StartsWhenItsCreatorHasOneCore) {
  const cpu_set_t all = CurrentCores();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const cpu_set_t seen = CoresOfAStartedThread();
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_TRUE(CPU_EQUAL(&seen, &one));
}

TEST(StartUpThread, JoinWaitsForTheWorkAndMayBeCalledAgain) {
  std::atomic<int> steps{0};
  StartUpThread thread([&] {
    for (int i = 0; i < 1000; ++i) steps.fetch_add(1);
  });
  ASSERT_TRUE(thread.joinable());
  thread.join();
  EXPECT_EQ(steps.load(), 1000);
  EXPECT_FALSE(thread.joinable());
  thread.join();
}

}  // namespace
}  // namespace ov
