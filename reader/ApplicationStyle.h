#pragma once
// The application's style: the platform's own, with two differences that
// nothing on the screen shows.
// - It keeps the standard icons it has made. Every child window asks for
//   the icons of its system menu, and the style makes each one anew from
//   the pictures of every size it has, four pictures to decode per icon.
//   A standard icon asked for without options is the same each time.
// - It moves widgets without animation. The frame's layout makes an
//   animation object for its tool bar and its central area at every layout
//   when the style animates, though it animates only bars being dragged
//   and none of the frame's bars can be.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace ov {

class ApplicationStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

 private:
  mutable QHash<int, QIcon> icons_;
};

// Puts the application's style under ApplicationStyle; called once, when
// the application object exists and before any window is made.
void UseApplicationStyle();

}  // namespace ov
