// Help on our own HTML help file: contents, a context and help on help
// scroll the help window to their anchors; quit closes it.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/Help.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

QTextBrowser* HelpWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "HelpWindow" && widget->isVisible())
      return qobject_cast<QTextBrowser*>(widget);
  return nullptr;
}

TEST(Help, CommandsOpenTheHelpFileAtTheirAnchors) {
  EXPECT_EQ(HelpAnchor({HelpCommand::Contents, "", 0}), "contents");
  EXPECT_EQ(HelpAnchor({HelpCommand::Context, "", 8051}), "8051");
  EXPECT_EQ(HelpAnchor({HelpCommand::HelpOnHelp, "", 0}), "helponhelp");

  std::string page = "<html><body><a name=\"contents\"></a><h1>Contents</h1>";
  for (int i = 0; i < 200; ++i) page += "<p>filler line</p>";
  page += "<a name=\"8051\"></a><h2>Options</h2>";
  for (int i = 0; i < 200; ++i) page += "<p>filler line</p>";
  page += "</body></html>";
  const auto file = test::tempDir() / "OVQWK32.HLP";
  test::writeFileBytes(file, page);
  SetHelpFile(file.string());

  HelpContents();
  QTextBrowser* window = HelpWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->toPlainText().contains("Options"));
  HelpContext(8051);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->verticalScrollBar()->value() > 0; }, 1000))
      << "scrolled down to the options section";
  HelpQuit();
  ASSERT_TRUE(QTest::qWaitFor([] { return HelpWindow() == nullptr; }, 1000));
}

TEST(Help, MissingHelpFileIsReported) {
  SetHelpFile((test::tempDir() / "NONE.HLP").string());
  test::messages().expect(MsgResult::Ok, "NONE.HLP");
  HelpContents();
  EXPECT_EQ(HelpWindow(), nullptr);
}

}  // namespace
}  // namespace ov
