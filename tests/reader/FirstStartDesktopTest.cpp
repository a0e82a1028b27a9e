// The first start as a new user meets it, on a real desktop: an X server
// (Xvfb) with a window manager (openbox), the reader started on the
// demonstration packet with a fresh registry, data folder and home folder,
// and every window of the first start answered with keys sent to the active
// window, as a user at the keyboard would. Each such window must be the
// active, visible window when it appears, above the start-up logo; the
// conference list then shows, and closing the reader writes nothing but its
// settings and the board's folder. Screenshots of each window and of the
// default layout go to the build folder's "desktop-screenshots".
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// A small screen of its day: the default layout must fit it whole, the
// window manager's title bar and borders included.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kStepTimeoutMs = 60000;  // a sanitized reader starts slowly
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
  Reader(const Desktop& desktop, const fs::path& root, const fs::path& packet) {
    QProcessEnvironment env = desktop.userEnvironment(root);
    env.insert("OVQWK_DATA", QString::fromStdString((root / "data").string()));
    env.insert("OVQWK_STARTUP_TRACE", "1");
    process_.setProcessEnvironment(env);
    process_.setReadChannel(QProcess::StandardError);
    process_.start(QDir(QCoreApplication::applicationDirPath()).filePath("ovqwk32"),
                   {QString::fromStdString(packet.string())});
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
  QString slug = title.section(QChar(0x2014), 0, 0).trimmed().toLower();
  slug.replace(QRegularExpression("[^a-z0-9]+"), "-");
  return slug.toStdString();
}

TEST(FirstStartDesktop, EveryWindowOfTheFirstStartIsActiveVisibleAndAnswered) {
  Desktop desktop;
  std::string why;
  if (!desktop.start(why, kScreenWidth, kScreenHeight)) {
    if (!HasFailure()) GTEST_SKIP() << "no X server: " << why;
    return;
  }
  for (const char* tool : {"xdotool", "xprop", "xwininfo"})
    ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
        << tool << " is missing: scripts/setup.sh installs it";

  const fs::path root = tempDir();
  for (const char* folder : {"home", "runtime", "data", "packets"}) fs::create_directories(root / folder);
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  const fs::path packet = root / "packets" / "LPOINT.QWK";
  builder::writeQwk(builder::demoPacket(), packet);
  const std::string packetBytes = readFileBytes(packet);

  Reader reader(desktop, root, packet);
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
        if (active.title.startsWith(kMainCaption) || active.pid != reader.pid()) return false;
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
        answered << active.title.section(QChar(0x2014), 0, 0).trimmed();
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

}  // namespace
}  // namespace ov::test
