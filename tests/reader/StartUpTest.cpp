// The main window's creation: it runs nothing that waits for the event
// loop, so no timer or queued call meets a frame half built.
#include <QApplication>
#include <QStatusBar>

#include "tests/reader/ReaderFixture.h"

namespace ov::test {
namespace {

using StartUpTest = ReaderTest;

TEST_F(StartUpTest, WorkWaitingForTheEventLoopFindsTheFrameWhole) {
  const TMainForm* made = nullptr;
  bool ranMeanwhile = false;
  bool statusBarThen = false;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        ranMeanwhile = made == nullptr;
        statusBarThen = MainForm() && MainForm()->findChild<QStatusBar*>();
      },
      Qt::QueuedConnection);
  made = &MakeForm();
  runQueuedEvents();
  EXPECT_FALSE(ranMeanwhile) << "the form's creation ran the event loop";
  EXPECT_TRUE(statusBarThen);
}

}  // namespace
}  // namespace ov::test
