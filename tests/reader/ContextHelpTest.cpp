// F1 in the reader's windows, dialogs and menus opens the help file at the
// topic of what has the focus, and the help file holds every topic the
// reader's controls name.
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>

#include <functional>
#include <set>

#include "components/AppPaths.h"
#include "platform/Help.h"
#include "reader/BoardInfoWindow.h"
#include "reader/ConferenceDialog.h"
#include "reader/DoorOptionsDialog.h"
#include "reader/ExtractDialog.h"
#include "reader/OptionsDialog.h"
#include "reader/SearchTextDialog.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

using enum MenuItem;

class RecordingHelp : public HelpService {
 public:
  // Registers itself as the global help service for the fixture's lifetime; the destructor
  // unregisters so that no later test calls a destroyed object.
  RecordingHelp() { setHelpService(this); }
  ~RecordingHelp() override { setHelpService(nullptr); }
  void show(const HelpRequest& request) override {
    // A request other than a context request is recorded as -1, so it can never equal an expected
    // topic.
    contexts.push_back(request.command == HelpCommand::Context ? request.context : -1);
  }
  std::vector<int> contexts;
};

// The anchors of the help file beside the program.
std::set<int> HelpTopics() {
  QFile file(QDir(QString::fromStdString(AppPaths::resourceDir())).filePath("OVQWK32.HLP"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  std::set<int> topics;
  const QString text = QString::fromUtf8(file.readAll());
  // Topics are the numeric name="…" anchors of the help file; the set removes duplicates.
  auto anchors = QRegularExpression("name=\"(\\d+)\"").globalMatch(text);
  while (anchors.hasNext()) topics.insert(anchors.next().captured(1).toInt());
  return topics;
}

class ContextHelpTest : public PacketWindowsTest {
 protected:
  // F1 pressed where the widget has the focus; the topic it opened.
  int F1In(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    // Key events reach the focused widget only after its window is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    widget->setFocus();
    const std::size_t before = help.contexts.size();
    QTest::keyClick(window->windowHandle(), Qt::Key_F1);
    // Yields 0 when F1 produced no request or more than one, so the test's comparison fails rather
    // than reading a stale entry.
    return help.contexts.size() == before + 1 ? help.contexts.back() : 0;
  }

  RecordingHelp help;
};

TEST_F(ContextHelpTest, F1InTheDialogsOpensTheirTopics) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  packetState().Position.CurrentConference = 2;  // "001 General": one the door can set
  const std::set<int> topics = HelpTopics();
  const struct {
    const char* name;
    std::function<QDialog*()> make;
    int topic;
  } dialogs[] = {
      {"options", [this] { return new TOptionsForm(form.get()); }, 8051},
      {"properties", [this] { return new TBBSInfo(form.get()); }, 8331},
      {"extract", [this] { return new TExtractForm(form.get()); }, 8281},
      {"door options", [this] { return new TOLMSSetup(form.get()); }, 8691},
      {"search", [this] { return new TSearchForm(form.get()); }, 8601},
      {"conference", [this] { return new TAreaForm(form.get()); }, 8701},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    std::unique_ptr<QDialog> dialog(d.make());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Walks the focus chain to the first control that takes tab focus; if none does, the walk
    // stops back at the dialog itself.
    QWidget* control = dialog->nextInFocusChain();
    while (control != dialog.get() && !(control->focusPolicy() & Qt::TabFocus))
      control = control->nextInFocusChain();
    EXPECT_EQ(F1In(control), d.topic) << control->objectName().toStdString();
    // The dialog's topic must also exist as an anchor in the help file.
    EXPECT_TRUE(topics.contains(d.topic));
  }
}

TEST_F(ContextHelpTest, F1InTheMainWindowFollowsTheFocusedChildAndTheOpenMenu) {
  SetPacketFlag(ConfigFlag::kShowMsgList, true);
  MakeForm();
  ShowActive();
  // With no child window focused, F1 in the frame opens topic 10.
  EXPECT_EQ(F1In(form.get()), 10) << "the frame: the contents";
  OpenFromMenu(WriteQwk(SamplePacket()));
  ASSERT_NE(MsgForm(), nullptr);
  EXPECT_EQ(F1In(MsgForm()->MsgListBox1), 8101);
  EXPECT_EQ(F1In(ViewerForm()->Memo1), 8111);

  auto* file = qobject_cast<QMenu*>(form->Control(File1));
  file->popup(form->mapToGlobal(QPoint()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  // With a menu open, F1 follows the highlighted action rather than the focused widget.
  file->setActiveAction(qobject_cast<QAction*>(form->Control(OpenReplies)));
  QTest::keyClick(file, Qt::Key_F1);
  file->close();
  EXPECT_EQ(help.contexts.back(), 8703);

  // Every topic the frame's menus, items and windows name is in the file.
  const std::set<int> topics = HelpTopics();
  for (const QObject* control : form->findChildren<QObject*>()) {
    const int topic = HelpContextOf(control);
    // A control that names no topic reports 0 and is skipped.
    EXPECT_TRUE(topic == 0 || topics.contains(topic))
        << control->objectName().toStdString() << " names topic " << topic;
  }
}

}  // namespace
}  // namespace ov::test
