/*
 * Draws the explorer's six icons with QPainter rather than loading image files. Each Draw* routine
 * paints on a 16-by-16 unit grid. Draw makes a transparent square pixmap of the asked size, scales
 * the painter by size/16, sets an antialiased 0.8-unit outline pen and then calls one routine.
 * ExplorerImages returns the pixmaps in the order of the ExplorerImage enum, so a value of that
 * enum indexes the vector.
 */
#include "explorer/ExplorerImages.h"

#include <QPainter>
#include <QPainterPath>

namespace ov {
namespace {

const QColor kOutline(64, 64, 64);
const QColor kFolderBack(214, 170, 40);
const QColor kFolderFront(250, 214, 96);
const QColor kPaper(255, 255, 255);
const QColor kEnvelope(250, 246, 228);
const QColor kLines(128, 128, 160);
const QColor kClip(90, 100, 120);

// Every image is drawn on a 16-unit grid and scaled to the size asked.
void DrawClosedFolder(QPainter& p) {
  p.setBrush(kFolderBack);
  // The back panel carries a tab: its top edge steps down from x 6 to x 7.5 before it runs on to
  // the right side.
  p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7.5, 4.5}, {15, 4.5}, {15, 13.5}, {1, 13.5}}));
  p.setBrush(kFolderFront);
  p.drawRect(QRectF(1, 6, 14, 7.5));
}

void DrawOpenFolder(QPainter& p) {
  p.setBrush(kFolderBack);
  p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7.5, 4.5}, {13.5, 4.5}, {13.5, 13.5}, {1, 13.5}}));
  p.setBrush(kFolderFront);
  // The front panel is a slanted quadrilateral, wider at the top (3.5 to 15.5) than at the bottom
  // (1 to 13.5), so the folder looks tipped open.
  p.drawPolygon(QPolygonF({{3.5, 7}, {15.5, 7}, {13.5, 13.5}, {1, 13.5}}));
}

void DrawEnvelopeBody(QPainter& p) {
  p.setBrush(kEnvelope);
  p.drawRect(QRectF(1, 5, 14, 8.5));
}

void DrawClosedEnvelope(QPainter& p) {
  DrawEnvelopeBody(p);
  p.drawPolyline(QPolygonF({{1, 5}, {8, 10}, {15, 5}}));
}

void DrawOpenEnvelope(QPainter& p) {
  p.setBrush(kPaper);
  // The letter is drawn first, so the envelope front drawn after it covers the letter's lower
  // part.
  p.drawRect(QRectF(3.5, 1.5, 9, 8));
  p.setPen(QPen(kLines, 0.7));
  for (double y : {3.5, 5.0, 6.5}) p.drawLine(QPointF(5, y), QPointF(11, y));
  // Restores the outline pen that Draw set, because the text lines above replaced it.
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(kEnvelope);
  p.drawPolygon(QPolygonF({{1, 7}, {8, 11.5}, {15, 7}, {15, 14}, {1, 14}}));
}

void DrawPage(QPainter& p) {
  p.setBrush(kPaper);
  p.drawPolygon(QPolygonF({{3, 1}, {10.5, 1}, {13.5, 4}, {13.5, 15}, {3, 15}}));
  // The page's top-right corner is cut off, and this polyline draws the fold over that corner.
  p.drawPolyline(QPolygonF({{10.5, 1}, {10.5, 4}, {13.5, 4}}));
  p.setPen(QPen(kLines, 0.7));
  for (double y : {6.0, 8.0, 10.0, 12.0}) p.drawLine(QPointF(5, y), QPointF(11.5, y));
}

void DrawPaperClip(QPainter& p) {
  QPainterPath clip;
  clip.moveTo(10, 5);
  clip.lineTo(10, 12);
  clip.arcTo(QRectF(6.5, 10, 3.5, 4), 0, -180);
  clip.lineTo(6.5, 3.5);
  clip.arcTo(QRectF(6.5, 1, 5.5, 5), 180, -180);
  clip.lineTo(12, 13);
  clip.arcTo(QRectF(4.5, 10, 7.5, 5.5), 0, -180);
  clip.lineTo(4.5, 5);
  // The clip is only a stroked path; the brush left from Draw would fill its loops.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kClip, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(clip);
}

QPixmap Draw(void (*draw)(QPainter&), int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // At size 32 the scale is 2, so the 0.8-unit outline pen comes out 1.6 pixels wide.
  painter.scale(size / 16.0, size / 16.0);
  painter.setPen(QPen(kOutline, 0.8));
  draw(painter);
  return pixmap;
}

}  // namespace

std::vector<QPixmap> ExplorerImages(int size) {
  std::vector<QPixmap> images;
  // This order must stay the order of the ExplorerImage enum, because callers index the result by
  // that enum.
  for (auto draw : {DrawClosedFolder, DrawOpenFolder, DrawClosedEnvelope, DrawOpenEnvelope,
                    DrawPage, DrawPaperClip})
    images.push_back(Draw(draw, size));
  return images;
}

}  // namespace ov
