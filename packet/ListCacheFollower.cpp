#include "packet/ListCacheFollower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr int32_t kWindowBlocks = 2048;  // 256 KiB of messages.dat per read
// Cache lines waiting in memory, at most: all of them are written out when
// they reach it, so the files grow while the extraction goes on.
constexpr std::size_t kPendingLimit = 1u << 20;
// Up to this many conferences keep their cache file open from start to end;
// with more, each write opens it again (the process has a limit on files).
constexpr std::size_t kOpenFilesLimit = 256;

struct Conference {
  FollowedCache result;
  std::vector<int32_t> blocks;  // every record's header block, ascending, each at least 2
  std::size_t next = 0;         // records whose line is built
  std::string pending;          // built lines not yet in the file
  int fd = -1;                  // while the file is kept open
  bool created = false;
  bool failed = false;
};

// Blocks of the window (counted from block 2) that holds the block.
std::size_t WindowOf(int32_t block) { return static_cast<std::size_t>((block - 2) / kWindowBlocks); }
int32_t FirstBlockOf(std::size_t window) {
  return 2 + static_cast<int32_t>(window) * kWindowBlocks;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The indexes the follower can take on: named as the reader names them,
// readable, every record naming a block of at least 2, in ascending order.
// Any other index is the cache builder's.
std::vector<Conference> FollowableConferences(const std::string& workDir) {
  std::vector<Conference> conferences;
  std::error_code error;
  for (fs::directory_iterator it(workDir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::string stem;
    if (name == "personal.ndx") {
      stem = "personal";
    } else if (const auto number = ConferenceOfIndexName(name);
               number && name == ConferenceIndexName(*number)) {
      stem = name.substr(0, name.size() - 4);
    } else {
      continue;
    }
    Conference conference;
    conference.result.conference = stem;
    conference.result.indexPath = it->path().string();
    conference.result.cachePath = (fs::path(workDir) / (stem + ".lst")).string();
    IndexFile index;
    if (!index.load(conference.result.indexPath)) continue;
    conference.blocks.resize(static_cast<std::size_t>(index.count()));
    for (int32_t i = 1; i <= index.count(); ++i)
      conference.blocks[static_cast<std::size_t>(i - 1)] = index.block(i);
    if (std::any_of(conference.blocks.begin(), conference.blocks.end(),
                    [](int32_t block) { return block < 2; }) ||
        !std::is_sorted(conference.blocks.begin(), conference.blocks.end()))
      continue;
    conferences.push_back(std::move(conference));
  }
  return conferences;
}

class Follower {
 public:
  explicit Follower(const std::string& workDir)
      : window_(static_cast<std::size_t>(kWindowBlocks) * kBlockSize) {
    thread_ = std::thread([this, workDir] { run(workDir); });
  }

  ~Follower() {
    stop();
    for (Conference& conference : conferences_)
      if (conference.fd >= 0) ::close(conference.fd);
    if (messagesFd_ >= 0) ::close(messagesFd_);
  }

  // Called on the open's thread while messages.dat is extracted.
  void noteBytes(const std::string& messagesPath, uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (messagesFd_ < 0 && !gaveUp_) {
      // Opened as soon as the extraction has written to it: the file that
      // is followed is the one the extraction creates.
      messagesFd_ = ::open(messagesPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (messagesFd_ < 0) gaveUp_ = true;
    }
    published_ = std::max(published_.load(), bytes);
    changed_.notify_one();
  }

  // Called once messages.dat is out: the follower ends its work on the file
  // as it is now, if it is still the file it followed.
  std::vector<FollowedCache> finish(const std::string& messagesPath) {
    {
      std::lock_guard lock(mutex_);
      struct stat followed{}, now{};
      if (messagesFd_ >= 0 && !gaveUp_ && ::fstat(messagesFd_, &followed) == 0 &&
          ::stat(messagesPath.c_str(), &now) == 0 && followed.st_dev == now.st_dev &&
          followed.st_ino == now.st_ino && S_ISREG(now.st_mode)) {
        finalBytes_ = static_cast<uint64_t>(followed.st_size);
        final_ = true;
      } else {
        gaveUp_ = true;
      }
      changed_.notify_one();
    }
    thread_.join();
    std::vector<FollowedCache> results;
    for (Conference& conference : conferences_) {
      if (!conference.created) continue;
      if (gaveUp_) {
        std::error_code error;
        fs::remove(conference.result.cachePath, error);
        continue;
      }
      conference.result.complete = !conference.failed;
      results.push_back(conference.result);
    }
    return results;
  }

  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      gaveUp_ = true;
      changed_.notify_one();
    }
    thread_.join();
  }

 private:
  void run(const std::string& workDir) {
    conferences_ = FollowableConferences(workDir);
    keepFilesOpen_ = conferences_.size() <= kOpenFilesLimit;
    createFiles();
    std::vector<std::vector<std::size_t>> buckets;
    for (std::size_t i = 0; i < conferences_.size(); ++i)
      if (!conferences_[i].failed && !conferences_[i].blocks.empty())
        wait(buckets, i);
    for (std::size_t window = 0;; ++window) {
      while (window < buckets.size() && buckets[window].empty()) ++window;
      if (window >= buckets.size()) break;
      const std::optional<int32_t> available = waitForWindow(window);
      if (!available) return;  // given up: nothing of it is used
      if (!readWindow(window, *available)) {
        failAll();
        break;
      }
      const std::vector<std::size_t> waiting = std::move(buckets[window]);
      for (std::size_t i : waiting) {
        Conference& conference = conferences_[i];
        addLines(conference, window, *available);
        if (!conference.failed && conference.next < conference.blocks.size())
          wait(buckets, i);
      }
      if (pendingBytes_ >= kPendingLimit) writeOutAll();
    }
    if (!waitForFinal()) return;
    writeOutAll();
    for (Conference& conference : conferences_) {
      if (conference.fd >= 0 && ::close(conference.fd) != 0) conference.failed = true;
      conference.fd = -1;
      // A record past the end of messages.dat: the builder skips it and
      // reports it.
      if (conference.next < conference.blocks.size()) conference.failed = true;
    }
  }

  void createFiles() {
    for (Conference& conference : conferences_) {
      const int fd = ::open(conference.result.cachePath.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0) {
        conference.failed = true;
        continue;
      }
      conference.created = true;
      if (keepFilesOpen_)
        conference.fd = fd;
      else
        ::close(fd);
    }
  }

  void wait(std::vector<std::vector<std::size_t>>& buckets, std::size_t i) {
    const std::size_t window = WindowOf(conferences_[i].blocks[conferences_[i].next]);
    if (window >= buckets.size()) buckets.resize(window + 1);
    buckets[window].push_back(i);
  }

  // The last block that can be read for the window: its last block while
  // the file grows, the file's last block once it is complete; nothing when
  // the follower has given up.
  std::optional<int32_t> waitForWindow(std::size_t window) {
    const uint64_t needed =
        static_cast<uint64_t>(FirstBlockOf(window) + kWindowBlocks - 1) * kBlockSize;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return gaveUp_ || final_ || published_ >= needed; });
    if (gaveUp_) return std::nullopt;
    if (final_) return static_cast<int32_t>(std::min<uint64_t>(finalBytes_ / kBlockSize, kMaxIndexedBlock));
    return FirstBlockOf(window) + kWindowBlocks - 1;
  }

  bool waitForFinal() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return gaveUp_ || final_; });
    return !gaveUp_;
  }

  bool readWindow(std::size_t window, int32_t lastBlock) {
    const int32_t first = FirstBlockOf(window);
    if (lastBlock < first) return true;  // nothing of it was written
    const int32_t count = std::min(kWindowBlocks, lastBlock - first + 1);
    const std::size_t bytes = static_cast<std::size_t>(count) * kBlockSize;
    const off_t offset = static_cast<off_t>(first - 1) * static_cast<off_t>(kBlockSize);
    std::size_t done = 0;
    while (done < bytes) {
      const ssize_t got = ::pread(messagesFd_, window_.data() + done, bytes - done,
                                  offset + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

  void addLines(Conference& conference, std::size_t window, int32_t lastBlock) {
    const int32_t first = FirstBlockOf(window);
    char line[kListLineBytes];
    while (conference.next < conference.blocks.size()) {
      const int32_t block = conference.blocks[conference.next];
      if (WindowOf(block) != window) return;
      if (block > lastBlock) {
        conference.failed = true;
        return;
      }
      QwkHeader header;
      std::copy_n(window_.data() + static_cast<std::size_t>(block - first) * kBlockSize,
                  kBlockSize, header.begin());
      const auto length = static_cast<std::size_t>(WriteListLine(line, header) - line);
      conference.pending.append(line, length);
      pendingBytes_ += length;
      ++conference.next;
    }
  }

  void writeOutAll() {
    for (Conference& conference : conferences_) {
      if (!conference.pending.empty() && !conference.failed) writeOut(conference);
      conference.pending.clear();
    }
    pendingBytes_ = 0;
  }

  void writeOut(Conference& conference) {
    int fd = conference.fd;
    if (fd < 0)
      fd = ::open(conference.result.cachePath.c_str(),
                  O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0 && WriteAll(fd, conference.pending.data(), conference.pending.size());
    if (fd >= 0 && fd != conference.fd) ok = ::close(fd) == 0 && ok;
    if (!ok) conference.failed = true;
  }

  void failAll() {
    for (Conference& conference : conferences_) conference.failed = true;
  }

  // Made and used by the thread; read by the open once it has ended.
  std::vector<Conference> conferences_;
  bool keepFilesOpen_ = true;
  std::vector<unsigned char> window_;
  std::size_t pendingBytes_ = 0;

  // Changed under the mutex; atomic as well, so that the thread's reads
  // outside the lock (the descriptor in readWindow, the flags after a join)
  // are ordered without relying on the lock alone.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int> messagesFd_{-1};
  std::atomic<uint64_t> published_{0};
  std::atomic<uint64_t> finalBytes_{0};
  std::atomic<bool> final_{false};
  std::atomic<bool> gaveUp_{false};

  std::thread thread_;  // last: it starts once everything above is made
};

struct Following {
  std::string workDir;
  std::unique_ptr<Follower> follower;
};

Following& following() {
  static Following current;
  return current;
}

}  // namespace

void StartListCacheFollower(const std::string& workDir) {
  StopListCacheFollower();
  following().workDir = workDir;
  following().follower = std::make_unique<Follower>(workDir);
}

void NoteExtractedBytes(const std::string& entryName, int64_t bytesDone) {
  Following& current = following();
  if (!current.follower || bytesDone <= 0) return;
  if (LowerCase(fs::path(entryName).filename().string()) != kMessagesFileName) return;
  current.follower->noteBytes((fs::path(current.workDir) / kMessagesFileName).string(),
                              static_cast<uint64_t>(bytesDone));
}

std::vector<FollowedCache> FinishListCacheFollower() {
  Following& current = following();
  if (!current.follower) return {};
  std::vector<FollowedCache> results =
      current.follower->finish((fs::path(current.workDir) / kMessagesFileName).string());
  current.follower.reset();
  return results;
}

void StopListCacheFollower() { following().follower.reset(); }

namespace {

int64_t followedMessagesMinimum = int64_t{1} << 20;

}  // namespace

bool FollowingPays(int64_t messagesBytes) { return messagesBytes >= followedMessagesMinimum; }

void SetFollowedMessagesMinimum(int64_t bytes) { followedMessagesMinimum = bytes; }

}  // namespace ov
