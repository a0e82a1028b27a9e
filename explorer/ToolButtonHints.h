#pragma once
// ToolButtonHints: the hints of the explorer's tool-bar buttons. A hint
// comes once the pointer has rested kHintPause on a button, with its top
// left corner below and right of the pointer by half the button's width
// plus 2 and its height plus 4, its text broken into lines no wider than
// kHintMaxWidth pixels.
#include <QObject>
#include <QString>

class QAbstractButton;
class QFontMetrics;
class QLabel;
class QPoint;
class QProxyStyle;
class QWidget;

namespace ov {

// The text in lines of at most maxWidth pixels, broken between words; a
// word wider than that stands on a line of its own.
QString WrapHintText(const QString& text, const QFontMetrics& metrics, int maxWidth);

class ToolButtonHints : public QObject {
 public:
  static constexpr int kHintPause = 1000;
  static constexpr int kHintMaxWidth = 60;

  // The hint window belongs to window.
  explicit ToolButtonHints(QWidget* window);

  // The button's tool tip becomes its hint.
  void Watch(QAbstractButton* button);
  // Shows the hint of button for the pointer at globalPos.
  void ShowHint(const QAbstractButton* button, const QPoint& globalPos);
  void HideHint();
  QLabel* HintWindow() const { return hint_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QProxyStyle* pauseStyle_;
  QLabel* hint_;
};

}  // namespace ov
