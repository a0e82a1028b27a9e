#pragma once
// The segmented progress bar: a row of separate filled boxes inside an
// optional one-pixel bevel. The bar keeps its width a whole number of boxes
// (unless a layout aligns it) and shows how far Progress lies between
// MinValue and MaxValue.
#include <QColor>
#include <QWidget>
#include <cstdint>

namespace ov {

class TGauge95 : public QWidget {
  Q_OBJECT
  Q_PROPERTY(TBevelStyle BevelStyle READ BevelStyle WRITE setBevelStyle)
  Q_PROPERTY(QColor BoxColor READ BoxColor WRITE setBoxColor)
  Q_PROPERTY(int BoxCount READ BoxCount WRITE setBoxCount)
  Q_PROPERTY(int BoxWidth READ BoxWidth WRITE setBoxWidth)
  Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
  Q_PROPERTY(int Progress READ Progress WRITE setProgress)
  Q_PROPERTY(TAlign Align READ Align WRITE setAlign)
  Q_PROPERTY(QColor Color READ Color WRITE setColor)
  Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)

 public:
  enum TBevelStyle { bsNone, bsLowered, bsRaised };
  Q_ENUM(TBevelStyle)
  // Whether a parent's layout places the bar; only alNone lets the bar cut
  // its own width to whole boxes.
  enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
  Q_ENUM(TAlign)

  static constexpr int kDefaultWidth = 243;
  static constexpr int kDefaultHeight = 24;
  static constexpr int kMinBoxWidth = 3;
  // Boxes of a disabled bar (the classic inactive-caption colour).
  static const QColor kInactiveBoxColor;

  explicit TGauge95(QWidget* parent = nullptr);

  TBevelStyle BevelStyle() const { return bevelStyle_; }
  QColor BoxColor() const { return boxColor_; }
  int BoxCount() const { return boxCount_; }
  int BoxWidth() const { return boxWidth_; }
  int32_t MinValue() const { return minValue_; }
  int32_t MaxValue() const { return maxValue_; }
  int32_t Progress() const { return progress_; }
  TAlign Align() const { return align_; }
  QColor Color() const { return color_; }
  bool ParentColor() const { return parentColor_; }

  void setBevelStyle(TBevelStyle style);
  void setBoxColor(const QColor& color);
  void setBoxCount(int count);
  void setBoxWidth(int width);
  void setMinValue(int32_t value);
  void setMaxValue(int32_t value);
  // Values outside [MinValue, MaxValue] are ignored.
  void setProgress(int32_t value);
  void setAlign(TAlign align);
  // Setting a colour of its own stops taking the parent's.
  void setColor(const QColor& color);
  void setParentColor(bool parentColor);

  // Adds delta to Progress when the sum stays within [MinValue, MaxValue].
  void StepBy(int32_t delta);

  // Moves and resizes the bar, fitting the size to whole boxes.
  void SetBounds(int left, int top, int width, int height);

  // How far Progress lies from MinValue to MaxValue, 0 to 100 (0 when the
  // two are equal).
  double Percentage() const;
  // Boxes drawn filled for the current Progress, 0 to BoxCount.
  int FilledBoxes() const;
  // Pixels that the frame and the gaps beside the boxes take.
  int FrameWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize fittedSize(QSize requested);
  void fitWidthToBoxes();
  QColor backgroundColor() const;

  TBevelStyle bevelStyle_ = bsLowered;
  QColor boxColor_;
  int boxCount_ = 20;
  int boxWidth_ = 12;
  int32_t minValue_ = 0;
  int32_t maxValue_ = 100;
  int32_t progress_ = 0;
  TAlign align_ = alNone;
  QColor color_;
  bool parentColor_ = true;
};

}  // namespace ov
