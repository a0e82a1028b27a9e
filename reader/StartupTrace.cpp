/*
 * Each traced step is stamped in nanoseconds of the monotonic clock. FirstPaint is a one-shot
 * event filter owned by the widget. At the widget's first paint event it removes itself, traces
 * its step and schedules its own deletion, and it never stops the paint.
 */
#include "reader/StartupTrace.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace ov {
namespace {

class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* widget, const char* step) : QObject(widget), step_(step) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      TraceStartup(step_);
      // deleteLater rather than delete, since the filter is still running inside its own
      // eventFilter.
      deleteLater();
    }
    return false;
  }

 private:
  const char* step_;
};

}  // namespace

bool StartupTraceOn() {
  // The variable is read once, so setting it after the first call changes nothing.
  static const bool on = std::getenv("OVQWK_STARTUP_TRACE") != nullptr;
  return on;
}

void TraceStartup(const char* step) {
  if (!StartupTraceOn()) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "ovqwk32-startup %s %lld\n", step,
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
}

void TraceFirstPaint(QWidget* widget, const char* step) {
  if (StartupTraceOn() && widget) new FirstPaint(widget, step);
}

}  // namespace ov
