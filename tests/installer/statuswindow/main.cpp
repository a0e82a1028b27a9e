// status_window_helper: shows the installer's status window as the
// installation does just before it extracts the first file, says "shown" on
// its output and then lets no event run until its input ends, as the
// extraction of a large first file would. The desktop test looks at the
// window meanwhile.
#include <QApplication>

#include <cstdio>
#include <filesystem>

#include "installer/SetupEngine.h"
#include "installer/StatusWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string folder = std::filesystem::current_path().string();
  ov::SetupEngine engine(ov::SetupFolders::ForUser(folder));
  engine.Inf.Name = "Status";
  engine.Inf.Version = "1.0";
  engine.DestDir = folder;
  ov::TStatusForm status(engine, nullptr);
  status.ShowBeforeExtraction();
  std::puts("shown");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
