/*
 * Shows word-wrapped hints for watched buttons in one shared tooltip-style label, in place of the
 * toolkit's own tooltip. Watch gives each button a proxy style that sets the wake-up delay to the
 * hint pause, and filters the button's events. A ToolTip event fills, sizes and places the label
 * below and right of the pointer, kept on the pointer's screen. Leaving, pressing, hiding or an
 * enabled change hides it.
 */
#include "explorer/ToolButtonHints.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QScreen>
#include <QStringList>
#include <QToolTip>

#include <algorithm>

namespace ov {
namespace {

// The toolkit shows a tip once the pointer has rested for its style's
// wake-up delay: the buttons' style asks for the hint pause.
class HintPauseStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return ToolButtonHints::kHintPause;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Kept on the screen the pointer is on.
QPoint OnScreen(QPoint topLeft, const QSize& size, const QPoint& pointer) {
  const QScreen* screen = QGuiApplication::screenAt(pointer);
  if (!screen) return topLeft;
  const QRect area = screen->availableGeometry();
  // right() is left plus width minus 1, hence the +1. max comes last, so a tip wider than the area
  // is pinned to its left edge. Example: area 0..1919, width 300, x 1800 gives min(1800, 1620) =
  // 1620.
  topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
  topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
  return topLeft;
}

}  // namespace

QString WrapHintText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
  QStringList lines;
  QString line;
  // Only spaces split words, runs of them collapse, and newlines stay inside words.
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    // An empty line always takes the word, so a word wider than maxWidth stands alone on its line
    // and is never split.
    if (line.isEmpty() || metrics.horizontalAdvance(longer) <= maxWidth) {
      line = longer;
    } else {
      lines << line;
      line = word;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines.join('\n');
}

ToolButtonHints::ToolButtonHints(QWidget* window)
    : QObject(window), pauseStyle_(new HintPauseStyle), hint_(new QLabel(window, Qt::ToolTip)) {
  // The buttons use this style without owning it, so this object keeps it alive.
  pauseStyle_->setParent(this);
  hint_->setObjectName("HintWindow");
  hint_->setFont(QToolTip::font());
  hint_->setPalette(QToolTip::palette());
  hint_->setForegroundRole(QPalette::ToolTipText);
  hint_->setBackgroundRole(QPalette::ToolTipBase);
  hint_->setAutoFillBackground(true);
  hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
  hint_->setMargin(2);
  hint_->hide();
}

void ToolButtonHints::Watch(QAbstractButton* button) {
  button->setStyle(pauseStyle_);
  button->installEventFilter(this);
}

void ToolButtonHints::ShowHint(const QAbstractButton* button, const QPoint& globalPos) {
  // With no text no hint shows, yet eventFilter still consumes the event, so no toolkit tip
  // appears.
  if (button->toolTip().isEmpty()) return;
  hint_->setText(WrapHintText(button->toolTip(), QFontMetrics(hint_->font()), kHintMaxWidth));
  hint_->adjustSize();
  const QPoint offset(button->width() / 2 + 2, button->height() + 4);
  hint_->move(OnScreen(globalPos + offset, hint_->size(), globalPos));
  hint_->show();
  hint_->raise();
}

void ToolButtonHints::HideHint() { hint_->hide(); }

bool ToolButtonHints::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (!button) return false;
  switch (event->type()) {
    case QEvent::ToolTip:
      ShowHint(button, static_cast<QHelpEvent*>(event)->globalPos());
      return true;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      HideHint();
      // Not consumed: the button still needs these events.
      return false;
    default:
      return false;
  }
}

}  // namespace ov
