// The installer's windows on a real desktop: the built installer, run from
// the package folder under an X server (Xvfb) with a window manager
// (openbox), its pages answered with keys from the splash page to the exit
// page. The window manager allows no page, nor the main screen, to be
// minimised or maximised (openbox lists what it allows in
// _NET_WM_ALLOWED_ACTIONS and draws no button for what it does not); the
// main screen fills the screen. The status window, shown by a helper, is
// painted before the extraction starts.
// Screenshots go to the build folder's "desktop-screenshots".
// Without an X server the tests are skipped, saying why.
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Desktop.h"
#include "tests/support/TestSupport.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStepTimeoutMs = 60000;  // a sanitized installer starts slowly
constexpr int kScreenWidth = 1024;      // the desktop's screen, without panels
constexpr int kScreenHeight = 768;

struct PageStep {
  const char* title;  // the start of the page's title
  const char* key;    // what answers it
};
const PageStep kPages[] = {
    {"Welcome", "alt+n"},                        // the splash page
    {"Welcome", "alt+n"},                        // the welcome page
    {"Read me file", "alt+n"},
    {"Wizard", "alt+c"},                         // the destination page, not on top
    {"Halvorn's Installation Wizard", "alt+e"},  // the exit page
};

// The windows on the desktop, bottom to top, and which is active: what a
// failure shows.
std::string WindowsText(const Desktop& desktop) {
  std::string text = "active " + desktop.activeWindow().toStdString() + "; windows:";
  for (const QString& id : desktop.stacking()) {
    const XWindow window = desktop.window(id);
    text += "\n  " + id.toStdString() + " \"" + window.title.toStdString() + "\" pid " +
            std::to_string(window.pid) + (window.viewable ? " viewable" : " not viewable");
  }
  return text;
}

void ExpectNeitherMinimiseNorMaximise(const Desktop& desktop, const QString& id) {
  const QString actions = desktop.run({"xprop", "-id", id, "_NET_WM_ALLOWED_ACTIONS"});
  EXPECT_TRUE(actions.contains("_NET_WM_ACTION_MOVE")) << actions.toStdString();
  EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MINIMIZE")) << actions.toStdString();
  EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE")) << actions.toStdString();
}

// The main screen fills the screen, its frame included, with no border
// icons either.
void ExpectAMaximisedMainScreen(const Desktop& desktop, qint64 pid) {
  SCOPED_TRACE("the main screen");
  XWindow main;
  for (const QString& id : desktop.stacking()) {
    const XWindow window = desktop.window(id);
    if (window.pid == pid && window.title.endsWith(" Setup")) main = window;
  }
  ASSERT_FALSE(main.id.isEmpty()) << WindowsText(desktop);
  ExpectNeitherMinimiseNorMaximise(desktop, main.id);
  const QRect screen(0, 0, kScreenWidth, kScreenHeight);
  EXPECT_TRUE(Desktop::waitFor([&] { return desktop.window(main.id).frame == screen; }))
      << "frame " << main.frame.x() << "," << main.frame.y() << " " << main.frame.width() << "x"
      << main.frame.height();
}

