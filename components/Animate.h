#pragma once
// TAnimated plays an animation from one picture that holds all frames side
// by side (frame i in the columns i × Width to (i + 1) × Width), one frame
// per timer tick.
#include <QColor>
#include <QImage>
#include <QWidget>

class QTimer;

namespace ov {

class TAnimated : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDefaultSize = 30;

  explicit TAnimated(QWidget* parent = nullptr);

  int Interval() const { return interval_; }
  // Milliseconds between frames; 0 or less: no timer.
  void setInterval(int interval);
  int FrameCount() const { return frameCount_; }
  // At least 1, so that the frame arithmetic stays defined.
  void setFrameCount(int count);
  int Frame() const { return frame_; }
  // A negative frame selects the last; any other is taken modulo FrameCount.
  void setFrame(int frame);
  const QImage& BitMap() const { return bitmap_; }
  // The control takes the strip's height (30 for an empty strip).
  void setBitMap(const QImage& strip);
  bool Play() const { return play_; }
  void setPlay(bool play);
  bool Reverse() const { return reverse_; }
  void setReverse(bool reverse) { reverse_ = reverse; }
  bool Loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  // Pixels of this colour show Color; invalid: the frame is copied as it is.
  QColor TransparentColor() const { return transparentColor_; }
  void setTransparentColor(const QColor& color);
  QColor Color() const { return color_; }
  void setColor(const QColor& color);
  void setWidth(int width) { setFixedWidth(width); }
  void setHeight(int height) { setFixedHeight(height); }

  // The timer runs only while playing with a positive interval.
  bool TimerRunning() const { return timer_ != nullptr; }
  // One timer tick: the next frame, stopping at the end unless looping.
  void Step();

  // The control's picture for the current frame.
  QImage FrameImage() const;

 signals:
  void OnChangeFrame();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void startTimer();
  void stopTimer();

  int interval_ = 0;
  int frameCount_ = 1;
  int frame_ = 0;
  QImage bitmap_;
  bool play_ = false;
  bool reverse_ = false;
  bool loop_ = true;
  QColor transparentColor_;
  QColor color_;
  QTimer* timer_ = nullptr;
};

}  // namespace ov
