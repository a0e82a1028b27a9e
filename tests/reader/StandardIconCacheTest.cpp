// The application's style hands out each standard icon it has made again.
#include <QApplication>
#include <QStyleOption>

#include <gtest/gtest.h>

#include "reader/StandardIconCache.h"

namespace ov {
namespace {

// With a null option, a repeated request for the same standard pixmap returns an icon with the
// same cache key, while another pixmap gets its own. Passing a non-null option yields a different
// icon even for the same pixmap.
TEST(StandardIconCache, AnIconAskedForAgainIsTheOneMadeAndOptionsStillMakeTheirOwn) {
  StandardIconCache style;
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

}  // namespace
}  // namespace ov
