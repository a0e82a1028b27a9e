// The single-instance channel within one process: one first place per key,
// taken once, and messages from a later instance reach the first.
#include <QTest>

#include <gtest/gtest.h>

#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// Every test uses the key of the test data folder, so all instances in one test compete for the
// same first place.
QString TestKey() {
  return SingleInstance::keyFor(QString::fromStdString(test::dataDir().string()));
}

TEST(SingleInstance, KeyDependsOnTheCanonicalDataFolder) {
  const auto data = test::dataDir();
  // A path through "sub/.." names the same folder, so equal keys show that keyFor canonicalizes
  // the folder before deriving the key; a different folder gives a different key.
  EXPECT_EQ(SingleInstance::keyFor(QString::fromStdString(data.string())),
            SingleInstance::keyFor(QString::fromStdString((data / "sub" / "..").string())));
  EXPECT_NE(SingleInstance::keyFor(QString::fromStdString(data.string())),
            SingleInstance::keyFor(QString::fromStdString(test::tempDir().string())));
}

TEST(SingleInstance, FirstPlaceIsTakenOnceAndMessagesReachIt) {
  SingleInstance first(TestKey());
  ASSERT_TRUE(first.tryBecomeFirst());
  std::vector<int> received;
  // Messages arrive as signals handled on the event loop, so they are collected here and awaited
  // with qWaitFor rather than read right after sending.
  QObject::connect(&first, &SingleInstance::messageReceived,
                   [&](int message) { received.push_back(message); });

  SingleInstance later(TestKey());
  EXPECT_FALSE(later.tryBecomeFirst());
  EXPECT_TRUE(later.sendToFirst(SingleInstance::kOpenPacketMessage, 2000));
  EXPECT_TRUE(later.sendToFirst(7, 2000));
  // Processes events for up to 2000 ms until both messages have arrived; they must come in the
  // order they were sent.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 2000));
  EXPECT_EQ(received, (std::vector<int>{SingleInstance::kOpenPacketMessage, 7}));
}

TEST(SingleInstance, PlaceIsFreeAgainWhenTheFirstEnds) {
  {
    SingleInstance first(TestKey());
    ASSERT_TRUE(first.tryBecomeFirst());
  }
  SingleInstance next(TestKey());
  EXPECT_TRUE(next.tryBecomeFirst());
  // No instance holds the key of this folder, so sending to the first fails instead of waiting
  // forever.
  SingleInstance nobodyListens(SingleInstance::keyFor("/nonexistent/folder"));
  EXPECT_FALSE(nobodyListens.sendToFirst(SingleInstance::kOpenPacketMessage, 200));
}

}  // namespace
}  // namespace ov
