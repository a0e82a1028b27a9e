#pragma once
// The application's style, keeping the standard icons it has made. Every
// child window asks for the icons of its system menu, and the style makes
// each one anew from the pictures of every size it has: four pictures to
// decode per icon, at each child window that opens. A standard icon is the
// same each time it is asked for without options, so the first one made is
// kept and shared.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace ov {

class StandardIconCache : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;

 private:
  mutable QHash<int, QIcon> icons_;
};

// Makes the application's style keep its standard icons; called once the
// application object exists, before any window is made.
void KeepStandardIcons();

}  // namespace ov
