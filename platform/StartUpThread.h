#pragma once
// A thread for work that runs beside the start-up's own. The scheduler
// often queues a new thread on its creator's core, where it waits until the
// creator blocks or its time slice ends: milliseconds, in a start that
// blocks rarely. StartUpThread starts it on another core the process may
// use; once running it may move anywhere. With one core only, or when the
// cores cannot be chosen, it starts like any thread.
#include <functional>

#include <pthread.h>

namespace ov {

class StartUpThread {
 public:
  // Starts work at once; throws std::system_error when no thread can be made.
  explicit StartUpThread(std::function<void()> work);
  // Waits for the thread.
  ~StartUpThread();
  StartUpThread(const StartUpThread&) = delete;
  StartUpThread& operator=(const StartUpThread&) = delete;

  bool joinable() const { return joinable_; }
  void join();

 private:
  pthread_t thread_{};
  bool joinable_ = false;
};

}  // namespace ov
