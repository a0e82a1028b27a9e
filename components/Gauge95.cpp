/*
 * Ties the segmented bar's size to its boxes and paints it. Setters for box count, box width and
 * bevel resize the widget, and every resize goes through fittedSize, which recomputes BoxCount
 * from the width and, for alNone, trims the width to whole boxes. paintEvent draws the bevel, then
 * the background, then the FilledBoxes boxes, which come from Progress, MinValue and MaxValue.
 */
#include "components/Gauge95.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace ov {

const QColor TGauge95::kInactiveBoxColor = QColor(191, 205, 219);

TGauge95::TGauge95(QWidget* parent)
    : QWidget(parent),
      boxColor_(palette().color(QPalette::Highlight)),
      color_(palette().color(QPalette::Window)) {
  // Every pixel is painted, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // This goes through resizeEvent. With the lowered bevel (frame 3), 243 pixels leave 240 inside,
  // and 240 / 12 = 20 boxes, so the default size already fits.
  resize(kDefaultWidth, kDefaultHeight);
}

int TGauge95::FrameWidth() const { return bevelStyle_ == bsNone ? 1 : 3; }

void TGauge95::setBevelStyle(TBevelStyle style) {
  if (style == bevelStyle_) return;
  // The bevel takes one pixel on every side: the bar grows or shrinks so
  // that the boxes keep their room.
  int growth = 0;
  // Only a change to or from bsNone alters FrameWidth (1 against 3). Lowered and raised swap
  // without a resize.
  if (bevelStyle_ == bsNone) growth = 2;
  else if (style == bsNone) growth = -2;
  bevelStyle_ = style;
  if (growth != 0) resize(width() + growth, height() + growth);
  update();
}

void TGauge95::setBoxColor(const QColor& color) {
  if (color == boxColor_) return;
  boxColor_ = color;
  update();
}

void TGauge95::setBoxCount(int count) {
  if (count == boxCount_) return;
  boxCount_ = std::max(count, 1);
  fitWidthToBoxes();
  update();
}

void TGauge95::setBoxWidth(int width) {
  if (width == boxWidth_) return;
  boxWidth_ = std::max(width, kMinBoxWidth);
  fitWidthToBoxes();
  update();
}

void TGauge95::fitWidthToBoxes() { resize(boxCount_ * boxWidth_ + FrameWidth(), height()); }

void TGauge95::setMinValue(int32_t value) {
  if (value == minValue_) return;
  minValue_ = value;
  update();
}

void TGauge95::setMaxValue(int32_t value) {
  if (value == maxValue_) return;
  maxValue_ = value;
  update();
}

void TGauge95::setProgress(int32_t value) {
  if (value == progress_ || value < minValue_ || value > maxValue_) return;
  progress_ = value;
  update();
}

void TGauge95::StepBy(int32_t delta) {
  // The sum is taken in 64 bits, so that 2147483647 + 1 is caught as above MaxValue instead of
  // wrapping to a negative value.
  const int64_t sum = int64_t{progress_} + delta;
  if (sum < minValue_ || sum > maxValue_) return;
  setProgress(static_cast<int32_t>(sum));
}

void TGauge95::setAlign(TAlign align) { align_ = align; }

void TGauge95::setColor(const QColor& color) {
  // The same colour still passes while ParentColor is on, so the call switches the bar to its own
  // colour.
  if (color == color_ && !parentColor_) return;
  color_ = color;
  parentColor_ = false;
  update();
}

void TGauge95::setParentColor(bool parentColor) {
  if (parentColor == parentColor_) return;
  parentColor_ = parentColor;
  update();
}

double TGauge95::Percentage() const {
  if (minValue_ == maxValue_) return 0.0;
  // 64-bit differences: MaxValue - MinValue can exceed a 32-bit integer.
  const auto done = static_cast<double>(int64_t{progress_} - minValue_);
  const auto range = static_cast<double>(int64_t{maxValue_} - minValue_);
  return done / range * 100.0;
}

int TGauge95::FilledBoxes() const {
  if (minValue_ == maxValue_) return 0;
  int64_t done = int64_t{progress_} - minValue_;
  int64_t range = int64_t{maxValue_} - minValue_;
  // When MaxValue is below MinValue, both differences are negative. Flipping both signs keeps the
  // ratio and lets done <= 0 mean that no box is filled.
  if (range < 0) {
    done = -done;
    range = -range;
  }
  if (done <= 0) return 0;
  // Whole-number arithmetic, so that exactly half of 20 boxes is 10 and not
  // 9 after a rounding error in floating point.
  const int64_t filled = done * boxCount_ / range;
  // The cap matters when MaxValue was lowered after Progress was set, since setMaxValue leaves
  // Progress alone. For example, 0 to 50 with Progress 100 gives 100 × 20 / 50 = 40, which is
  // capped to 20.
  return static_cast<int>(std::min<int64_t>(filled, boxCount_));
}

void TGauge95::SetBounds(int left, int top, int width, int height) {
  setGeometry(QRect(QPoint(left, top), fittedSize(QSize(width, height))));
}

// Fits a requested size to whole boxes and takes the box count from it. A
// bar placed by a layout keeps the width it is given.
QSize TGauge95::fittedSize(QSize requested) {
  const int frame = FrameWidth();
  int innerWidth = std::max(requested.width() - frame, boxWidth_);
  // The inside keeps at least 3 pixels of height. The default 24 − 3 − 1 = 20, and 20 + 3 + 1
  // gives back 24.
  const int innerHeight = std::max(requested.height() - frame - 1, 3);
  // BoxCount is recomputed on every fit, also under a layout: 250 wide less a frame of 3 gives 247
  // / 12 = 20 boxes.
  boxCount_ = std::max(innerWidth / boxWidth_, 1);
  if (align_ == alNone) innerWidth = boxCount_ * boxWidth_;
  return QSize(innerWidth + frame, innerHeight + frame + 1);
}

void TGauge95::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize fitted = fittedSize(size());
  if (align_ == alNone && fitted != size()) resize(fitted);
}

QColor TGauge95::backgroundColor() const {
  const QWidget* parent = parentWidget();
  if (parentColor_ && parent) return parent->palette().color(parent->backgroundRole());
  return color_;
}

void TGauge95::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QRect work = rect();
  if (bevelStyle_ != bsNone) {
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const bool lowered = bevelStyle_ == bsLowered;
    const QColor topLeft = lowered ? shadow : light;
    const QColor bottomRight = lowered ? light : shadow;
    // The top and left edges stop one pixel short, so the bottom and right edges own the corners.
    // Lowered puts the dark colour top-left.
    painter.fillRect(QRect(work.left(), work.top(), work.width() - 1, 1), topLeft);
    painter.fillRect(QRect(work.left(), work.top(), 1, work.height() - 1), topLeft);
    painter.fillRect(QRect(work.left(), work.bottom(), work.width(), 1), bottomRight);
    painter.fillRect(QRect(work.right(), work.top(), 1, work.height()), bottomRight);
    work.adjust(1, 1, -1, -1);
  }
  painter.fillRect(work, backgroundColor());

  const QColor boxColor = isEnabled() ? boxColor_ : kInactiveBoxColor;
  // Each box starts one pixel in and is two pixels narrower than BoxWidth, which leaves a
  // two-pixel gap between neighbours.
  const QRect firstBox(work.left() + 1, work.top() + 1, boxWidth_ - 2,
                       height() - FrameWidth() - 1);
  const int filled = FilledBoxes();
  for (int i = 0; i < filled; ++i) painter.fillRect(firstBox.translated(i * boxWidth_, 0), boxColor);
}

}  // namespace ov
