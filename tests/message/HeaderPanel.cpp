// The header panel's own drawing: each visible text in its place, aligned
// as asked and cut at the place's edge; hidden and cleared texts leave
// their place empty.
#include "message/HeaderPanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QToolTip>

namespace ov {
namespace {

const QColor kBackground(255, 255, 255);

// The first and last column holding ink within the area; {-1, -1} when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  int first = -1;
  int last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (image.pixelColor(x, y) != kBackground) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

class HeaderPanelTest : public testing::Test {
 protected:
  HeaderPanelTest() {
    panel.resize(400, 50);
    panel.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QPalette colours = panel.palette();
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(colours);
    panel.setAutoFillBackground(true);
  }

  QImage drawn() { return panel.grab().toImage(); }

  HeaderPanel panel;
};

TEST_F(HeaderPanelTest, DrawsVisibleTextsInTheirPlacesOnly) {
  const QRect leftPlace(10, 5, 100, 17);
  const QRect rightPlace(120, 5, 100, 17);
  const QRect hiddenPlace(10, 27, 100, 17);
  const QRect narrowPlace(120, 27, 40, 17);
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  PanelText* leftText = panel.addText("Left", "Posted", leftPlace, left);
  panel.addText("Right", "Number :", rightPlace, Qt::AlignRight | Qt::AlignVCenter);
  PanelText* hidden = panel.addText("Hidden", "Status", hiddenPlace, left);
  hidden->hide();
  panel.addText("Narrow", "WWWWWWWWWWWWWWWWWWWW", narrowPlace, left);
  EXPECT_EQ(panel.findChild<PanelText*>("Right"), panel.texts()[1]);

  QImage image = drawn();
  const auto [leftFirst, leftLast] = InkColumns(image, leftPlace);
  EXPECT_GE(leftFirst, leftPlace.left());
  EXPECT_LE(leftFirst, leftPlace.left() + 3) << "left-aligned";
  const auto [rightFirst, rightLast] = InkColumns(image, rightPlace);
  EXPECT_GE(rightLast, rightPlace.right() - 3) << "right-aligned";
  EXPECT_GT(rightFirst, rightPlace.left() + 20);
  EXPECT_EQ(InkColumns(image, hiddenPlace).first, -1) << "a hidden text is not drawn";
  const auto [narrowFirst, narrowLast] = InkColumns(image, narrowPlace);
  EXPECT_EQ(narrowFirst, narrowPlace.left());
  const QRect beyond(narrowPlace.right() + 1, narrowPlace.top(), 100, narrowPlace.height());
  EXPECT_EQ(InkColumns(image, beyond).first, -1) << "a long text is cut at its place's edge";

  // Changed texts are laid out again.
  leftText->clear();
  hidden->setText("Private");
  hidden->show();
  image = drawn();
  EXPECT_EQ(InkColumns(image, leftPlace).first, -1);
  EXPECT_NE(InkColumns(image, hiddenPlace).first, -1);
}

// A text that reaches the panel's right edge follows the panel's width and
// ends in "..." there only when it is longer; the whole text is its tool tip.
TEST_F(HeaderPanelTest, ATextReachingTheRightEdgeIsElidedThereOnly) {
  panel.show();
  const QString subject(50, QLatin1Char('W'));
  PanelText* text =
      panel.addText("Subject", subject, QRect(10, 5, 100, 17), Qt::AlignLeft | Qt::AlignVCenter);
  text->reachRightEdge(6);
  EXPECT_EQ(text->geometry(), QRect(10, 5, 384, 17));
  EXPECT_TRUE(text->shownText().endsWith(QChar(0x2026))) << text->shownText().toStdString();
  EXPECT_EQ(text->toolTip(), subject);
  const QImage image = drawn();
  const auto [first, last] = InkColumns(image, QRect(1, 5, 398, 17));  // within the edge
  EXPECT_GT(last, 300) << "the text takes the row";
  EXPECT_LE(last, 393) << "and ends at the edge";

  QHelpEvent help(QEvent::ToolTip, QPoint(200, 10), panel.mapToGlobal(QPoint(200, 10)));
  QCoreApplication::sendEvent(&panel, &help);
  EXPECT_EQ(QToolTip::text(), subject);
  QToolTip::hideText();

  panel.resize(1000, 50);
  EXPECT_EQ(text->geometry().width(), 984);
  EXPECT_EQ(text->shownText(), subject) << "whole where it fits";
  EXPECT_TRUE(text->toolTip().isEmpty());
}

}  // namespace
}  // namespace ov
