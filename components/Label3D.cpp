/*
 * Paints tLabel3D captions by drawing two offset shadow copies under QLabel's own text, and gives
 * presses a pressed look by flipping the sign of Thickness. pressed_ remembers a left press, so
 * that Click fires only on a left release over the label. tMultiColorLabel swaps text colours
 * around the same press and release before its base class runs.
 */
#include "components/Label3D.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/FontNames.h"

namespace ov {

void DrawCaptionShadows(QPainter& painter, const QRect& area, int flags, const QString& caption,
                        int thickness) {
  painter.setPen(Qt::white);
  painter.drawText(area.translated(-thickness, -thickness), flags, caption);
  painter.setPen(Qt::black);
  painter.drawText(area.translated(thickness, thickness), flags, caption);
}

void DrawEmbossedCaption(QPainter& painter, const QRect& area, int flags, const QString& caption,
                         int thickness, const QColor& color) {
  DrawCaptionShadows(painter, area, flags, caption, thickness);
  painter.setPen(color);
  painter.drawText(area, flags, caption);
}

tLabel3D::tLabel3D(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(false);
  QFont font = SystemFont("Arial", 12);
  font.setBold(true);
  setFont(font);
  // The caption is blue through the palette's WindowText role, which is the role FontColor reads
  // back.
  setFontColor(QColor(0, 0, 255));
}

void tLabel3D::setThickness(int thickness) {
  if (thickness == thickness_) return;
  thickness_ = thickness;
  update();
}

QColor tLabel3D::FontColor() const { return palette().color(QPalette::WindowText); }

void tLabel3D::setFontColor(const QColor& color) {
  QPalette colors = palette();
  colors.setColor(QPalette::WindowText, color);
  setPalette(colors);
}

// A white copy of the caption up and left, a black one down and right (the
// other way round when sunken), then the caption itself on top.
void tLabel3D::paintEvent(QPaintEvent* event) {
  {
    // The painter lives in its own scope, so it is closed before QLabel::paintEvent paints the
    // caption with a painter of its own.
    QPainter painter(this);
    painter.setFont(font());
    const QString caption = text().left(kMaxCaption);
    // The flags follow the label's alignment and wrapping, so that the shadows line up with the
    // text that QLabel lays out.
    int flags = static_cast<int>(alignment()) | Qt::TextExpandTabs;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    DrawCaptionShadows(painter, contentsRect(), flags, caption, thickness_);
  }
  QLabel::paintEvent(event);
}

void tLabel3D::ChangeLook(TLabelStyle style) {
  // Negating Thickness swaps the shadows: 1 becomes −1 and the label looks sunken.
  setThickness(-thickness_);
  labelStyle_ = style;
}

void tLabel3D::mousePressEvent(QMouseEvent* event) {
  if (!asButton_) {
    emit MouseDown(event->button(), event->position().toPoint());
    QLabel::mousePressEvent(event);
  } else if (event->button() == Qt::LeftButton && labelStyle_ == lsRaised && isEnabled()) {
    ChangeLook(lsLowered);
  } else {
    ChangeLook(lsRaised);
  }
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void tLabel3D::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (!asButton_) {
    emit MouseUp(event->button(), event->position().toPoint());
    QLabel::mouseReleaseEvent(event);
  } else {
    // Releasing inside records raised and releasing outside records lowered; either way the
    // shadows flip again.
    ChangeLook(inside ? lsRaised : lsLowered);
  }
  // Click needs a left press and a left release inside the label, whether or not the label acts as
  // a button.
  const bool clicked = pressed_ && inside && event->button() == Qt::LeftButton;
  if (event->button() == Qt::LeftButton) pressed_ = false;
  event->accept();
  if (clicked) emit Click();
}

tMultiColorLabel::tMultiColorLabel(QWidget* parent) : tLabel3D(parent) {}

void tMultiColorLabel::applyColor(const QColor& color) {
  if (color == lastColor_) return;
  lastColor_ = color;
  setFontColor(color);
  update();
}

void tMultiColorLabel::mousePressEvent(QMouseEvent* event) {
  if (AsButton()) {
    // This is checked before tLabel3D changes the style, so LabelStyle here is the look from
    // before the press.
    const bool plainPress =
        event->button() == Qt::LeftButton && LabelStyle() != lsLowered && isEnabled();
    applyColor(plainPress ? selectColor_ : normalColor_);
  }
  tLabel3D::mousePressEvent(event);
}

void tMultiColorLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (AsButton())
    applyColor(rect().contains(event->position().toPoint()) ? normalColor_ : selectColor_);
  tLabel3D::mouseReleaseEvent(event);
}

}  // namespace ov
