/*
 * Returns zero for the widget animation duration hint and passes every other hint to the wrapped
 * style; UseApplicationStyle installs this wrapper over the current style.
 */
#include "reader/ApplicationStyle.h"

#include <QApplication>

namespace ov {

int ApplicationStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  if (hint == SH_Widget_Animation_Duration) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void UseApplicationStyle() { QApplication::setStyle(new ApplicationStyle(QApplication::style())); }

}  // namespace ov
