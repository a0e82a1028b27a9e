// The application's style hands out each standard icon it has made again,
// and moves widgets without animation.
#include <QApplication>
#include <QStyleOption>

#include <gtest/gtest.h>

#include "reader/ApplicationStyle.h"

namespace ov {
namespace {

TEST(ApplicationStyle, AnIconAskedForAgainIsTheOneMadeAndOptionsStillMakeTheirOwn) {
  ApplicationStyle style;
  const QIcon first = style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, nullptr);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, nullptr).cacheKey(),
            first.cacheKey());
  EXPECT_NE(style.standardIcon(QStyle::SP_TitleBarMinButton, nullptr, nullptr).cacheKey(),
            first.cacheKey());
  QStyleOption option;
  EXPECT_NE(style.standardIcon(QStyle::SP_TitleBarCloseButton, &option, nullptr).cacheKey(),
            first.cacheKey());
}

TEST(ApplicationStyle, WidgetsMoveWithoutAnimationAndOtherHintsAreThePlatformStyles) {
  ApplicationStyle style;
  EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animation_Duration), 0);
  EXPECT_EQ(style.styleHint(QStyle::SH_TitleBar_NoBorder),
            style.baseStyle()->styleHint(QStyle::SH_TitleBar_NoBorder));
}

}  // namespace
}  // namespace ov
