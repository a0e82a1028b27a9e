/*
 * Paints a 256-band gradient between a preset colour and black over a widget that keeps the size
 * of its parent. BandColor picks each band's colour from the direction and the preset. MulDiv
 * splits the pixel rows or columns among the bands, and paintEvent and BandLines use the same
 * split.
 */
#include "installer/Backdrop.h"

#include <QEvent>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace ov {
namespace {

// Moves from start toward end in 255 steps: with start 0 and end 255, index 128 gives 128, and
// index 255 gives end.
int Channel(int start, int end, int index) { return (start + MulDiv(index, end - start, 255)) & 0xFF; }

QColor Between(const QColor& start, const QColor& end, int index) {
  return QColor(Channel(start.red(), end.red(), index), Channel(start.green(), end.green(), index),
                Channel(start.blue(), end.blue(), index));
}

// These directions put the preset at band 0 and fade to black; the others fade from black to the
// preset.
bool StartsFromPreset(TDirection direction) {
  switch (direction) {
    case bdUp:
    case bdLeft:
    case bdHorzOut:
    case bdVertOut: return true;
    default: return false;
  }
}

// Relies on the enum order: bdHorzIn and every direction after it are mirrored about the middle.
bool Mirrored(TDirection direction) { return direction >= bdHorzIn; }

}  // namespace

int MulDiv(int a, int b, int c) {
  // A zero divisor gives -1 instead of dividing. The product is taken in 64 bits so it cannot
  // overflow, and adding half the divisor's size rounds away from zero: MulDiv(1, 3, 2) is 2 and
  // MulDiv(-1, 3, 2) is -2.
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

QColor PresetColor(TBackClrs color) {
  switch (color) {
    case clRed: return QColor(255, 0, 0);
    case clLime: return QColor(0, 255, 0);
    case clYellow: return QColor(255, 255, 0);
    case clBlue: return QColor(0, 0, 255);
    case clFuchsia: return QColor(255, 0, 255);
    case clAqua: return QColor(0, 255, 255);
    case clWhite: return QColor(255, 255, 255);
  }
  // Values outside the enum fall back to blue.
  return QColor(0, 0, 255);
}

bool RunsInRows(TDirection direction) {
  switch (direction) {
    case bdUp:
    case bdDown:
    case bdHorzIn:
    case bdHorzOut: return true;
    default: return false;
  }
}

QColor BandColor(TDirection direction, TBackClrs color, int band) {
  const QColor preset = PresetColor(color);
  const QColor black(0, 0, 0);
  const QColor& start = StartsFromPreset(direction) ? preset : black;
  const QColor& end = StartsFromPreset(direction) ? black : preset;
  if (!Mirrored(direction)) return Between(start, end, band);
  // Mirrored bands run to the end colour at the middle and back: bands 0 and 255 use index 0, and
  // bands 127 and 128 use index 254.
  const int fromEdge = band < 128 ? band : 255 - band;
  return Between(start, end, 2 * fromEdge);
}

std::vector<QColor> BandLines(TDirection direction, TBackClrs color, int extent) {
  std::vector<QColor> lines(static_cast<std::size_t>(std::max(extent, 0)));
  for (int band = 0; band < 256; ++band) {
    const QColor c = BandColor(direction, color, band);
    // Band b covers pixels MulDiv(b, extent, 256) up to MulDiv(b + 1, extent, 256), so the bands
    // tile 0 to extent. With extent 100, band 0 is empty and band 1 takes pixel 0. A negative
    // extent gives an empty list.
    for (int i = MulDiv(band, extent, 256); i < MulDiv(band + 1, extent, 256); ++i)
      if (i >= 0 && i < extent) lines[static_cast<std::size_t>(i)] = c;
  }
  return lines;
}

TBackDrop::TBackDrop(QWidget* parent) : QWidget(parent) {
  setObjectName("BackDrop1");
  // Opaque painting holds because paintEvent fills every pixel with the bands. The parent's events
  // are filtered so the backdrop keeps the parent's size, and lower() puts it behind the parent's
  // other children.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    lower();
  }
}

void TBackDrop::setDirection(TDirection direction) {
  // Repaints only when the value changes.
  if (direction == direction_) return;
  direction_ = direction;
  update();
}

void TBackDrop::setColor(TBackClrs color) {
  if (color == color_) return;
  color_ = color;
  update();
}

bool TBackDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // The event is passed on, not consumed, so the parent still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void TBackDrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool rows = RunsInRows(direction_);
  const int extent = rows ? height() : width();
  for (int band = 0; band < 256; ++band) {
    const int from = MulDiv(band, extent, 256);
    const int to = MulDiv(band + 1, extent, 256);
    // Bands that get no pixels, as when the extent is under 256, are skipped.
    if (to <= from) continue;
    const QRect rect = rows ? QRect(0, from, width(), to - from) : QRect(from, 0, to - from, height());
    painter.fillRect(rect, BandColor(direction_, color_, band));
  }
}

}  // namespace ov
