#pragma once
// The application's style: the platform's own, except that it moves widgets
// without animation. The frame's layout makes an animation object for its
// tool bar and its central area at every layout when the style animates,
// though it animates only bars being dragged and none of the frame's bars
// can be.
#include <QProxyStyle>

namespace ov {

class ApplicationStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

// Puts the application's style under ApplicationStyle; called once, when
// the application object exists and before any window is made.
void UseApplicationStyle();

}  // namespace ov
