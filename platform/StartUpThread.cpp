#include "platform/StartUpThread.h"

#include <sched.h>

#include <memory>
#include <system_error>
#include <utility>

namespace ov {
namespace {

struct Start {
  std::function<void()> work;
  cpu_set_t allowed{};   // the cores of the creator, given back to the thread
  bool narrowed = false;  // the thread was started on fewer cores than those
};

void* RunStart(void* raw) {
  const std::unique_ptr<Start> start(static_cast<Start*>(raw));
  if (start->narrowed)
    pthread_setaffinity_np(pthread_self(), sizeof start->allowed, &start->allowed);
  start->work();
  return nullptr;
}

// The cores the caller may use, less the one it runs on; false when that
// leaves none or the cores cannot be read.
bool OtherCores(cpu_set_t& allowed, cpu_set_t& others) {
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  const int current = sched_getcpu();
  if (current < 0 || current >= CPU_SETSIZE || !CPU_ISSET(current, &allowed)) return false;
  others = allowed;
  CPU_CLR(current, &others);
  return CPU_COUNT(&others) > 0;
}

int CreateThread(pthread_t& thread, Start& start) {
  cpu_set_t others;
  if (OtherCores(start.allowed, others)) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
      start.narrowed = pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0;
      const int error =
          start.narrowed ? pthread_create(&thread, &attributes, RunStart, &start) : -1;
      pthread_attr_destroy(&attributes);
      if (error == 0) return 0;
      start.narrowed = false;
    }
  }
  return pthread_create(&thread, nullptr, RunStart, &start);
}

}  // namespace

StartUpThread::StartUpThread(std::function<void()> work) {
  auto start = std::make_unique<Start>();
  start->work = std::move(work);
  if (const int error = CreateThread(thread_, *start); error != 0)
    throw std::system_error(error, std::generic_category(), "cannot start a thread");
  start.release();  // the thread owns it now
  joinable_ = true;
}

StartUpThread::~StartUpThread() { join(); }

void StartUpThread::join() {
  if (!joinable_) return;
  pthread_join(thread_, nullptr);
  joinable_ = false;
}

}  // namespace ov
