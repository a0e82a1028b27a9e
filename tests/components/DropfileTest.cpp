// The file-drop receiver: the program's arguments at the first showing, and
// files dropped on the window.
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "components/Dropfile.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// Sends a drag-enter and then a drop, both at (5, 5) and both carrying the names as local-file
// URLs, in the order a real drag delivers them. The stack QMimeData has to outlive both events.
void Drop(QWidget& window, const QStringList& names) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& name : names) urls << QUrl::fromLocalFile(name);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

// The names given at construction are not counted before the window shows. They reach the handler
// exactly once, at the first activation, and are still the Files list after a second showing.
TEST(Dropfile, ArgumentsArriveOnceAtTheFirstShowing) {
  QWidget window;
  TDropFile drop(&window, {"/tmp/My", "Packet.QWK"});
  int fired = 0;
  drop.OnDropFile = [&](TDropFile* sender) {
    ++fired;
    EXPECT_EQ(sender, &drop);
  };
  EXPECT_EQ(drop.FileCount(), 0);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(fired, 1);
  window.hide();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(drop.Files(), QStringList({"/tmp/My", "Packet.QWK"}));
}

// The constructor turns acceptDrops on. A drop with no handler set leaves FileCount at 0, and
// after setActive(false) drops are refused and the earlier list of two stays.
TEST(Dropfile, DropsReachTheHandlerWhileActive) {
  QWidget window;
  TDropFile drop(&window, {});
  EXPECT_TRUE(window.acceptDrops());
  Drop(window, {"/tmp/A.QWK"});
  EXPECT_EQ(drop.FileCount(), 0) << "without a handler the drop is left unread";

  QStringList received;
  drop.OnDropFile = [&](TDropFile* sender) { received = sender->Files(); };
  Drop(window, {"/tmp/A.QWK", "/tmp/B.QWK"});
  EXPECT_EQ(received, QStringList({"/tmp/A.QWK", "/tmp/B.QWK"}));
  EXPECT_EQ(drop.FileCount(), 2);

  drop.setActive(false);
  EXPECT_FALSE(window.acceptDrops());
  Drop(window, {"/tmp/C.QWK"});
  EXPECT_EQ(drop.FileCount(), 2);
}

// As a QObject child, the receiver is deleted along with its window, which QPointer shows by
// turning null.
TEST(Dropfile, OutlivingItsWindowIsHarmless) {
  auto window = std::make_unique<QWidget>();
  QPointer<TDropFile> child = new TDropFile(window.get(), {});
  window.reset();
  EXPECT_TRUE(child.isNull()) << "goes with its window";

  // Taken from its window, it outlives it: a switch and its own end touch no
  // window.
  window = std::make_unique<QWidget>();
  auto drop = std::make_unique<TDropFile>(window.get(), QStringList{});
  drop->setParent(nullptr);
  window.reset();
  drop->setActive(false);
  EXPECT_FALSE(drop->Active());
  drop->setActive(true);
  EXPECT_TRUE(drop->Active());
  drop.reset();
}

}  // namespace
}  // namespace ov
