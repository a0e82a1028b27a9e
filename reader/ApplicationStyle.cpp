#include "reader/ApplicationStyle.h"

#include <QApplication>
#include <QWidget>

namespace ov {

QIcon ApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
  // Options may ask for a state or a direction of their own.
  if (option) return QProxyStyle::standardIcon(icon, option, widget);
  const Qt::LayoutDirection direction =
      widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
  const int key = static_cast<int>(icon) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
  if (const auto kept = icons_.constFind(key); kept != icons_.cend()) return *kept;
  QIcon made = QProxyStyle::standardIcon(icon, option, widget);
  icons_.insert(key, made);
  return made;
}

int ApplicationStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  if (hint == SH_Widget_Animation_Duration) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void UseApplicationStyle() { QApplication::setStyle(new ApplicationStyle(QApplication::style())); }

}  // namespace ov
