#pragma once
// A header panel that draws its captions and values itself: one widget for
// all of them, so that showing another message costs one paint of the
// changed part of the panel, each changed text laid out once.
// - PanelText: one caption or value, a named object at a fixed place in the
//   panel, as a label would be, but without a widget of its own.
// - HeaderPanel: the panel; it paints its visible texts in its own font and
//   text colour, each cut at the edge of its place. A text may instead reach
//   to the panel's right edge, whatever the panel's width, and end in "..."
//   there when it is longer, with the whole text as its tool tip.
// The viewer and the editor lay their headers out alike: texts in rows
// (PanelPlace), and the QWKE layout of the conference row (QwkeHeaderTexts).
#include <QFrame>
#include <QObject>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <array>
#include <span>

class QPainter;

namespace ov {

class HeaderPanel;

class PanelText : public QObject {
  Q_OBJECT

 public:
  PanelText(HeaderPanel& panel, const QString& name, const QString& text, const QRect& geometry,
            Qt::Alignment alignment);

  const QString& text() const { return text_; }
  void setText(const QString& text);
  void clear() { setText(QString()); }

  bool isHidden() const { return hidden_; }
  bool isVisible() const { return !hidden_; }
  void setVisible(bool visible);
  void hide() { setVisible(false); }
  void show() { setVisible(true); }

  Qt::Alignment alignment() const { return alignment_; }
  const QRect& geometry() const { return geometry_; }
  void setGeometry(const QRect& geometry);
  void setGeometry(int x, int y, int width, int height) { setGeometry(QRect(x, y, width, height)); }
  int x() const { return geometry_.x(); }
  int y() const { return geometry_.y(); }
  int width() const { return geometry_.width(); }
  int height() const { return geometry_.height(); }
  QSize size() const { return geometry_.size(); }
  void move(int x, int y) { setGeometry(QRect(QPoint(x, y), geometry_.size())); }
  void resize(const QSize& size) { setGeometry(QRect(geometry_.topLeft(), size)); }

  // The place reaches to the panel's right edge less the margin, and a text
  // longer than the place is elided there.
  void reachRightEdge(int margin);
  // The text as drawn: elided when it reaches the right edge and is longer.
  QString shownText() const;
  // The whole text when it is shown elided; else empty.
  QString toolTip() const;

 private:
  friend class HeaderPanel;
  // Draws the text in its place with the painter's font and pen.
  void paint(QPainter& painter) const;
  // The place follows the panel's width.
  void followPanelWidth();

  HeaderPanel& panel_;
  QString text_;
  QRect geometry_;
  Qt::Alignment alignment_;
  bool hidden_ = false;
  int rightMargin_ = -1;  // reaches the right edge when not negative
  // The text laid out in the panel's font: again only after a change.
  mutable QStaticText laidOut_;
  mutable bool laidOutValid_ = false;
};

// Where a text of a header laid out in rows stands: its row from the top,
// its left edge and width in pixels. A caption has its text; a value
// starts empty.
struct PanelPlace {
  PanelText** text;  // receives the text made
  const char* name;
  const char* caption;
  int left;
  int row;
  int width;
  Qt::Alignment alignment;
};

// The texts of a message header that the QWKE layout moves or hides.
struct QwkeHeaderTexts {
  PanelText* subjectCaption;
  PanelText* subject;
  PanelText* conferenceCaption;
  PanelText* conference;
  std::array<PanelText*, 4> hidden;  // the reference and status rows
};

class HeaderPanel : public QFrame {
  Q_OBJECT

 public:
  explicit HeaderPanel(QWidget* parent = nullptr);

  // A new text, a child of the panel named as given.
  PanelText* addText(const QString& name, const QString& text, const QRect& geometry,
                     Qt::Alignment alignment);
  // The texts at their places, in rows of textHeight pixels.
  void addTexts(std::span<const PanelPlace> places, int textHeight);
  // The header of a QWKE message: the conference row goes under the
  // subject's and the panel grows by it; the subject's row then reaches to
  // the panel's right edge (the QWKE header lines carry a long subject
  // whole); the hidden texts go.
  void applyQwkeLayout(const QwkeHeaderTexts& texts);
  // The texts in the order they were added.
  const QList<PanelText*>& texts() const { return texts_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class PanelText;
  // The area is drawn again at the next paint. The areas changed since the
  // last paint are joined into one rectangle: drawing text clipped to one
  // rectangle costs far less than clipped to a region of many.
  void redraw(const QRect& area);
  void drawRaisedEdge(QPainter& painter) const;

  QList<PanelText*> texts_;
  QRect pending_;
};

}  // namespace ov
