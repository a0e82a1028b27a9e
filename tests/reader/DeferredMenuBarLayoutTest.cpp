// The frame's menu bar lays out its menus once per turn of the event loop
// while it is shown, and at once while it is not.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "reader/DeferredMenuBarLayout.h"

namespace ov {
namespace {

struct Bar {
  QMainWindow window;
  QMenu* file;
  QMenu* message;
  QMenu* help;
  Bar() {
    new DeferredMenuBarLayout(window.menuBar());
    file = window.menuBar()->addMenu("&File");
    message = window.menuBar()->addMenu("&Message");
    help = window.menuBar()->addMenu("&Help");
  }
  QRect place(QMenu* menu) { return window.menuBar()->actionGeometry(menu->menuAction()); }
};

TEST(DeferredMenuBarLayout, ChangesOfAShownBarAreLaidOutTogetherBeforeItsNextPaint) {
  Bar bar;
  bar.window.show();
  QApplication::processEvents();
  const QRect fileAt = bar.place(bar.file);
  const QRect helpAt = bar.place(bar.help);

  bar.file->menuAction()->setVisible(false);
  bar.message->menuAction()->setEnabled(false);
  bar.message->menuAction()->setVisible(false);
  EXPECT_EQ(bar.place(bar.help), helpAt);  // not measured again yet

  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(bar.place(bar.file).isEmpty());
  EXPECT_EQ(bar.place(bar.help).left(), fileAt.left());

  bar.file->menuAction()->setVisible(true);
  bar.message->menuAction()->setVisible(true);
  bar.message->menuAction()->setEnabled(true);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(bar.place(bar.file), fileAt);
  EXPECT_EQ(bar.place(bar.help), helpAt);
}

TEST(DeferredMenuBarLayout, ABarNotShownTakesEachChangeAtOnce) {
  Bar bar;
  const int wide = bar.window.menuBar()->sizeHint().width();
  bar.message->menuAction()->setVisible(false);
  EXPECT_LT(bar.window.menuBar()->sizeHint().width(), wide);
}

}  // namespace
}  // namespace ov
