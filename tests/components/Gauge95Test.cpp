/*
 * Tests the segmented progress bar. It covers the default geometry and range, how many boxes a
 * given progress fills, and painting with and without a bevel and while disabled. It also covers
 * progress outside the range, the full 32-bit range, and how size, box count, box width and bevel
 * shape each other. Painted bars use red boxes on white, so a grabbed image can be sampled pixel
 * by pixel.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <climits>

#include "components/Gauge95.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

const QColor kBox(Qt::red);
const QColor kBackground(Qt::white);

// A bar with colours that are easy to tell apart in a grabbed image.
struct PaintedBar {
  TGauge95 bar;
  PaintedBar() {
    bar.setBoxColor(kBox);
    bar.setColor(kBackground);
  }
  QImage image() { return bar.grab().toImage(); }
};

// Samples the middle of every box slot and counts the slots, from the left,
// that show the colour; the gap column beside each filled box must not.
int countFilledBoxes(const TGauge95& bar, const QImage& image, const QColor& color) {
  // Box slots start one pixel inside the bevel line when there is one. With width 12 and a bevel,
  // slot 0 spans x 2 to 13, is sampled at x 7 and must not be red at its gap column x 12. Counting
  // stops at the first slot not in the colour.
  const int frame = bar.BevelStyle() == TGauge95::bsNone ? 0 : 1;
  const int y = image.height() / 2;
  int filled = 0;
  for (int i = 0; i < bar.BoxCount(); ++i) {
    const int boxLeft = frame + 1 + i * bar.BoxWidth();
    if (image.pixelColor(boxLeft + (bar.BoxWidth() - 2) / 2, y) != color) break;
    EXPECT_NE(image.pixelColor(boxLeft + bar.BoxWidth() - 2, y), color) << "gap after box " << i;
    ++filled;
  }
  return filled;
}

TEST(Gauge95, NewBarHasItsDefaultSizeAndRange) {
  TGauge95 bar;
  // 243 is 20 boxes of 12 pixels plus 3 pixels of frame.
  EXPECT_EQ(bar.size(), QSize(243, 24));
  EXPECT_EQ(bar.BevelStyle(), TGauge95::bsLowered);
  EXPECT_EQ(bar.BoxCount(), 20);
  EXPECT_EQ(bar.BoxWidth(), 12);
  EXPECT_EQ(bar.MinValue(), 0);
  EXPECT_EQ(bar.MaxValue(), 100);
  EXPECT_EQ(bar.Progress(), 0);
  EXPECT_TRUE(bar.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(Gauge95, PaintsOneBoxPerFiveBoxesWorthOfProgress) {
  // Filled boxes are progress × 20 / 100, rounded down, so 4 fills none, 5 fills one and 99 fills
  // 19.
  struct Case {
    int progress;
    int boxes;
  } cases[] = {{0, 0}, {4, 0}, {5, 1}, {50, 10}, {99, 19}, {100, 20}};
  for (const auto& c : cases) {
    PaintedBar painted;
    painted.bar.setProgress(c.progress);
    EXPECT_EQ(countFilledBoxes(painted.bar, painted.image(), kBox), c.boxes) << c.progress;
  }
}

TEST(Gauge95, PaintsTheFrameAndBoxesWithoutABevel) {
  PaintedBar painted;
  painted.bar.setBevelStyle(TGauge95::bsNone);
  painted.bar.setProgress(50);
  const QImage image = painted.image();
  EXPECT_EQ(countFilledBoxes(painted.bar, image, kBox), 10);
  // With no bevel, the corner pixel shows the background colour.
  EXPECT_EQ(image.pixelColor(0, 0), kBackground);
}

TEST(Gauge95, DisabledBarPaintsInactiveBoxes) {
  PaintedBar painted;
  painted.bar.setProgress(100);
  painted.bar.setEnabled(false);
  const QImage image = painted.image();
  EXPECT_EQ(countFilledBoxes(painted.bar, image, TGauge95::kInactiveBoxColor), 20);
}

TEST(Gauge95, ProgressOutsideTheRangeIsIgnored) {
  PaintedBar painted;
  TGauge95& bar = painted.bar;
  bar.setProgress(40);
  // Values outside 0 to 100 are dropped rather than clamped, whether they are set directly or
  // reached by a step. So 40 + 61 is refused, while 40 + 60 lands on 100.
  bar.setProgress(101);
  bar.setProgress(-1);
  EXPECT_EQ(bar.Progress(), 40);
  bar.StepBy(61);
  EXPECT_EQ(bar.Progress(), 40);
  bar.StepBy(60);
  EXPECT_EQ(bar.Progress(), 100);
  bar.StepBy(-100);
  EXPECT_EQ(bar.Progress(), 0);

  // The range moves without touching Progress; an empty range shows nothing.
  bar.setProgress(30);
  bar.setMinValue(30);
  bar.setMaxValue(30);
  EXPECT_EQ(bar.Progress(), 30);
  EXPECT_EQ(bar.Percentage(), 0.0);
  EXPECT_EQ(countFilledBoxes(bar, painted.image(), kBox), 0);
}

TEST(Gauge95, WholeThirtyTwoBitRangeDoesNotOverflow) {
  PaintedBar painted;
  TGauge95& bar = painted.bar;
  bar.setMinValue(INT32_MIN);
  bar.setMaxValue(INT32_MAX);
  bar.setProgress(INT32_MAX);
  EXPECT_EQ(countFilledBoxes(bar, painted.image(), kBox), 20);
  bar.setProgress(0);
  EXPECT_EQ(bar.FilledBoxes(), 10);  // 2^31 of 2^32 - 1
  EXPECT_NEAR(bar.Percentage(), 50.0, 1e-6);
}

TEST(Gauge95, SizeFollowsBoxesAndBevel) {
  TGauge95 bar;
  bar.SetBounds(5, 6, 250, 24);
  // Bounds snap the width down to whole boxes: (250 − 3) / 12 is 20, giving 243. The 1 by 1
  // request grows to one box of width 12 with three lines.
  EXPECT_EQ(bar.geometry(), QRect(5, 6, 243, 24));
  EXPECT_EQ(bar.BoxCount(), 20);

  bar.SetBounds(0, 0, 1, 1);  // never smaller than one box of three lines
  EXPECT_EQ(bar.size(), QSize(12 + 3, 3 + 3 + 1));
  EXPECT_EQ(bar.BoxCount(), 1);

  // Box count has a floor of 1 and box width a floor of 3, and 20 boxes of 3 make 63 pixels.
  bar.setBoxCount(0);
  EXPECT_EQ(bar.BoxCount(), 1);
  bar.setBoxCount(20);
  bar.setBoxWidth(2);
  EXPECT_EQ(bar.BoxWidth(), 3);
  EXPECT_EQ(bar.width(), 20 * 3 + 3);

  const QSize lowered = bar.size();
  // Raised and lowered bevels take the same room, while no bevel takes two pixels less each way.
  bar.setBevelStyle(TGauge95::bsRaised);
  EXPECT_EQ(bar.size(), lowered);
  bar.setBevelStyle(TGauge95::bsNone);
  EXPECT_EQ(bar.size(), lowered - QSize(2, 2));
  bar.setBevelStyle(TGauge95::bsLowered);
  EXPECT_EQ(bar.size(), lowered);
}

TEST(Gauge95, ResizingAShownBarFitsWholeBoxesUnlessAligned) {
  QWidget parent;
  parent.resize(400, 100);
  auto* free = new TGauge95(&parent);
  auto* aligned = new TGauge95(&parent);
  aligned->setAlign(TGauge95::alBottom);
  parent.show();

  // A free bar shown in a parent still snaps to 243. An aligned bar keeps the size it was given
  // and fits as many boxes as that holds: (400 − 3) / 12 is 33.
  free->resize(250, 24);
  EXPECT_EQ(free->size(), QSize(243, 24));
  EXPECT_EQ(free->BoxCount(), 20);

  aligned->resize(400, 7);
  EXPECT_EQ(aligned->size(), QSize(400, 7));
  EXPECT_EQ(aligned->BoxCount(), (400 - 3) / 12);
}

}  // namespace
}  // namespace ov
