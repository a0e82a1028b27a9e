#pragma once
// A style over the application's own that paints tall controls in bands.
// Qt's raster engine hands a fill of 96 spans or more (a span: one row of
// one rectangle of the painted region) to its thread pool and waits for the
// pool's threads; on a busy machine that wait costs milliseconds, far more
// than the fill. Painted in bands, each clipped to its rows, a control looks
// the same and its paint never waits on another thread.
#include <QProxyStyle>

namespace ov {

class BandedPaintStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

// The one instance, made at first use and owned by the application: for the
// lists' scroll bars, as tall as the list, and the main window's tool bar,
// repainted behind a few buttons at a time.
QStyle* BandedStyle();

}  // namespace ov
