#include "platform/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <atomic>

namespace ov {
namespace {

std::atomic<FontWarmUp*> running{nullptr};

}  // namespace

FontWarmUp::FontWarmUp() : thread_([this] { run(); }) { running.store(this); }

FontWarmUp::~FontWarmUp() { finish(); }

void FontWarmUp::enter(Stage stage) {
  {
    std::lock_guard lock(mutex_);
    stage_ = stage;
  }
  changed_.notify_all();
}

void FontWarmUp::run() {
  FcInit();
  {
    std::unique_lock lock(mutex_);
    stage_ = Stage::Configured;
    changed_.notify_all();
    changed_.wait(lock, [this] { return applicationReady_ || finishing_; });
    if (!applicationReady_) {
      stage_ = Stage::Done;
      changed_.notify_all();
      return;
    }
  }
  (void)QFontDatabase::families();
  // The default font is a family name that fontconfig resolves by sorting
  // every font: the sorted list is kept for all threads, so the GUI thread
  // finds it done.
  (void)QFontMetrics(QGuiApplication::font()).height();
  enter(Stage::FontsReady);
  runJobs();
  enter(Stage::Done);
}

void FontWarmUp::runJobs() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
    if (finishing_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

void FontWarmUp::applicationReady() {
  {
    std::lock_guard lock(mutex_);
    applicationReady_ = true;
  }
  changed_.notify_all();
}

void FontWarmUp::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

bool FontWarmUp::fontsThere() const {
  return stage_ >= Stage::FontsReady || (!applicationReady_ && stage_ >= Stage::Configured);
}

void FontWarmUp::waitForFonts(const std::vector<std::function<void()>>& meanwhile) {
  std::unique_lock lock(mutex_);
  for (const std::function<void()>& job : meanwhile) {
    if (fontsThere()) return;
    lock.unlock();
    job();
    lock.lock();
  }
  changed_.wait(lock, [this] { return fontsThere(); });
}

void FontWarmUp::finish() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  FontWarmUp* self = this;
  running.compare_exchange_strong(self, nullptr);
}

void WaitForFontConfiguration(const std::vector<std::function<void()>>& meanwhile) {
  if (FontWarmUp* warmUp = running.load()) warmUp->waitForFonts(meanwhile);
}

}  // namespace ov
