// The font thread: the wait finds the fonts loaded, and once the warm-up
// has ended a wait no longer reaches it.
#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/FontWarmUp.h"

namespace ov {
namespace {

TEST(FontWarmUp, TheWaitFindsTheFontsLoadedAndAnEndedWarmUpIsNotWaitedFor) {
  {
    const FontWarmUp fonts;
    WaitForFontConfiguration();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
  }
  WaitForFontConfiguration();
}

}  // namespace
}  // namespace ov
