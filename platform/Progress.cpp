#include "platform/Progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

}  // namespace

ProgressView& progressView() { return installed ? *installed : silent; }

void setProgressView(ProgressView* view) { installed = view; }

void letPendingEventsRun() {
  static QElapsedTimer sinceLast;
  if (sinceLast.isValid() && sinceLast.elapsed() < kEventIntervalMs) return;
  sinceLast.start();
  letPendingEventsRunNow();
}

void letPendingEventsRunNow() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace ov
