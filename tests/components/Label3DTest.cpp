/*
 * Tests the 3D label and its multi-colour variant by painting them and locating colours in the
 * grabbed image, and by sending mouse presses and releases. Painted puts a label on a grey panel
 * with an unsmoothed bold H, so each shadow and the caption show as separate solid colours. boxOf
 * then finds the bounding box of each one. The mouse tests read the thickness, style, font colour
 * and emitted signals at press and at release.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "components/Label3D.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// A label on a plain grey panel, its caption in a font without smoothing,
// so that every pixel is either the panel, white, black or the caption.
template <typename Label>
struct Painted {
  QWidget panel;
  Label* label;
  Painted() {
    panel.resize(120, 80);
    panel.setAutoFillBackground(true);
    QPalette colours = panel.palette();
    colours.setColor(QPalette::Window, kGrey);
    panel.setPalette(colours);
    // The panel owns the label as a Qt child, so the label is deleted with the panel.
    label = new Label(&panel);
    QFont font("DejaVu Sans", 36, QFont::Bold);
    font.setStyleStrategy(QFont::NoAntialias);
    label->setFont(font);
    label->setText("H");
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 0, 120, 80);
  }
  QImage image() { return panel.grab().toImage(); }
};

// The box around every pixel of one colour.
std::optional<QRect> boxOf(const QImage& image, const QColor& colour) {
  // Grows one rectangle over each matching pixel, and stays nullopt when the colour never appears.
  std::optional<QRect> box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
  return box;
}

TEST(Label3D, ShadowsLieThicknessPixelsAwayOnEitherSide) {
  // A positive thickness puts a white shadow up-left of the caption and a black one down-right,
  // each offset by the thickness. A negative thickness swaps the two colours, offset by its
  // absolute value.
  struct Case {
    int thickness;
    QColor upperLeft, lowerRight;
  } cases[] = {{2, Qt::white, Qt::black}, {1, Qt::white, Qt::black}, {-1, Qt::black, Qt::white}};
  for (const Case& c : cases) {
    Painted<tLabel3D> painted;
    EXPECT_EQ(painted.label->FontColor(), kBlue);
    painted.label->setThickness(c.thickness);
    const QImage image = painted.image();
    const auto caption = boxOf(image, kBlue);
    const auto upper = boxOf(image, c.upperLeft);
    const auto lower = boxOf(image, c.lowerRight);
    ASSERT_TRUE(caption && upper && lower) << c.thickness;
    const int offset = std::abs(c.thickness);
    EXPECT_EQ(upper->topLeft(), caption->topLeft() - QPoint(offset, offset)) << c.thickness;
    EXPECT_EQ(lower->bottomRight(), caption->bottomRight() + QPoint(offset, offset)) << c.thickness;
  }
}

enum class Press { Left, Right };
enum class Release { Inside, Outside };

TEST(Label3D, ButtonLooksPressedWhileHeld) {
  // In button mode a press shows thickness −1 and a release restores 1. A left release inside
  // clicks and leaves the style raised, one outside clicks nothing and leaves it lowered, and the
  // right button never clicks. Only the plain label emits MouseDown and MouseUp, two signals in
  // all.
  struct Case {
    const char* name;
    bool asButton;
    Press press;
    Release release;
    int thicknessHeld, thicknessAfter;
    tLabel3D::TLabelStyle styleAfter;
    int mouseEvents, clicks;
  } cases[] = {
      {"left click", true, Press::Left, Release::Inside, -1, 1, tLabel3D::lsRaised, 0, 1},
      {"left, let go outside", true, Press::Left, Release::Outside, -1, 1, tLabel3D::lsLowered, 0, 0},
      {"right click", true, Press::Right, Release::Inside, -1, 1, tLabel3D::lsRaised, 0, 0},
      {"plain label", false, Press::Left, Release::Inside, 1, 1, tLabel3D::lsRaised, 2, 1},
  };
  for (const Case& c : cases) {
    tLabel3D label;
    label.resize(80, 30);
    label.setAsButton(c.asButton);
    QSignalSpy downs(&label, &tLabel3D::MouseDown);
    QSignalSpy ups(&label, &tLabel3D::MouseUp);
    QSignalSpy clicks(&label, &tLabel3D::Click);
    const Qt::MouseButton button = c.press == Press::Left ? Qt::LeftButton : Qt::RightButton;
    QTest::mousePress(&label, button, {}, QPoint(10, 10));
    EXPECT_EQ(label.Thickness(), c.thicknessHeld) << c.name;
    QTest::mouseRelease(&label, button, {},
                        c.release == Release::Inside ? QPoint(10, 10) : QPoint(200, 10));
    EXPECT_EQ(label.Thickness(), c.thicknessAfter) << c.name;
    EXPECT_EQ(label.LabelStyle(), c.styleAfter) << c.name;
    EXPECT_EQ(downs.count() + ups.count(), c.mouseEvents) << c.name;
    EXPECT_EQ(clicks.count(), c.clicks) << c.name;
  }
}

TEST(Label3D, MultiColorLabelTakesTheSelectColourWhilePressed) {
  // A left press shows the yellow select colour. Releasing inside brings back blue, releasing
  // outside leaves yellow, and a right press changes nothing.
  struct Case {
    const char* name;
    Press press;
    QColor held;
    Release release;
    QColor after;
  } cases[] = {
      {"left click", Press::Left, kYellow, Release::Inside, kBlue},
      {"let go outside", Press::Left, kYellow, Release::Outside, kYellow},
      {"right button", Press::Right, kBlue, Release::Inside, kBlue},
  };
  for (const Case& c : cases) {
    tMultiColorLabel label;
    label.resize(80, 30);
    label.setAsButton(true);
    const Qt::MouseButton button = c.press == Press::Left ? Qt::LeftButton : Qt::RightButton;
    QTest::mousePress(&label, button, {}, QPoint(10, 10));
    EXPECT_EQ(label.FontColor(), c.held) << c.name;
    QTest::mouseRelease(&label, button, {},
                        c.release == Release::Inside ? QPoint(10, 10) : QPoint(200, 10));
    EXPECT_EQ(label.FontColor(), c.after) << c.name;
  }

  // Painted while held, the caption is yellow with no blue left, and its black shadow sits one
  // pixel up-left, the sunken look of thickness −1.
  Painted<tMultiColorLabel> painted;
  painted.label->setAsButton(true);
  QTest::mousePress(painted.label, Qt::LeftButton, {}, QPoint(60, 40));
  const QImage pressed = painted.image();
  EXPECT_TRUE(boxOf(pressed, kYellow).has_value());
  EXPECT_FALSE(boxOf(pressed, kBlue).has_value());
  const auto caption = boxOf(pressed, kYellow);
  const auto upper = boxOf(pressed, Qt::black);
  ASSERT_TRUE(upper.has_value());
  EXPECT_EQ(upper->topLeft(), caption->topLeft() - QPoint(1, 1)) << "pressed looks sunken";
}

}  // namespace
}  // namespace ov
