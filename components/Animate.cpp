/*
 * Plays an animation from a horizontal strip of frames. Setters repaint only on a real change.
 * setPlay and setInterval create or delete a QTimer as needed, and each tick calls Step. Step
 * moves through setFrame, the one place that wraps the index, emits OnChangeFrame and schedules a
 * repaint. paintEvent draws FrameImage, which cuts out the current frame's columns and replaces
 * the key colour with Color.
 */
#include "components/Animate.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace ov {

TAnimated::TAnimated(QWidget* parent)
    : QWidget(parent), color_(palette().color(QPalette::Window)) {
  // FrameImage fills every pixel of the control, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kDefaultSize, kDefaultSize);
}

void TAnimated::setInterval(int interval) {
  if (interval == interval_) return;
  // The running timer keeps the old interval, so it is dropped and, only while playing, made anew.
  stopTimer();
  interval_ = interval;
  if (play_) startTimer();
}

void TAnimated::setFrameCount(int count) { frameCount_ = std::max(count, 1); }

void TAnimated::setFrame(int frame) {
  // With 4 frames: -1 or -7 gives 3, 5 gives 1.
  const int next = frame < 0 ? frameCount_ - 1 : frame % frameCount_;
  if (next == frame_) return;
  frame_ = next;
  emit OnChangeFrame();
  update();
}

void TAnimated::setBitMap(const QImage& strip) {
  bitmap_ = strip;
  setFixedHeight(strip.height() > 0 ? strip.height() : kDefaultSize);
  update();
}

void TAnimated::setPlay(bool play) {
  if (play == play_) return;
  play_ = play;
  if (play_) startTimer();
  else stopTimer();
}

void TAnimated::setTransparentColor(const QColor& color) {
  if (color == transparentColor_) return;
  transparentColor_ = color;
  update();
}

void TAnimated::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void TAnimated::startTimer() {
  // A second start while a timer exists is ignored. Without a positive interval, playing leaves no
  // timer until setInterval gives one.
  if (timer_ || interval_ <= 0) return;
  timer_ = new QTimer(this);
  timer_->setInterval(interval_);
  connect(timer_, &QTimer::timeout, this, &TAnimated::Step);
  timer_->start();
}

void TAnimated::stopTimer() {
  delete timer_;
  timer_ = nullptr;
}

void TAnimated::Step() {
  // The run ends on reaching the last frame (forwards) or frame 0
  // (backwards); a step past either end wraps through the frame setter.
  const int next = reverse_ ? frame_ - 1 : frame_ + 1;
  // Decided before the move: forwards over 4 frames, a step from 2 to 3 is the end, so the last
  // frame is shown before play stops.
  const bool atEnd = next == (reverse_ ? 0 : frameCount_ - 1);
  setFrame(next);
  if (atEnd && !loop_) setPlay(false);
}

// The frame's columns of the strip, cut to the strip: a frame past the
// strip's end, or a control taller than it, shows Color there.
QImage TAnimated::FrameImage() const {
  QImage image(size(), QImage::Format_ARGB32);
  if (bitmap_.height() <= 0) {
    image.fill(Qt::white);
    return image;
  }
  image.fill(color_);
  // Width 30, frame 2: columns 60 to 89, clipped to the strip.
  const QRect source = QRect(width() * frame_, 0, width(), height()).intersected(bitmap_.rect());
  if (source.isEmpty()) return image;
  QImage frame = bitmap_.copy(source).convertToFormat(QImage::Format_ARGB32);
  if (transparentColor_.isValid()) {
    const QRgb key = transparentColor_.rgb();
    const QRgb fill = color_.rgb();
    for (int y = 0; y < frame.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
      for (int x = 0; x < frame.width(); ++x)
        if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = fill;
    }
  }
  QPainter painter(&image);
  painter.drawImage(QPoint(0, 0), frame);
  return image;
}

void TAnimated::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), FrameImage());
}

}  // namespace ov
