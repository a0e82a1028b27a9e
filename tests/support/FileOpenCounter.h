#pragma once
// Counts how often a file is opened, by whichever code opens it (the
// engine, the zip library, the explorer library): every reading of an
// archive opens it once, so the count is the number of times a packet was
// read. It watches the file it is given, not a file renamed over it later.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace ov::test {

class FileOpenCounter {
 public:
  explicit FileOpenCounter(const std::filesystem::path& file)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Closes are watched too: identical events waiting in a row would be
    // merged into one, an open and its close never are.
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~FileOpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileOpenCounter(const FileOpenCounter&) = delete;
  FileOpenCounter& operator=(const FileOpenCounter&) = delete;

  bool watching() const { return watch_ >= 0; }

  // The opens since the last call; a lost count (the kernel's queue ran
  // over) reads as more than any test allows.
  int opens() {
    int count = 0;
    alignas(inotify_event) char buffer[16384];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_Q_OVERFLOW) count += kOverflow;
        if (event->mask & IN_OPEN) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  static constexpr int kOverflow = 1000000;
  int fd_;
  int watch_ = -1;
};

}  // namespace ov::test
