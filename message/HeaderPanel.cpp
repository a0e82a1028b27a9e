#include "message/HeaderPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace ov {
namespace {

// The rows of a header: the first below a margin, each below the one
// before it with a gap.
constexpr int kTopMargin = 4;
constexpr int kRowGap = 2;
// The conference row of a QWKE header: its gap below the subject's, the
// panel's growth for it, and a value wide enough for the conference name,
// its area flags and attached files (the panel clips what does not fit).
constexpr int kQwkeGap = 3;
constexpr int kQwkeGrowth = 6;
constexpr int kWideText = 2000;
// Between the subject's end and the panel's right edge.
constexpr int kRightMargin = 6;

}  // namespace

PanelText::PanelText(HeaderPanel& panel, const QString& name, const QString& text,
                     const QRect& geometry, Qt::Alignment alignment)
    : QObject(&panel), panel_(panel), text_(text), geometry_(geometry), alignment_(alignment) {
  setObjectName(name);
  laidOut_.setTextFormat(Qt::PlainText);
}

void PanelText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  laidOutValid_ = false;
  if (!hidden_) panel_.redraw(geometry_);
}

void PanelText::setVisible(bool visible) {
  if (visible == !hidden_) return;
  hidden_ = !visible;
  panel_.redraw(geometry_);
}

void PanelText::setGeometry(const QRect& geometry) {
  if (geometry == geometry_) return;
  if (!hidden_) panel_.redraw(geometry_);
  geometry_ = geometry;
  // An elided text depends on its place's width.
  if (rightMargin_ >= 0) laidOutValid_ = false;
  if (!hidden_) panel_.redraw(geometry_);
}

void PanelText::reachRightEdge(int margin) {
  rightMargin_ = margin;
  laidOutValid_ = false;
  followPanelWidth();
}

void PanelText::followPanelWidth() {
  if (rightMargin_ < 0) return;
  setGeometry(x(), y(), std::max(0, panel_.width() - rightMargin_ - x()), height());
}

QString PanelText::shownText() const {
  if (rightMargin_ < 0) return text_;
  return QFontMetrics(panel_.font()).elidedText(text_, Qt::ElideRight, geometry_.width());
}

QString PanelText::toolTip() const {
  const QString shown = shownText();
  return shown == text_ ? QString() : text_;
}

void PanelText::paint(QPainter& painter) const {
  if (!laidOutValid_) {
    laidOut_.setText(shownText());
    laidOut_.prepare(QTransform(), painter.font());
    laidOutValid_ = true;
  }
  const QSizeF size = laidOut_.size();
  const qreal x = alignment_ & Qt::AlignRight ? geometry_.right() + 1 - size.width()
                                              : geometry_.left();
  const qreal y = geometry_.top() + (geometry_.height() - size.height()) / 2;
  // Only a text larger than its place needs cutting at the place's edge.
  const bool cut = size.width() > geometry_.width() || size.height() > geometry_.height();
  if (cut) painter.setClipRect(geometry_, Qt::IntersectClip);
  painter.drawStaticText(QPointF(x, y), laidOut_);
  if (cut) painter.setClipping(false);
}

HeaderPanel::HeaderPanel(QWidget* parent) : QFrame(parent) {}

PanelText* HeaderPanel::addText(const QString& name, const QString& text, const QRect& geometry,
                                Qt::Alignment alignment) {
  auto* added = new PanelText(*this, name, text, geometry, alignment);
  texts_.append(added);
  redraw(geometry);
  return added;
}

void HeaderPanel::addTexts(std::span<const PanelPlace> places, int textHeight) {
  const int rowHeight = textHeight + kRowGap;
  for (const PanelPlace& place : places)
    *place.text = addText(QString::fromLatin1(place.name), QString::fromLatin1(place.caption),
                          QRect(place.left, kTopMargin + place.row * rowHeight, place.width,
                                textHeight),
                          place.alignment);
}

void HeaderPanel::applyQwkeLayout(const QwkeHeaderTexts& texts) {
  PanelText& subject = *texts.subject;
  PanelText& conference = *texts.conference;
  setFixedHeight(height() + conference.height() + kQwkeGrowth);
  conference.setGeometry(subject.x(), subject.y() + subject.height() + kQwkeGap, kWideText,
                         conference.height());
  subject.reachRightEdge(kRightMargin);
  const PanelText& subjectCaption = *texts.subjectCaption;
  texts.conferenceCaption->setGeometry(
      QRect(QPoint(subjectCaption.x(), subjectCaption.y() + subjectCaption.height() + kQwkeGap),
            subjectCaption.size()));
  for (PanelText* hidden : texts.hidden) hidden->hide();
}

void HeaderPanel::redraw(const QRect& area) {
  pending_ |= area;
  update(pending_);
}

// A raised edge of one pixel, light above and left, dark below and right,
// in the panel's own colours (the style's frame costs far more to draw).
void HeaderPanel::drawRaisedEdge(QPainter& painter) const {
  const int w = width();
  const int h = height();
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  painter.fillRect(0, 0, w, 1, light);
  painter.fillRect(0, 0, 1, h, light);
  painter.fillRect(0, h - 1, w, 1, dark);
  painter.fillRect(w - 1, 0, 1, h, dark);
}

bool HeaderPanel::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QFrame::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  for (const PanelText* text : texts_) {
    if (text->isHidden() || !text->geometry().contains(help->pos())) continue;
    if (const QString tip = text->toolTip(); !tip.isEmpty()) {
      QToolTip::showText(help->globalPos(), tip, this, text->geometry());
      return true;
    }
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

void HeaderPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  for (PanelText* text : texts_) text->followPanelWidth();
}

void HeaderPanel::paintEvent(QPaintEvent* event) {
  pending_ = QRect();
  QPainter painter(this);
  drawRaisedEdge(painter);
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
  const QRect area = event->rect();
  for (const PanelText* text : texts_)
    if (!text->isHidden() && area.intersects(text->geometry())) text->paint(painter);
}

void HeaderPanel::changeEvent(QEvent* event) {
  // The texts were laid out in the old font.
  if (event->type() == QEvent::FontChange)
    for (PanelText* text : texts_) text->laidOutValid_ = false;
  QFrame::changeEvent(event);
}

}  // namespace ov
