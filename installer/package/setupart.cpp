// setupart: paints the installer's own pictures into a folder: the splash
// page (splash.png), the pages' logo (logo.png) and the main screen's
// background picture (back.png).
//
//   setupart <folder>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

namespace {

// A letter: white sheet, folded flap, a blue seal.
void PaintEnvelope(QPainter& p, const QRectF& r) {
  // The pen width is a fortieth of the envelope's width, so the outlines keep their proportions at
  // each of the three sizes.
  p.setPen(QPen(QColor(20, 20, 90), r.width() / 40));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(r);
  QPainterPath flap;
  flap.moveTo(r.topLeft());
  // The flap's tip and the seal's centre share the same height, 0.55 of the envelope, so the seal
  // sits on the point of the flap.
  flap.lineTo(r.center().x(), r.top() + r.height() * 0.55);
  flap.lineTo(r.topRight());
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
  p.setBrush(QColor(30, 60, 200));
  const double seal = r.width() / 7;
  p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.55), seal, seal);
}

void PaintGradient(QPainter& p, const QRect& r) {
  // The gradient runs from the top edge to the bottom edge, bright blue fading to dark.
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  gradient.setColorAt(0, QColor(0, 0, 255));
  gradient.setColorAt(1, QColor(0, 0, 40));
  p.fillRect(r, gradient);
}

void PaintText(QPainter& p, const QRect& r, const QString& text, int pixels, bool bold) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  p.setFont(font);
  p.setPen(Qt::white);
  // The text is white, centred in r and wrapped inside it, so r sets both its position and its
  // width.
  p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

QImage Splash() {
  // The splash and logo images use RGB32, which has no alpha channel, so the gradient fills them
  // completely.
  QImage image(440, 260, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintGradient(p, image.rect());
  PaintEnvelope(p, QRectF(30, 70, 120, 84));
  PaintText(p, QRect(170, 50, 250, 60), "OvrikQWK", 40, true);
  PaintText(p, QRect(170, 110, 250, 60), "Offline mail reader for QWK packets", 16, false);
  PaintText(p, QRect(0, 210, 440, 30), "Halvorn Software Development", 13, false);
  return image;
}

QImage Logo() {
  QImage image(120, 200, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintGradient(p, image.rect());
  PaintEnvelope(p, QRectF(20, 40, 80, 56));
  PaintText(p, QRect(0, 120, 120, 40), "OvrikQWK", 18, true);
  return image;
}

QImage Background() {
  // The background picture has an alpha channel and starts transparent, so only the envelope is
  // opaque.
  QImage image(160, 112, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintEnvelope(p, QRectF(4, 4, 152, 104));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the tool run without a display; it must be set before
  // QGuiApplication is built, and a platform the caller already chose is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: setupart <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // Because && short-circuits, a failed save skips the pictures after it. A failed save exits with
  // 1, and wrong usage exits with 2.
  const bool saved = Splash().save(folder + "/splash.png") && Logo().save(folder + "/logo.png") &&
                     Background().save(folder + "/back.png");
  if (!saved) std::fprintf(stderr, "setupart: could not write the pictures into %s\n", argv[1]);
  return saved ? 0 : 1;
}
