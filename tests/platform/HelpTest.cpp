// Help on our own HTML help file: contents, a context and help on help
// scroll the help window to their anchors and name the section in its
// title; quit closes it. F1 opens the topic of what has the focus.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

#include "platform/Help.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// Returns the help window only while it is shown. It looks for a top-level widget with this object
// name, so a closed or hidden window gives nullptr, just as no window at all does. qobject_cast
// also gives nullptr if the widget is not a QTextBrowser.
QTextBrowser* HelpWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "HelpWindow" && widget->isVisible())
      return qobject_cast<QTextBrowser*>(widget);
  return nullptr;
}

// Installs itself as the help service for its lifetime and removes itself on destruction. F1
// requests are therefore recorded in `contexts`, in the order they arrive, and no help window
// opens.
class RecordingHelp : public HelpService {
 public:
  RecordingHelp() { setHelpService(this); }
  ~RecordingHelp() override { setHelpService(nullptr); }
  void show(const HelpRequest& request) override { contexts.push_back(request.context); }
  std::vector<int> contexts;
};

// A widget that keeps the F1 presses it receives.
class KeyCounter : public QLineEdit {
 public:
  int f1 = 0;

 protected:
  // Counts the F1 press and then hands the key on, so the line edit still behaves normally.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1) ++f1;
    QLineEdit::keyPressEvent(event);
  }
};

// The key goes to the focused widget of the active window, so the window must be active before
// focus is set. The click is sent to the window handle, as a real key press would be, not straight
// to the widget. A failed ASSERT here returns only from this helper, not from the test.
void PressF1In(QWidget* widget) {
  widget->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
  widget->setFocus();
  QTest::keyClick(widget->window()->windowHandle(), Qt::Key_F1);
}

TEST(Help, CommandsOpenTheHelpFileAtTheirAnchors) {
  EXPECT_EQ(HelpAnchor({HelpCommand::Contents, "", 0}), "contents");
  EXPECT_EQ(HelpAnchor({HelpCommand::Context, "", 8051}), "8051");
  EXPECT_EQ(HelpAnchor({HelpCommand::HelpOnHelp, "", 0}), "helponhelp");

  // The page has 200 filler paragraphs before and after the Options section, so reaching its
  // anchors must move the scroll bar. 8051 and 8052 stand before the Options heading and 8053
  // after it, inside the section.
  std::string page = "<html><body><a name=\"contents\"></a><h1>Contents</h1>";
  for (int i = 0; i < 200; ++i) page += "<p>filler line</p>";
  page += "<a name=\"8051\"></a>\n<a name=\"8052\"></a>\n<h2>Options</h2><p>text</p>";
  page += "<a name=\"8053\"></a><p>More about options</p>";
  for (int i = 0; i < 200; ++i) page += "<p>filler line</p>";
  page += "</body></html>";
  const auto file = test::tempDir() / "OVQWK32.HLP";
  test::writeFileBytes(file, page);
  SetHelpFile(file.string());

  HelpContents();
  QTextBrowser* window = HelpWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->toPlainText().contains("Options"));
  // The title names the heading of the section reached, here the h1 of the contents anchor.
  EXPECT_TRUE(window->windowTitle().endsWith(" Help - Contents"))
      << window->windowTitle().toStdString();
  HelpContext(8051);
  // Scrolling may only happen once the page is laid out, so the test polls for up to one second
  // rather than reading the scroll bar at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->verticalScrollBar()->value() > 0; }, 1000))
      << "scrolled down to the options section";
  // The section an anchor opens, or the one it lies in.
  for (int context : {8051, 8052, 8053}) {
    HelpContext(context);
    EXPECT_TRUE(window->windowTitle().endsWith(" Help - Options")) << context;
  }
  HelpQuit();
  // The window is not gone at once after quit; the test waits up to one second until no visible
  // help window is found.
  ASSERT_TRUE(QTest::qWaitFor([] { return HelpWindow() == nullptr; }, 1000));
}

// A help file that does not exist gives a message box whose text contains its name, answered Ok,
// and no help window.
TEST(Help, MissingHelpFileIsReported) {
  SetHelpFile((test::tempDir() / "NONE.HLP").string());
  test::messages().expect(MsgResult::Ok, "NONE.HLP");
  HelpContents();
  EXPECT_EQ(HelpWindow(), nullptr);
}

// F1 gives the nearest number up the chain. inNumbered has none and takes its page's 8601. The
// button has its own 8281. inPlain sits on a page without a number and falls back to the form's
// 8051.
TEST(Help, F1OpensTheTopicOfTheFocusedControlItsPageOrItsForm) {
  RecordingHelp help;
  InstallContextHelp();
  QDialog form;
  SetHelpContext(&form, 8051);
  auto* pages = new QTabWidget(&form);
  auto* numbered = new QWidget;
  SetHelpContext(numbered, 8601);
  auto* inNumbered = new QLineEdit(numbered);
  auto* plain = new QWidget;
  auto* inPlain = new QLineEdit(plain);
  pages->addTab(numbered, "Numbered");
  pages->addTab(plain, "Plain");
  auto* button = new QPushButton("Extract", &form);
  SetHelpContext(button, 8281);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(pages);
  layout->addWidget(button);
  form.show();

  PressF1In(inNumbered);
  PressF1In(button);
  pages->setCurrentWidget(plain);
  PressF1In(inPlain);
  EXPECT_EQ(help.contexts, (std::vector<int>{8601, 8281, 8051}));

  // A window that carries no number keeps its key.
  KeyCounter other;
  other.show();
  PressF1In(&other);
  EXPECT_EQ(other.f1, 1);
  EXPECT_EQ(help.contexts.size(), 3u);
}

TEST(Help, F1InAnOpenMenuOpensTheTopicOfItsHighlightedItem) {
  RecordingHelp help;
  InstallContextHelp();
  QWidget window;
  window.show();
  QMenu menu(&window);
  SetHelpContext(&menu, 20);
  QAction* open = menu.addAction("Open");
  SetHelpContext(open, 8021);
  menu.addAction("Without a number");
  // The menu opens at the window's top-left corner. Key clicks only count once it is exposed,
  // hence the wait.
  menu.popup(window.mapToGlobal(QPoint()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  menu.setActiveAction(open);
  QTest::keyClick(&menu, Qt::Key_F1);
  // The second item has no number of its own, so F1 falls back to the menu's 20.
  menu.setActiveAction(menu.actions().at(1));
  QTest::keyClick(&menu, Qt::Key_F1);
  EXPECT_EQ(help.contexts, (std::vector<int>{8021, 20}));
}

}  // namespace
}  // namespace ov
