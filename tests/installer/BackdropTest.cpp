// The gradient backdrop: the colour of every pixel row or column.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "installer/Backdrop.h"

namespace ov {
namespace {

// Builds the backdrop inside a parent of the given size and renders it off screen with grab().
// EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void.
QImage Painted(TDirection direction, TBackClrs color, QSize size) {
  QWidget parent;
  parent.resize(size);
  TBackDrop drop(&parent);
  drop.setDirection(direction);
  drop.setColor(color);
  EXPECT_EQ(drop.size(), size);  // it fills its parent
  return drop.grab().toImage();
}

// MulDiv multiplies, then divides with rounding to nearest and halves going away from zero. So 3/2
// = 1.5 gives 2, -3/2 gives -2, and 500/256 = 1.95 gives 2. A zero divisor gives -1.
TEST(Backdrop, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(1, 3, 2), 2);
  EXPECT_EQ(MulDiv(-1, 3, 2), -2);
  EXPECT_EQ(MulDiv(254, -255, 255), -254);
  EXPECT_EQ(MulDiv(5, 100, 256), 2);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// With 256 rows each row is one band, so row y has blue 255 - y. Comparing columns 0 and 3 checks
// that each row is a single colour across.
TEST(Backdrop, BlueUpFallsByOnePerRowOn256Rows) {
  const QImage image = Painted(bdUp, clBlue, QSize(4, 256));
  for (int y = 0; y < 256; ++y) {
    EXPECT_EQ(image.pixelColor(2, y), QColor(0, 0, 255 - y)) << y;
    EXPECT_EQ(image.pixelColor(0, y), image.pixelColor(3, y)) << y;
  }
}

TEST(Backdrop, DirectionsAndPresets) {
  struct Case {
    TDirection direction;
    TBackClrs color;
    QColor first;   // row or column 0
    QColor middle;  // at the middle of 256
    QColor last;    // at 255
  } cases[] = {
      {bdDown, clRed, QColor(0, 0, 0), QColor(128, 0, 0), QColor(255, 0, 0)},
      {bdLeft, clYellow, QColor(255, 255, 0), QColor(127, 127, 0), QColor(0, 0, 0)},
      {bdRight, clAqua, QColor(0, 0, 0), QColor(0, 128, 128), QColor(0, 255, 255)},
      {bdHorzIn, clRed, QColor(0, 0, 0), QColor(254, 0, 0), QColor(0, 0, 0)},
      {bdHorzOut, clLime, QColor(0, 255, 0), QColor(0, 1, 0), QColor(0, 255, 0)},
      {bdVertIn, clWhite, QColor(0, 0, 0), QColor(254, 254, 254), QColor(0, 0, 0)},
      {bdVertOut, clFuchsia, QColor(255, 0, 255), QColor(1, 0, 1), QColor(255, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    const bool rows = RunsInRows(c.direction);
    const QImage image = Painted(c.direction, c.color, rows ? QSize(3, 256) : QSize(256, 3));
    const auto at = [&](int i) { return rows ? image.pixelColor(1, i) : image.pixelColor(i, 1); };
    EXPECT_EQ(at(0), c.first);
    EXPECT_EQ(at(128), c.middle);
    EXPECT_EQ(at(255), c.last);
    // The enum order picks out the In and Out cases. Their 256 pixels mirror around the middle, so
    // pixel k equals pixel 255 - k, and pixels 127 and 128 share the middle colour.
    if (c.direction >= bdHorzIn) {
      EXPECT_EQ(at(127), c.middle);  // both middle bands
      for (int k = 0; k < 128; ++k) EXPECT_EQ(at(k), at(255 - k)) << k;
    }
  }
}

TEST(Backdrop, ASmallControlGetsOneBandColourPerRow) {
  const std::vector<QColor> lines = BandLines(bdUp, clBlue, 100);
  ASSERT_EQ(lines.size(), 100u);
  // Bands 0 and 255 round to no pixel at all here.
  EXPECT_EQ(lines.front(), QColor(0, 0, 254));
  EXPECT_EQ(lines.back(), QColor(0, 0, 1));
  for (std::size_t y = 1; y < lines.size(); ++y) EXPECT_LT(lines[y].blue(), lines[y - 1].blue()) << y;
  const QImage image = Painted(bdUp, clBlue, QSize(2, 100));
  for (int y = 0; y < 100; ++y) EXPECT_EQ(image.pixelColor(0, y), lines[static_cast<std::size_t>(y)]) << y;
}

}  // namespace
}  // namespace ov
