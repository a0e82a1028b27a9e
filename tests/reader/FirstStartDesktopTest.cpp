// The first start as a new user meets it, on a real desktop: an X server
// (Xvfb) with a window manager (openbox), the reader started on the
// demonstration packet with a fresh registry, data folder and home folder,
// and every window of the first start answered with keys sent to the active
// window, as a user at the keyboard would. Each such window must be the
// active, visible window when it appears, above the start-up logo; the
// conference list then shows, and closing the reader writes nothing but its
// settings and the board's folder. At work (a second run, settings kept),
// F1 in a dialog opens the help on its topic, a second start without a
// packet only brings the reader to the front, and a new reply packet whose
// first message was cancelled takes the next one from Ctrl+N. Screenshots
// of each window and of the default layout go to the build folder's
// "desktop-screenshots".
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/ProductKey.h"
#include "packet/Settings.h"
#include "platform/Registry.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestSupport.h"
#include "tools/DemoPacket.h"
#include "tools/PacketBuilder.h"

#ifndef OVQWK_SCREENSHOT_DIR
#define OVQWK_SCREENSHOT_DIR ""
#endif

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// A small screen of its day: the default layout must fit it whole, the
// window manager's title bar and borders included.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kStepTimeoutMs = 60000;  // a sanitized reader starts slowly
constexpr int kWaitMs = 30000;         // a busy machine starts the servers slowly
constexpr const char* kMainCaption = "OvrikQWK v1.0 32bit";

// How the first start's windows are answered, found by their title. Today
// the reader asks with its first-run box, folder pickers and an input box;
// the options dialog takes their place at the first start later.
struct Answer {
  const char* title;                   // the start of the window's title
  std::vector<QStringList> keystrokes;  // xdotool commands, in order
};
const Answer kAnswers[] = {
    {"Browes for folder", {{"key", "Return"}}},  // the folder offered is taken
    {"Options", {{"type", "--delay", "20", "ALEX MORGAN"}, {"key", "Return"}}},
    {"OvrikQWK Mail Reader", {{"key", "Return"}}},  // the first-run box
};

const Answer* AnswerFor(const QString& title) {
  for (const Answer& answer : kAnswers)
    if (title.startsWith(QLatin1String(answer.title))) return &answer;
  return nullptr;
}

// The reader as a process, with the trace of its start-up steps.
class Reader {
 public:
  Reader(const Desktop& desktop, const fs::path& root, const QStringList& arguments) {
    QProcessEnvironment env = desktop.userEnvironment(root);
    env.insert("OVQWK_DATA", QString::fromStdString((root / "data").string()));
    env.insert("OVQWK_STARTUP_TRACE", "1");
    process_.setProcessEnvironment(env);
    process_.setReadChannel(QProcess::StandardError);
    process_.start(QDir(QCoreApplication::applicationDirPath()).filePath("ovqwk32"), arguments);
    process_.waitForStarted(10000);
  }
  ~Reader() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  qint64 pid() const { return process_.processId(); }
  // Without an event loop the process is asked directly each time.
  bool running() { return !process_.waitForFinished(0) && process_.state() == QProcess::Running; }
  // True once the reader traced that step.
  bool traced(const char* step) {
    process_.waitForReadyRead(0);
    output_ += process_.readAllStandardError();
    return output_.contains(QByteArray("ovqwk32-startup ") + step + ' ');
  }
  bool finished(int timeoutMs) { return process_.waitForFinished(timeoutMs); }
  int exitCode() const { return process_.exitCode(); }
  std::string output() {
    process_.waitForReadyRead(0);
    output_ += process_.readAllStandardError();
    return output_.toStdString();
  }

 private:
  QProcess process_;
  QByteArray output_;
};

bool IsLogo(const XWindow& window) { return window.types.contains("_NET_WM_WINDOW_TYPE_UTILITY"); }

// Waits until the active window is the reader's and its title begins so.
std::optional<XWindow> WaitForActive(const Desktop& desktop, qint64 pid, const QString& title) {
  std::optional<XWindow> found;
  Desktop::waitFor(
      [&] {
        const QString id = desktop.activeWindow();
        if (id.isEmpty()) return false;
        const XWindow active = desktop.window(id);
        if (active.pid != pid || !active.title.startsWith(title)) return false;
        found = active;
        return true;
      },
      kStepTimeoutMs);
  return found;
}

// A viewable window of the reader's whose title begins so.
std::optional<XWindow> FindShown(const Desktop& desktop, qint64 pid, const QString& title) {
  for (const QString& id : desktop.stacking()) {
    const XWindow window = desktop.window(id);
    if (window.pid == pid && window.viewable && window.title.startsWith(title)) return window;
  }
  return std::nullopt;
}

