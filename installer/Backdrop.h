#pragma once
// TBackDrop: fills its parent with a gradient of 256 bands between a preset
// colour and black, in rows or columns, straight or mirrored about the
// middle.
#include <QColor>
#include <QWidget>
#include <vector>

namespace ov {

enum TDirection { bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut };
enum TBackClrs { clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);
QColor PresetColor(TBackClrs color);
// The colour of band 0..255 for the direction and preset.
QColor BandColor(TDirection direction, TBackClrs color, int band);
// The colour of every pixel row (for rows) or column (for columns) of an
// extent, band by band.
std::vector<QColor> BandLines(TDirection direction, TBackClrs color, int extent);
bool RunsInRows(TDirection direction);

class TBackDrop : public QWidget {
  Q_OBJECT

 public:
  explicit TBackDrop(QWidget* parent);

  TDirection Direction() const { return direction_; }
  TBackClrs Color() const { return color_; }
  void setDirection(TDirection direction);
  void setColor(TBackClrs color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDirection direction_ = bdUp;
  TBackClrs color_ = clBlue;
};

}  // namespace ov
