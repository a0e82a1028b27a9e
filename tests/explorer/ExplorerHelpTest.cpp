// Help in the explorer window: F1 on what the user is on, and the hints of
// the tool-bar buttons.
#include <QHelpEvent>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "platform/Help.h"
#include "tests/explorer/ExplorerFixture.h"

namespace ov::test {
namespace {

// Records each show call in requests instead of displaying anything, so a test can count and
// inspect what a key press asked for.
class RecordingHelp : public HelpService {
 public:
  void show(const HelpRequest& request) override { requests.push_back(request); }
  std::vector<HelpRequest> requests;
};

class ExplorerHelpTest : public ExplorerFixture {
 protected:
  // The packet must exist before Create opens the window, and the window is activated and events
  // processed so that key clicks reach a focused widget; the recorder is installed once the window
  // is up.
  void SetUp() override {
    ExplorerFixture::SetUp();
    WritePacket({{"REPORT.TXT", "the report"}});
    Create();
    Window()->activateWindow();
    QCoreApplication::processEvents();
    setHelpService(&help);
  }
  // Unhooks the recorder before the fixture tears down, because help is a member of this object
  // and goes away with it.
  void TearDown() override {
    setHelpService(nullptr);
    ExplorerFixture::TearDown();
  }

  // The topic the last F1 opened, 0 when none.
  int PressF1(QWidget* on) {
    // Clearing first means that a press asking nothing, or asking twice, gives 0 rather than an
    // old topic: exactly one request must arrive.
    help.requests.clear();
    QTest::keyClick(on, Qt::Key_F1);
    if (help.requests.size() != 1) return 0;
    EXPECT_EQ(help.requests[0].command, HelpCommand::Context);
    EXPECT_EQ(fs::path(help.requests[0].file).filename(), "OVQWK32.HLP");
    return help.requests[0].context;
  }

  RecordingHelp help;
};

TEST_F(ExplorerHelpTest, F1OpensTheTopicOfTheFocusedControlOrTheWindow) {
  Tree()->setFocus();
  ASSERT_TRUE(Tree()->hasFocus());
  // With no topic of its own, the tree falls back to the window's topic, 8281; once SetHelpContext
  // gives it 8400, F1 opens that; the destination edit has none and falls back again.
  EXPECT_EQ(PressF1(Tree()), 8281);  // the window's
  SetHelpContext(Tree(), 8400);
  EXPECT_EQ(PressF1(Tree()), 8400);
  auto* destination = Part<QLineEdit>("DestEdit");
  destination->setFocus();
  EXPECT_EQ(PressF1(destination), 8281);
}

TEST_F(ExplorerHelpTest, F1InAMenuOpensTheHighlightedItemsTopic) {
  // Every item in the four menus, separators aside, starts with the window's topic.
  for (const char* name : {"File1", "Edit1", "View1", "Help1"})
    for (QAction* item : Part<QMenu>(name)->actions()) {
      if (item->isSeparator()) continue;
      EXPECT_EQ(HelpContextOf(item), 8281) << item->text().toStdString();
    }

  QMenu* file = Part<QMenu>("File1");
  QAction* close = Part<QAction>("Exit1");
  SetHelpContext(close, 8500);
  // The menu is popped up and the item made active because F1 in a menu asks about the highlighted
  // item, not the focused widget; the menu must close after the request.
  file->popup(Window()->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(eventually([&] { return file->isVisible(); }));
  file->setActiveAction(close);
  EXPECT_EQ(PressF1(file), 8500);
  EXPECT_FALSE(file->isVisible());
}

TEST_F(ExplorerHelpTest, ToolBarHintsComeAfterThePauseBelowThePointerInNarrowLines) {
  auto* button = Part<QToolButton>("SpeedButton6");
  EXPECT_EQ(button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, button), 1000);
  const QPoint pointer = button->mapToGlobal(QPoint(5, 5));
  // A ToolTip help event is sent by hand, so the hint comes without waiting out the style's 1000
  // ms pause.
  QHelpEvent rested(QEvent::ToolTip, QPoint(5, 5), pointer);
  QCoreApplication::sendEvent(button, &rested);

  QLabel* hint = Part<QLabel>("HintWindow");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  // The HintWindow label carries the hint in place of the standard tool tip, and its text breaks
  // into two lines.
  EXPECT_FALSE(QToolTip::isVisible());
  EXPECT_EQ(hint->text(), "Select\nDestination");
  // The hint sits right of the pointer by half the button width plus 2, and below it by the button
  // height plus 4; a 23 by 22 button puts it 13 right and 26 down.
  EXPECT_EQ(hint->pos(), pointer + QPoint(button->width() / 2 + 2, button->height() + 4));
  // Leaving the button hides the hint.
  QEvent left(QEvent::Leave);
  QCoreApplication::sendEvent(button, &left);
  EXPECT_FALSE(hint->isVisible());
}

}  // namespace
}  // namespace ov::test