// The window is on top of the reader's logo, or the logo is gone.
bool AboveTheLogo(const Desktop& desktop, const XWindow& box, qint64 pid) {
  const QStringList stack = desktop.stacking();
  const qsizetype boxAt = stack.indexOf(box.id);
  for (qsizetype i = 0; i < stack.size(); ++i) {
    const XWindow other = desktop.window(stack[i]);
    if (other.pid == pid && IsLogo(other) && other.viewable && i > boxAt) return false;
  }
  return true;
}

std::string Slug(const QString& title) {
  QString slug = title.trimmed().toLower();
  slug.replace(QRegularExpression("[^a-z0-9]+"), "-");
  return slug.toStdString();
}

// A desktop, and a fresh home, data folder and registry with the
// demonstration packet in the packets folder.
class FirstStartDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!desktop.start(why, kScreenWidth, kScreenHeight)) {
      if (HasFailure()) FAIL();
      GTEST_SKIP() << "no X server: " << why;
    }
    for (const char* tool : {"xdotool", "xprop", "xwininfo"})
      ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
          << tool << " is missing: scripts/setup.sh installs it";
    for (const char* folder : {"data", "packets"}) fs::create_directories(root / folder);
    builder::writeQwk(builder::demoPacket(), packet);
  }

  Desktop desktop;
  const fs::path root = tempDir();
  const fs::path packet = root / "packets" / "LPOINT.QWK";
};

TEST_F(FirstStartDesktop, EveryWindowOfTheFirstStartIsActiveVisibleAndAnswered) {
  const std::string packetBytes = readFileBytes(packet);

  Reader reader(desktop, root, {QString::fromStdString(packet.string())});
  ASSERT_TRUE(Desktop::waitFor([&] { return reader.running(); }));

  // Every window the first start shows, until the packet is open.
  QStringList answered;
  QString handled;
  int shot = 0;
  const bool opened = Desktop::waitFor(
      [&] {
        const QString id = desktop.activeWindow();
        if (id.isEmpty() || id == handled) return false;
        const XWindow active = desktop.window(id);
        if (active.title.startsWith(QString(kMainCaption) + " - LPOINT.QWK")) return true;
        if (active.title.startsWith(kMainCaption) || active.pid != reader.pid() || IsLogo(active))
          return false;
        handled = id;
        EXPECT_TRUE(active.viewable) << active.title.toStdString();
        EXPECT_TRUE(AboveTheLogo(desktop, active, reader.pid()))
            << active.title.toStdString() << " opened beneath the logo";
        desktop.screenshot(QString("first-start-%1-%2.png").arg(++shot).arg(QString::fromStdString(Slug(active.title))));
        const Answer* answer = AnswerFor(active.title);
        if (!answer) {
          ADD_FAILURE() << "a window the first start does not expect: " << active.title.toStdString();
          desktop.keys({"key", "Escape"});
          return false;
        }
        answered << active.title;
        for (const QStringList& keystroke : answer->keystrokes) desktop.keys(keystroke);
        return false;
      },
      kStepTimeoutMs);
  ASSERT_TRUE(opened) << "the packet never opened; answered: " << answered.join(", ").toStdString()
                      << "\n" << reader.output();
  EXPECT_GE(answered.size(), 2) << "the first-run box and the settings";
  EXPECT_TRUE(answered.contains("OvrikQWK Mail Reader")) << "the first-run box";

  // The frame fits the screen, title bar and borders included, and holds
  // the widest child window. It is fitted once the window manager has
  // framed it.
  XWindow main;
  const bool fits = Desktop::waitFor([&] {
    main = desktop.window(desktop.activeWindow());
    return QRect(0, 0, kScreenWidth, kScreenHeight).contains(main.frame);
  });
  EXPECT_TRUE(fits) << main.frame.x() << "," << main.frame.y() << " " << main.frame.width() << "x"
                    << main.frame.height();
  EXPECT_GE(main.geometry.width(), 638);

  // The conference list, from the Conference menu.
  desktop.keys({"key", "alt+c"});
  desktop.keys({"key", "o"});
  ASSERT_TRUE(Desktop::waitFor([&] { return reader.traced("conference list painted"); }, kStepTimeoutMs))
      << reader.output();
  // The logo closes by itself once the reader has started.
  EXPECT_TRUE(Desktop::waitFor(
      [&] {
        for (const QString& id : desktop.stacking()) {
          const XWindow window = desktop.window(id);
          if (window.pid == reader.pid() && IsLogo(window) && window.viewable) return false;
        }
        return true;
      },
      kStepTimeoutMs));
  desktop.screenshot("default-layout.png");

  // Closed from the File menu, with nothing to ask.
  desktop.keys({"key", "alt+f"});
  desktop.keys({"key", "x"});
  ASSERT_TRUE(reader.finished(kStepTimeoutMs)) << "the reader did not end";
  EXPECT_EQ(reader.exitCode(), 0) << reader.output();

  // Written: the settings (the name, folders that exist) and the board's
  // folder; nothing in the home folder, the packet as it was, no reply packet.
  Registry registry((root / "registry.json").string());
  ASSERT_TRUE(registry.openKey(kUserKey, false));
  EXPECT_EQ(registry.readString("Name"), "ALEX MORGAN");
  ASSERT_TRUE(registry.openKey(kDirectoriesKey, false));
  for (const char* folder : {"Packets", "Replies"})
    EXPECT_TRUE(fs::is_directory(registry.readString(folder))) << folder;
  EXPECT_TRUE(fs::is_empty(root / "home"));
  EXPECT_EQ(readFileBytes(packet), packetBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "packets"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(root / "data" / "ovmail")) << "the work folder is removed";
  for (const auto& entry : fs::recursive_directory_iterator(root))
    EXPECT_NE(entry.path().extension(), ".REP") << entry.path();
}

