/*
 * Starts a private headless X display for desktop tests, running Xvfb and then the openbox window
 * manager, and runs X tools (xprop, xwininfo, xdotool, ovscreenshot) against it. start must
 * succeed first, because environment(), which every helper uses, reads the display_ that start
 * fills in. Queries parse the tools' text output with regular expressions and give empty or zero
 * values when a tool fails or a property is absent. The destructor stops the window manager, then
 * the server.
 */
#include "tests/support/Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace ov::test {
namespace {

// One wait limit, shared by the server's start, its display announcement and the window manager's
// start.
constexpr int kWaitMs = 30000;  // a busy machine starts the servers slowly

}  // namespace

Desktop::~Desktop() {
  // The window manager goes before its server. Each process is asked to terminate and is killed
  // after 5 s; the second wait reaps a killed process.
  for (QProcess* process : {&windowManager_, &server_}) {
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(5000);
  }
}

bool Desktop::start(std::string& why, int width, int height) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
    why = "Xvfb is not installed";
    return false;
  }
  // The server picks a display nobody uses and says which on its output.
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  server_.setReadChannel(QProcess::StandardOutput);
  // "-displayfd 1" makes Xvfb write the display number it chose to standard output, the channel
  // read below. "-nolisten tcp" keeps it to local connections.
  server_.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                         QString("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp"});
  QByteArray number;
  // Collects standard output in 50 ms reads until a newline arrives or the server has exited. A
  // server that exits without a newline fails, with its standard error as the reason.
  const bool announced = server_.waitForStarted(kWaitMs) && waitFor([&] {
    server_.waitForReadyRead(50);
    number += server_.readAllStandardOutput();
    return number.contains('\n') || server_.state() == QProcess::NotRunning;
  });
  if (!announced || !number.contains('\n')) {
    why = "Xvfb did not start: " + server_.readAllStandardError().toStdString();
    return false;
  }
  // For example, the output "99\n" gives the display ":99".
  display_ = ":" + QString::fromLatin1(number.trimmed());
  // The display counts as up only once "xprop -root" succeeds against it, which shows that the
  // server accepts clients.
  if (!waitFor([this] { return x({"xprop", "-root"}); })) {
    why = "the X server on " + display_.toStdString() + " does not answer";
    return false;
  }
  windowManager_.setProcessEnvironment(environment());
  windowManager_.setProcessChannelMode(QProcess::ForwardedChannels);
  // True once the root window carries _NET_SUPPORTING_WM_CHECK, the property that an EWMH window
  // manager sets.
  const auto managed = [this] {
    return run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
  };
  // A window manager that ended at once (a busy machine) gets one more try.
  for (int attempt = 0; attempt < 2 && !managed(); ++attempt) {
    windowManager_.start("openbox", {});
    windowManager_.waitForStarted(kWaitMs);
    if (waitFor([&] { return managed() || windowManager_.waitForFinished(0); }, kWaitMs) &&
        managed())
      break;
  }
  // A missing window manager is recorded as a test failure and leaves `why` untouched. A missing
  // Xvfb only returns false with a reason.
  if (!managed()) {
    ADD_FAILURE() << "openbox did not start (scripts/setup.sh installs it)";
    return false;
  }
  return true;
}

QProcessEnvironment Desktop::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display_);
  // The inherited platform choice is dropped for these tools. userEnvironment and screenshot set
  // xcb back explicitly for Qt programs.
  env.remove("QT_QPA_PLATFORM");
  return env;
}

QProcessEnvironment Desktop::userEnvironment(const std::filesystem::path& folder) const {
  namespace fs = std::filesystem;
  for (const char* made : {"home", "runtime"}) fs::create_directories(folder / made);
  // The runtime folder is made readable, writable and searchable by the owner only, replacing any
  // other permissions, before it is given as XDG_RUNTIME_DIR.
  fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  QProcessEnvironment env = environment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("HOME", QString::fromStdString((folder / "home").string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder / "runtime").string()));
  env.insert("OVQWK_REGISTRY", QString::fromStdString((folder / "registry.json").string()));
  return env;
}

