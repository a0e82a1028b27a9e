#pragma once
// Title labels: tLabel3D draws its caption embossed (raised) or engraved
// (sunken) and can act as a push button that looks pressed while held;
// tMultiColorLabel also takes another text colour while it is pressed.
#include <QColor>
#include <QLabel>

class QPainter;

namespace ov {

// The two shadow copies of a caption (white up and left, black down and
// right; the other way round for a negative thickness).
void DrawCaptionShadows(QPainter& painter, const QRect& area, int flags, const QString& caption,
                        int thickness);
// A caption as tLabel3D paints it, without a widget (onto an image): the
// shadows, then the caption in its colour.
void DrawEmbossedCaption(QPainter& painter, const QRect& area, int flags, const QString& caption,
                         int thickness, const QColor& color);

class tLabel3D : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool AsButton READ AsButton WRITE setAsButton)
  Q_PROPERTY(TLabelStyle LabelStyle READ LabelStyle WRITE setLabelStyle)
  Q_PROPERTY(int Thickness READ Thickness WRITE setThickness)

 public:
  enum TLabelStyle { lsRaised, lsLowered };
  Q_ENUM(TLabelStyle)

  static constexpr int kMaxCaption = 255;

  explicit tLabel3D(QWidget* parent = nullptr);

  // The setters only store (and repaint): the button logic below changes
  // the look.
  bool AsButton() const { return asButton_; }
  void setAsButton(bool asButton) { asButton_ = asButton; }
  TLabelStyle LabelStyle() const { return labelStyle_; }
  void setLabelStyle(TLabelStyle style) { labelStyle_ = style; }
  // Positive draws raised, negative sunken; the size is the shadows' offset.
  int Thickness() const { return thickness_; }
  void setThickness(int thickness);

  // The caption's colour (the font colour).
  QColor FontColor() const;
  void setFontColor(const QColor& color);

 signals:
  // Fired as for any label; while AsButton, only clicks are.
  void MouseDown(Qt::MouseButton button, QPoint position);
  void MouseUp(Qt::MouseButton button, QPoint position);
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  // Flips the look (the sign of Thickness) and records the style chosen.
  void ChangeLook(TLabelStyle style);

 private:
  bool asButton_ = false;
  TLabelStyle labelStyle_ = lsRaised;
  int thickness_ = 1;
  bool pressed_ = false;
};

class tMultiColorLabel : public tLabel3D {
  Q_OBJECT
  Q_PROPERTY(QColor NormalColor READ NormalColor WRITE setNormalColor)
  Q_PROPERTY(QColor SelectColor READ SelectColor WRITE setSelectColor)
  Q_PROPERTY(bool Multi READ Multi WRITE setMulti)

 public:
  explicit tMultiColorLabel(QWidget* parent = nullptr);

  QColor NormalColor() const { return normalColor_; }
  void setNormalColor(const QColor& color) { normalColor_ = color; }
  QColor SelectColor() const { return selectColor_; }
  void setSelectColor(const QColor& color) { selectColor_ = color; }
  bool Multi() const { return multi_; }
  void setMulti(bool multi) { multi_ = multi; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void applyColor(const QColor& color);

  QColor normalColor_{0, 0, 255};
  QColor selectColor_{255, 255, 0};
  bool multi_ = false;
  QColor lastColor_{0, 0, 255};
};

}  // namespace ov
