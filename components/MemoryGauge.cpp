/*
 * A QTimer owned by the widget calls Tick, which reads the memory status file and feeds one figure
 * to setProgress. setProgress clamps the figure to 0 to 100 and repaints only on a change, and
 * paintEvent draws the bar and the percentage.
 */
#include "components/MemoryGauge.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

#include "platform/MemoryStatus.h"

namespace ov {
namespace {
const QColor kBarColor(0, 0, 255);
const QColor kTextColor(255, 255, 0);
}  // namespace

ThgResourceGauge::ThgResourceGauge(QWidget* parent)
    : QWidget(parent), memInfoFile_(kProcMemInfo), timer_(new QTimer(this)) {
  resize(100, 25);
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(timer_, &QTimer::timeout, this, &ThgResourceGauge::Tick);
  // The timer runs at 1000 ms from the start; the stored Interval starts at
  // 0, so that a stored 0 changes nothing.
  timer_->start(kTimerInterval);
}

void ThgResourceGauge::setInterval(uint16_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  if (interval == 0) timer_->stop();
  else timer_->start(interval);
}

bool ThgResourceGauge::TimerRunning() const { return timer_->isActive(); }

void ThgResourceGauge::setProgress(int percent) {
  // For example, 120 shows as 100 and −5 shows as 0.
  percent = std::clamp(percent, 0, 100);
  if (percent == progress_) return;
  progress_ = percent;
  update();
}

void ThgResourceGauge::Tick() {
  const std::optional<MemoryStatus> status = ReadMemoryStatus(memInfoFile_.toStdString());
  // A failed read leaves the last figure shown.
  if (!status) return;
  setProgress(monitor_ == mtGDI ? status->memoryLoad() : status->availablePercent());
}

void ThgResourceGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  QRect bar = rect();
  // The bar width is proportional: a bar 100 pixels wide at 37 percent fills 37 pixels.
  bar.setWidth(width() * progress_ / 100);
  painter.fillRect(bar, kBarColor);
  painter.setPen(kTextColor);
  painter.drawText(rect(), Qt::AlignCenter, QString::number(progress_) + '%');
}

}  // namespace ov