TEST(PageWindowsDesktop, NoPageCanBeMinimisedOrMaximised) {
  Desktop desktop;
  std::string why;
  if (!desktop.start(why, kScreenWidth, kScreenHeight)) {
    if (!HasFailure()) GTEST_SKIP() << "no X server: " << why;
    return;
  }
  for (const char* tool : {"xdotool", "xprop", "xwininfo"})
    ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
        << tool << " is missing: scripts/setup.sh installs it";
  const fs::path package = OVQWK_PACKAGE_DIR;
  ASSERT_TRUE(fs::exists(package / "installer")) << "build the installer_package target";

  const fs::path root = tempDir();
  QProcessEnvironment env = desktop.userEnvironment(root);
  env.insert("XDG_DATA_HOME", QString::fromStdString((root / "data").string()));
  QProcess installer;
  installer.setProcessEnvironment(env);
  installer.setWorkingDirectory(QString::fromStdString(package.string()));
  installer.setProcessChannelMode(QProcess::ForwardedChannels);
  installer.start(QString::fromStdString((package / "installer").string()), {});
  ASSERT_TRUE(installer.waitForStarted(kStepTimeoutMs));

  QStringList shown;  // the pages so far, each a window of its own
  int shot = 0;
  for (const PageStep& step : kPages) {
    SCOPED_TRACE(step.title);
    XWindow page;
    ASSERT_TRUE(Desktop::waitFor(
        [&] {
          for (const QString& id : desktop.stacking()) {
            if (shown.contains(id)) continue;
            const XWindow window = desktop.window(id);
            if (window.pid == installer.processId() && window.viewable &&
                window.title.startsWith(step.title))
              page = window;
          }
          return !page.id.isEmpty();
        },
        kStepTimeoutMs))
        << "the page never showed: " << WindowsText(desktop);
    shown << page.id;
    ExpectNeitherMinimiseNorMaximise(desktop, page.id);
    if (shown.size() == 1) ExpectAMaximisedMainScreen(desktop, installer.processId());
    desktop.screenshot(QString("installer-page-%1.png").arg(++shot));
    // The keys go to the active window.
    if (desktop.activeWindow() != page.id)
      desktop.keys({"windowactivate", "--sync", page.id});
    desktop.keys({"key", step.key});
  }
  ASSERT_TRUE(installer.waitForFinished(kStepTimeoutMs)) << "the installer did not end";
  EXPECT_EQ(installer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(installer.exitCode(), 1) << "setup ended without installing";
  EXPECT_FALSE(fs::exists(root / "home" / "OvrikQWK"));
}

// The status window is painted before the first file is extracted: the
// extraction lets no event run until its first report, which on a large
// first file comes late, and on a short installation the window was never
// painted. Most of the window is its teal panel.
TEST(PageWindowsDesktop, TheStatusWindowIsPaintedBeforeTheExtraction) {
  Desktop desktop;
  std::string why;
  if (!desktop.start(why, kScreenWidth, kScreenHeight)) {
    if (!HasFailure()) GTEST_SKIP() << "no X server: " << why;
    return;
  }
  const fs::path root = tempDir();
  QProcess helper;
  helper.setProcessEnvironment(desktop.userEnvironment(root));
  helper.setWorkingDirectory(QString::fromStdString(root.string()));
  helper.setProcessChannelMode(QProcess::SeparateChannels);
  helper.start(QCoreApplication::applicationDirPath() + "/status_window_helper", {});
  ASSERT_TRUE(helper.waitForStarted(kStepTimeoutMs));
  QByteArray said;
  ASSERT_TRUE(Desktop::waitFor(
      [&] {
        helper.waitForReadyRead(50);
        said += helper.readAllStandardOutput();
        return said.contains("shown") || helper.state() == QProcess::NotRunning;
      },
      kStepTimeoutMs));
  ASSERT_TRUE(said.contains("shown")) << helper.readAllStandardError().toStdString();

  XWindow status;
  for (const QString& id : desktop.stacking()) {
    const XWindow window = desktop.window(id);
    if (window.pid == helper.processId() && window.title == "Installer") status = window;
  }
  ASSERT_FALSE(status.id.isEmpty()) << WindowsText(desktop);
  ExpectNeitherMinimiseNorMaximise(desktop, status.id);
  const QImage screen(desktop.screenshot("installer-status-window.png"));
  const QImage shown = screen.copy(status.geometry);
  qint64 teal = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) teal += shown.pixelColor(x, y) == QColor(0, 128, 128);
  EXPECT_GT(teal * 4, qint64(shown.width()) * shown.height())
      << teal << " teal pixels of " << shown.width() << "x" << shown.height();

  helper.closeWriteChannel();
  EXPECT_TRUE(helper.waitForFinished(kStepTimeoutMs));
}

}  // namespace
}  // namespace ov::test
