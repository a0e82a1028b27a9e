// The application's style moves widgets without animation and is the
// platform's style otherwise.
#include <QApplication>

#include <gtest/gtest.h>

#include "reader/ApplicationStyle.h"

namespace ov {
namespace {

TEST(ApplicationStyle, WidgetsMoveWithoutAnimationAndOtherHintsAreThePlatformStyles) {
  ApplicationStyle style;
  EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animation_Duration), 0);
  EXPECT_EQ(style.styleHint(QStyle::SH_TitleBar_NoBorder),
            style.baseStyle()->styleHint(QStyle::SH_TitleBar_NoBorder));
}

}  // namespace
}  // namespace ov
