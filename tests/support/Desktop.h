#pragma once
// A real desktop for tests that start a program on it: an X server (Xvfb)
// with a window manager (openbox) on a display of its own, what the X
// server and the window manager say of a window (through xprop and
// xwininfo), keys sent with xdotool, and screenshots into the build
// folder's "desktop-screenshots".
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>

namespace ov::test {

// What the window manager and the X server say of one window.
struct XWindow {
  QString id;
  QString title;
  QString types;
  qint64 pid = 0;
  bool viewable = false;
  QRect geometry;
  QRect frame;  // with the window manager's title bar and borders
};

// An X server with a window manager on a display of its own, for the test's
// lifetime.
class Desktop {
 public:
  ~Desktop();

  // False, with the reason, when no X server could be started (a window
  // manager that does not start fails the test).
  bool start(std::string& why, int width = 1024, int height = 768);

  // The environment of a program on this desktop.
  QProcessEnvironment environment() const;
  // The same for a program of the X11 platform run by a new user: a home
  // folder, a private runtime folder and a registry file of its own in the
  // folder (the folders made here).
  QProcessEnvironment userEnvironment(const std::filesystem::path& folder) const;
  // The output of an X tool; empty when it failed.
  QString run(const QStringList& command) const;
  bool x(const QStringList& command) const;

  QString activeWindow() const;
  // Client windows from the bottom of the stack to its top.
  QStringList stacking() const;
  XWindow window(const QString& id) const;

  void keys(const QStringList& command) const;
  // Saves the screen as the named file of the build folder's
  // "desktop-screenshots"; answers the file's path.
  QString screenshot(const QString& name) const;

  // Polls the condition (each poll asks the X server) until it holds.
  static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

 private:
  QString display_;
  QProcess server_;
  QProcess windowManager_;
};

}  // namespace ov::test