// The settings a reader that has run before keeps.
void SeedSettings(const fs::path& root) {
  Registry registry((root / "registry.json").string());
  ASSERT_TRUE(registry.openKey(kProductKey, true));
  registry.writeString(kCurrentVersionValue, kCurrentVersion);
  ASSERT_TRUE(registry.openKey(kUserKey, true));
  registry.writeString("Name", "ALEX MORGAN");
  ASSERT_TRUE(registry.openKey(kDirectoriesKey, true));
  for (const char* folder : {"Packets", "Replies"}) {
    fs::create_directories(root / folder);
    registry.writeString(folder, (root / folder).string());
  }
}

TEST_F(FirstStartDesktop, AtWorkHelpASecondStartAndANewReplyPacketAnswer) {
  SeedSettings(root);

  Reader reader(desktop, root, {QString::fromStdString(packet.string())});
  const QString opened = QString(kMainCaption) + " - LPOINT.QWK";
  const auto main = WaitForActive(desktop, reader.pid(), opened);
  ASSERT_TRUE(main) << reader.output();
  EXPECT_EQ(main->title, opened) << "the toolkit adds nothing to the title";

  // F1 in the search dialog opens the help on searching.
  desktop.keys({"key", "ctrl+g"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "Search messages for text"));
  desktop.keys({"key", "F1"});
  const QString searchHelp = "OvrikQWK Mail Reader Help - Searching the packet";
  std::optional<XWindow> help;
  ASSERT_TRUE(Desktop::waitFor([&] {
    return bool(help = FindShown(desktop, reader.pid(), searchHelp));
  })) << reader.output();
  desktop.screenshot("help-from-the-search-dialog.png");
  desktop.keys({"windowactivate", "--sync", help->id});
  EXPECT_TRUE(WaitForActive(desktop, reader.pid(), searchHelp)) << "the help takes input";
  desktop.keys({"search", "--name", "^Search messages for text$", "windowactivate", "--sync"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "Search messages for text"));
  desktop.keys({"key", "Escape"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), opened));

  // F1 in the viewer opens the help on reading; a second start without a
  // packet brings the reader to the front and asks nothing.
  desktop.keys({"key", "F1"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "OvrikQWK Mail Reader Help - Reading messages"));
  Reader second(desktop, root, {});
  ASSERT_TRUE(second.finished(kStepTimeoutMs));
  EXPECT_EQ(second.exitCode(), 0) << second.output();
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), opened)) << "the reader came to the front";

  // A new reply packet of the board: its first message is cancelled, and
  // Ctrl+N starts it again.
  desktop.keys({"key", "F5"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "OvrikQWK Mail Reader"));
  desktop.keys({"key", "alt+y"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), kMainCaption));
  desktop.keys({"key", "F7"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "Create New Reply Packet"));
  desktop.keys({"key", "Return"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "New Message")) << reader.output();
  desktop.keys({"key", "Escape"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), QString(kMainCaption) + " - LPOINT.REP"));
  desktop.keys({"key", "ctrl+n"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), "New Message")) << "Ctrl+N starts the message";
  desktop.screenshot("new-reply-packet-ctrl-n.png");
  desktop.keys({"key", "Escape"});
  ASSERT_TRUE(WaitForActive(desktop, reader.pid(), QString(kMainCaption) + " - LPOINT.REP"));

  desktop.keys({"key", "alt+f"});
  desktop.keys({"key", "x"});
  ASSERT_TRUE(reader.finished(kStepTimeoutMs)) << "the reader did not end";
  EXPECT_EQ(reader.exitCode(), 0) << reader.output();
}

}  // namespace
}  // namespace ov::test
