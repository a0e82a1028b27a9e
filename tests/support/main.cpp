// The one main of every test program: an offscreen QApplication, the
// scripted message, dialog, print and shell services, and for each test a
// fresh temporary folder holding its registry file and data folder.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "platform/PrintService.h"
#include "platform/ShellExec.h"
#include "tests/support/TestSupport.h"

namespace ov::test::detail {
extern std::filesystem::path currentTempDir;
}

namespace {

// Set when any test leaves scripted answers unused; main then exits with 1 even if every test
// passed.
bool leftoverExpectations = false;

// Gives each test a fresh folder and empty scripted services, and at the end checks that no queued
// answer was left over.
class FreshWorld : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    // The temporary folder is made anew for each test. dir_.reset() at the end removes it, with
    // everything the test wrote.
    dir_ = std::make_unique<QTemporaryDir>();
    ov::test::detail::currentTempDir = dir_->path().toStdString();
    std::filesystem::create_directories(ov::test::tempDir());
    std::filesystem::create_directories(ov::test::dataDir());
    // The registry and data paths point into the test's folder. The registry file is not created
    // here, so each test starts without one.
    setenv("OVQWK_REGISTRY", ov::test::registryFile().c_str(), 1);
    setenv("OVQWK_DATA", ov::test::dataDir().c_str(), 1);
    ov::test::messages().clear();
    ov::test::dialogs().clear();
    ov::test::printer().clear();
    ov::test::shell().clear();
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    // The shell service is cleared but not checked for pending answers.
    if (ov::test::messages().pending() || ov::test::dialogs().pending() ||
        ov::test::printer().pending()) {
      std::fprintf(stderr,
                   "%s.%s: %zu message answer(s), %zu dialog answer(s) and %zu print dialog "
                   "answer(s) never asked for\n",
                   info.test_suite_name(), info.name(), ov::test::messages().pending(),
                   ov::test::dialogs().pending(), ov::test::printer().pending());
      leftoverExpectations = true;
    }
    ov::test::messages().clear();
    ov::test::dialogs().clear();
    ov::test::printer().clear();
    ov::test::shell().clear();
    dir_.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace

int main(int argc, char** argv) {
  // Offscreen is the default, but a platform already set in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName("OvrikQWK");
  ov::setApplicationTitle("OvrikQWK Mail Reader");
  // QApplication has already taken the arguments it recognizes out of argv, so gtest parses the
  // rest.
  testing::InitGoogleTest(&argc, argv);

  // The scripted services report an unexpected call as a failure of the running test.
  auto failTest = [](const std::string& what) { ADD_FAILURE() << what; };
  ov::test::messages().setFailureHandler(failTest);
  ov::test::dialogs().setFailureHandler(failTest);
  ov::test::printer().setFailureHandler(failTest);
  ov::installDesktopServices();
  ov::setMessageService(&ov::test::messages());
  ov::setDialogService(&ov::test::dialogs());
  // A test that installs its own printer or shell falls back on these.
  ov::setDefaultPrintService(ov::test::printer());
  ov::setDefaultShellService(ov::test::shell());

  // gtest takes ownership of the appended listener.
  testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  const int result = RUN_ALL_TESTS();
  // A run fails if any test failed or any answer was left unused.
  return result != 0 || leftoverExpectations ? 1 : 0;
}
