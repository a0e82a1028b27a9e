// The font thread: the wait for the fonts, the work that fills it, and the
// jobs run on the thread once the fonts are loaded.
#include <QFontDatabase>

#include <atomic>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontWarmUp.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

TEST(FontWarmUp, WorkMeantForTheWaitIsLeftOnceTheFontsAreThereAndPostedJobsRun) {
  FontWarmUp fonts;
  fonts.applicationReady();
  WaitForFontConfiguration();
  EXPECT_FALSE(QFontDatabase::families().isEmpty());

  int ranMeanwhile = 0;
  WaitForFontConfiguration(std::vector<std::function<void()>>(3, [&] { ++ranMeanwhile; }));
  EXPECT_EQ(ranMeanwhile, 0);

  std::atomic<bool> posted{false};
  fonts.post([&] { posted = true; });
  EXPECT_TRUE(test::eventually([&] { return posted.load(); }));
}

TEST(FontWarmUp, WithoutAWarmUpTheWaitRunsNothing) {
  int ran = 0;
  WaitForFontConfiguration({[&] { ++ran; }});
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace ov
