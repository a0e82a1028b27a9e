/*
 * Gives engine code a progress view that is silent until one is installed, and ways to let the Qt
 * event loop run. It can run now, throttled to once every 40 ms, or after the events queued now,
 * by posting the work as an event below the repaints' priority.
 */
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <utility>

namespace ov {
namespace {

class SilentProgress : public ProgressView {
 public:
  void setCaption(const std::string&) override {}
  void setPrompt(const std::string&) override {}
  void setFilePercent(int) override {}
  void setTotalPercent(int) override {}
  void showProgress() override { shown_ = true; }
  void hideProgress() override { shown_ = false; }
  bool isShown() const override { return shown_; }

 private:
  bool shown_ = false;
};

SilentProgress silent;
ProgressView* installed = nullptr;

constexpr qint64 kEventIntervalMs = 40;

// A repaint waits as an event of low priority; this work waits behind it.
constexpr int kAfterRepaintsPriority = Qt::LowEventPriority - 1;

class LaterWork : public QEvent {
 public:
  explicit LaterWork(std::function<void()> work)
      : QEvent(QEvent::User), work_(std::move(work)) {}
  void run() const { work_(); }

 private:
  std::function<void()> work_;
};

class LaterWorkRunner : public QObject {
 protected:
  void customEvent(QEvent* event) override { static_cast<LaterWork*>(event)->run(); }
};

}  // namespace

ProgressView& progressView() { return installed ? *installed : silent; }

void setProgressView(ProgressView* view) { installed = view; }

void letPendingEventsRun() {
  static QElapsedTimer sinceLast;
  // Example: calls at 0, 10 and 39 ms process events only at 0, and the next at 45 ms processes
  // again. The first call always runs, since the timer is not yet valid.
  if (sinceLast.isValid() && sinceLast.elapsed() < kEventIntervalMs) return;
  sinceLast.start();
  letPendingEventsRunNow();
}

void letPendingEventsRunNow() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void runAfterPendingEvents(std::function<void()> work) {
  if (!work) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) {
    work();
    return;
  }
  static QPointer<LaterWorkRunner> runner;
  if (!runner) {
    runner = new LaterWorkRunner;
    // Parented to the application, the runner goes with it and its queued work is dropped. The
    // QPointer then reads null, so a new application gets a new runner.
    runner->setParent(application);
  }
  QCoreApplication::postEvent(runner, new LaterWork(std::move(work)), kAfterRepaintsPriority);
}

}  // namespace ov
