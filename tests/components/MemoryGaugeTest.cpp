/*
 * Tests memory reading from meminfo-style text and the resource gauge that shows it. It covers the
 * parsed percentages, which figure each monitor type shows, how an unreadable file and
 * out-of-range progress are handled, and how the interval drives the gauge's timer.
 */
#include <gtest/gtest.h>

#include <optional>

#include "components/MemoryGauge.h"
#include "platform/MemoryStatus.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

TEST(MemoryGauge, ReadsTotalAndAvailableMemory) {
  // MemAvailable is used when present, otherwise MemFree, so 250 of 1000 kB gives 25 available and
  // 75 load. A missing, zero or unreadable total gives nullopt, a longer key starting with
  // MemTotal is skipped, and totals of 2^34 kB do not overflow.
  struct Case {
    const char* name;
    const char* text;
    std::optional<int> available, load;
  } cases[] = {
      {"half free", "MemTotal:     1048576 kB\nMemFree:   1000 kB\nMemAvailable:   524288 kB\n", 50, 50},
      {"old kernel", "MemTotal: 1000 kB\nMemFree: 250 kB\n", 25, 75},
      {"no total", "MemFree: 250 kB\nMemAvailable: 250 kB\n", std::nullopt, std::nullopt},
      {"zero total", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt, std::nullopt},
      {"damaged figure", "MemTotal: x kB\n", std::nullopt, std::nullopt},
      {"look-alike key", "MemTotalX: 5 kB\nMemTotal: 200 kB\nMemAvailable: 50 kB\n", 25, 75},
      {"huge machine", "MemTotal: 17179869184 kB\nMemAvailable: 17179869184 kB\n", 100, 0},
  };
  for (const Case& c : cases) {
    const auto status = ParseMemInfo(c.text);
    ASSERT_EQ(status.has_value(), c.available.has_value()) << c.name;
    if (!status) continue;
    EXPECT_EQ(status->availablePercent(), *c.available) << c.name;
    EXPECT_EQ(status->memoryLoad(), *c.load) << c.name;
  }
}

TEST(MemoryGauge, ShowsTheMonitoredFigure) {
  const auto file = test::tempDir() / "meminfo";
  test::writeFileBytes(file, "MemTotal: 1048576 kB\nMemFree: 1 kB\nMemAvailable: 786432 kB\n");
  // With 786432 of 1048576 kB available, mtGDI shows the 25 percent load, while mtSystem and
  // mtUser show the 75 percent available.
  struct Case {
    ThgResourceGauge::TMonitorType monitor;
    int shown;
  } cases[] = {{ThgResourceGauge::mtGDI, 25}, {ThgResourceGauge::mtSystem, 75},
               {ThgResourceGauge::mtUser, 75}};
  for (const Case& c : cases) {
    ThgResourceGauge gauge;
    gauge.setMemInfoFile(QString::fromStdString(file.string()));
    gauge.setMonitor(c.monitor);
    gauge.Tick();
    EXPECT_EQ(gauge.Progress(), c.shown) << c.monitor;
  }

  // A missing file leaves the progress untouched at 40, and a progress of 140 is clamped to 100.
  ThgResourceGauge gauge;
  gauge.setMemInfoFile(QString::fromStdString((test::tempDir() / "missing").string()));
  gauge.setProgress(40);
  gauge.Tick();
  EXPECT_EQ(gauge.Progress(), 40) << "an unreadable status keeps the figure";
  gauge.setProgress(140);
  EXPECT_EQ(gauge.Progress(), 100);
}

TEST(MemoryGauge, IntervalZeroOnANewGaugeChangesNothing) {
  ThgResourceGauge gauge;
  EXPECT_EQ(gauge.size(), QSize(100, 25));
  EXPECT_TRUE(gauge.TimerRunning());
  // A new gauge runs its timer even though its stored interval is 0, so setting 0 is no change and
  // the timer keeps running. Setting 0 stops the timer only after another interval has been set.
  gauge.setInterval(0);
  EXPECT_TRUE(gauge.TimerRunning()) << "the stored interval starts at 0";
  gauge.setInterval(500);
  EXPECT_TRUE(gauge.TimerRunning());
  gauge.setInterval(0);
  EXPECT_FALSE(gauge.TimerRunning());
}

}  // namespace
}  // namespace ov
