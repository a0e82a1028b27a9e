#include "reader/BandedPaintStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include "reader/ApplicationStyle.h"

namespace ov {
namespace {

// A scroll bar is painted whole: one span per row.
constexpr int kScrollBarBandRows = 64;
// A tool bar is repainted behind the buttons that changed: a span per
// button and row, and a handful of buttons change at once.
constexpr int kToolBarBandRows = 16;

template <typename Paint>
void PaintInBands(QPainter* painter, const QRect& whole, int bandRows, Paint paint) {
  if (whole.height() <= bandRows) {
    paint();
    return;
  }
  for (int top = whole.top(); top <= whole.bottom(); top += bandRows) {
    painter->save();
    painter->setClipRect(QRect(whole.left(), top, whole.width(), bandRows), Qt::IntersectClip);
    paint();
    painter->restore();
  }
}

}  // namespace

void BandedPaintStyle::drawComplexControl(ComplexControl control,
                                          const QStyleOptionComplex* option, QPainter* painter,
                                          const QWidget* widget) const {
  const auto paint = [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); };
  if (control == CC_ScrollBar)
    PaintInBands(painter, option->rect, kScrollBarBandRows, paint);
  else
    paint();
}

void BandedPaintStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
  const auto paint = [&] { QProxyStyle::drawControl(element, option, painter, widget); };
  if (element == CE_ToolBar)
    PaintInBands(painter, option->rect, kToolBarBandRows, paint);
  else
    paint();
}

QStyle* BandedStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    // The bands go over the style the application's style stands for, with
    // the application's differences (no animation of the bars' moves).
    QStyle* application = QApplication::style();
    if (auto* proxy = qobject_cast<QProxyStyle*>(application)) application = proxy->baseStyle();
    style = new BandedPaintStyle(new ApplicationStyle(QStyleFactory::create(application->name())));
    style->setParent(qApp);
  }
  return style;
}

}  // namespace ov
