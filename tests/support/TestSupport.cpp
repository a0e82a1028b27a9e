/*
 * Each scripted service is a function-local static, made on first use and shared by all tests. The
 * per-test paths hang off detail::currentTempDir, which the test main sets before each test. The
 * event helpers drive Qt's queue on the test's own thread, and the file helpers read and write raw
 * bytes.
 */
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ov::test {

namespace detail {
// The listener in main sets this at each test's start; tempDir, dataDir and registryFile follow
// it.
std::filesystem::path currentTempDir;
}

ScriptedMessageService& messages() {
  static ScriptedMessageService service;
  return service;
}

ScriptedDialogService& dialogs() {
  static ScriptedDialogService service;
  return service;
}

ScriptedPrintService& printer() {
  static ScriptedPrintService service;
  return service;
}

ScriptedShellService& shell() {
  static ScriptedShellService service;
  return service;
}

std::filesystem::path tempDir() { return detail::currentTempDir / "work"; }
std::filesystem::path dataDir() { return detail::currentTempDir / "data"; }
std::filesystem::path registryFile() { return detail::currentTempDir / "registry.json"; }

int fromEnvironment(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  // atoi reads a value that is not a number as 0, not as otherwise: "abc" gives 0.
  return value ? std::atoi(value) : otherwise;
}

std::filesystem::path sharedDir() {
  // An empty OVQWK_SHARED counts as unset.
  if (const char* env = std::getenv("OVQWK_SHARED"); env && *env) return env;
  return std::filesystem::path(OVQWK_SOURCE_DIR) / ".." / "shared";
}

void runQueuedEvents() {
  // Each round may queue the next step of a chain (a close queues the
  // frame's close, which queues its deletion).
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    // This second call sends the deleteLater deletions queued so far.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

bool eventually(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, 5000);
}

void answerModalWidget(const std::function<bool(QWidget*)>& isWanted,
                       const std::function<void(QWidget*)>& answer) {
  // The timer polls every 10 ms. The lambda frees the clock and schedules the timer's deletion
  // once it acts, that is, when a modal is up or five seconds have passed.
  auto* timer = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool late = waited->elapsed() > 5000;
    // While no modal is up and time remains, the poll simply runs again.
    if (!modal && !late) return;
    timer->stop();
    timer->deleteLater();
    delete waited;
    if (modal && isWanted(modal)) {
      answer(modal);
      return;
    }
    ADD_FAILURE() << (modal ? "another modal dialog is up: " + modal->objectName().toStdString()
                            : std::string("no modal dialog came up"));
    // Rejecting the wrong dialog lets the exec() that waits on it return, so the test goes on.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  timer->start();
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no order of its own; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ov::test