QString Desktop::run(const QStringList& command) const {
  QProcess tool;
  tool.setProcessEnvironment(environment());
  tool.start(command.first(), command.mid(1));
  // A timeout or a nonzero exit code returns an empty string, so callers see a failed tool as one
  // with no output.
  if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

bool Desktop::x(const QStringList& command) const {
  QProcess tool;
  tool.setProcessEnvironment(environment());
  tool.start(command.first(), command.mid(1));
  // Success also requires a normal exit, so a crashed tool counts as failure even if its exit code
  // reads 0.
  return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}

QString Desktop::activeWindow() const {
  const QString out = run({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
  const QRegularExpressionMatch id = QRegularExpression("# (0x[0-9a-f]+)").match(out);
  // The id "0x0", meaning no active window, gives an empty string, just as an unparsable output
  // does.
  return id.hasMatch() && id.captured(1) != "0x0" ? id.captured(1) : QString();
}

QStringList Desktop::stacking() const {
  const QString out = run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
  const qsizetype hash = out.indexOf('#');
  if (hash < 0) return {};
  QStringList ids;
  // The ids follow '#', separated by commas, in the order xprop prints them. EWMH defines this
  // property in bottom-to-top stacking order.
  for (const QString& id : out.mid(hash + 1).split(','))
    if (!id.trimmed().isEmpty()) ids << id.trimmed();
  return ids;
}

XWindow Desktop::window(const QString& id) const {
  XWindow w;
  w.id = id;
  const QString props =
      run({"xprop", "-id", id, "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE", "_NET_WM_PID"});
  // A property that is absent leaves its capture empty, so the title or types become empty and the
  // pid becomes 0.
  w.title = QRegularExpression("_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\"").match(props).captured(1);
  w.types = QRegularExpression("_NET_WM_WINDOW_TYPE\\(ATOM\\) = (.*)").match(props).captured(1);
  w.pid = QRegularExpression("_NET_WM_PID\\(CARDINAL\\) = (\\d+)")
              .match(props)
              .captured(1)
              .toLongLong();
  const QString info = run({"xwininfo", "-id", id});
  w.viewable = info.contains("Map State: IsViewable");
  // Reads the signed integer after a label in the xwininfo output. A missing label gives 0.
  const auto number = [&info](const char* label) {
    return QRegularExpression(QString(label) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
  };
  w.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                     number("Width"), number("Height"));
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  const QStringList extents =
      QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)")
          .match(run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}))
          .capturedTexts()
          .mid(1);
  // Grows the client rectangle by the frame extents. For example, (10,30) 100x50 with left 1,
  // right 1, top 20 and bottom 1 becomes (9,10) 102x71. Without exactly four extents, the frame
  // equals the geometry.
  w.frame = extents.size() == 4 ? w.geometry.adjusted(-extents[0].toInt(), -extents[2].toInt(),
                                                      extents[1].toInt(), extents[3].toInt())
                                : w.geometry;
  return w;
}

void Desktop::keys(const QStringList& command) const {
  // A failed xdotool call is a non-fatal expectation, reported with the command line.
  EXPECT_TRUE(x(QStringList{"xdotool"} + command)) << command.join(' ').toStdString();
}

// Taken by ovscreenshot, beside the test program.
QString Desktop::screenshot(const QString& name) const {
  // The folder comes from the build-time macro. The tool is looked up in the folder of the running
  // test program, and xcb is set again because environment() removed it.
  const QString folder = QStringLiteral(OVQWK_BINARY_DIR "/desktop-screenshots");
  QDir().mkpath(folder);
  const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath("ovscreenshot");
  const QString file = QDir(folder).filePath(name);
  QProcess shot;
  QProcessEnvironment env = environment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  shot.setProcessEnvironment(env);
  shot.start(tool, {file});
  EXPECT_TRUE(shot.waitForFinished(10000) && shot.exitCode() == 0)
      << "screenshot " << name.toStdString();
  return file;
}

// Evaluates the condition at least once and then every 50 ms. It returns false only when the
// condition is still false after the deadline has passed.
bool Desktop::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

}  // namespace ov::test
