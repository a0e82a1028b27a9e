// The package as a user gets it: the built installer, run from the package
// folder with its pages answered from a script, installs the reader into a
// temporary home; the installed reader then opens the demonstration packet
// and closes it again. With OVQWK_SCREENSHOT_DIR set, every page is saved
// there as installer-<page>.png.
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <optional>

#include "components/RegHelpers.h"
#include "installer/SetupWizard.h"
#include "packet/Settings.h"
#include "tests/installer/InstallerFixture.h"
#include "tools/DemoPacket.h"
#include "tools/PacketBuilder.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps any earlier value of the variable, then sets it, or unsets it when value is
  // std::nullopt. Only the name pointer is stored, so name must outlive the object, as the string
  // literals used here do.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  // Puts the earlier value back, or unsets the variable if there was none.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs for every page before its scripted answer, and does nothing unless OVQWK_SCREENSHOT_DIR is
// set and non-empty. Showing the page and processing events lets it lay out and paint before
// grab().
void SaveScreenshot(TWizardPage& page) {
  const char* dir = std::getenv("OVQWK_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  page.show();
  QApplication::processEvents();
  page.grab().save(QString("%1/installer-%2.png").arg(dir, PageName(page.Kind())));
}

// Only the owner's execute bit counts.
bool IsExecutable(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

TEST(EndToEnd, ThePackageInstallsAReaderThatOpensAndClosesThePacket) {
  const fs::path package = OVQWK_PACKAGE_DIR;
  // The installer runs from the built package folder, so these files must already be there.
  for (const char* file : {"installer", "libxcdunz32.so", "setup.inf", "setup.lib", "install.lib"})
    ASSERT_TRUE(fs::exists(package / file)) << file << ": build the installer_package target";

  const fs::path home = tempDir() / "home";
  fs::create_directories(home);
  // HOME points at a fresh folder and XDG_DATA_HOME is unset, so the shortcut is expected under
  // home/.local/share/applications. Both variables are restored in reverse order when the test
  // ends.
  ScopedEnv homeEnv("HOME", home.string());
  ScopedEnv dataHomeEnv("XDG_DATA_HOME", std::nullopt);

  ScriptedPageRunner pages;
  pages.onEveryPage = SaveScreenshot;
  pages.expect(PageKind::Splash, kPageNext);
  pages.expect(PageKind::Welcome, kPageNext);
  pages.expect(PageKind::Readme, kPageNext);
  pages.expect(PageKind::Destination, kPageNext);
  pages.expect(PageKind::Summary, kPageNext);
  pages.expect(PageKind::Finished, kPageNext);
  messages().expect(MsgResult::Yes, "Create group folder icons for OvrikQWK offline mail reader in OvrikQWK?");
  {
    // The wizard lives in its own scope so it is destroyed before the results are checked; on
    // failure the first recorded failure is printed.
    TOvrikWizard wizard(SetupFolders::ForUser(package.string()), pages);
    ASSERT_EQ(wizard.FormCreate(), 0) << (wizard.Engine().Failures.empty() ? "" : wizard.Engine().Failures[0]);
  }
  EXPECT_EQ(pages.pending(), 0u);

  const fs::path installed = home / "OvrikQWK";
  for (const char* program : {"ovqwk32", "pkzip", "pkunzip"})
    EXPECT_TRUE(IsExecutable(installed / program)) << program;
  for (const char* file : {"libOvExplr.so", "libOvPrint.so", "libxcdzip32.so", "libxcdunz32.so",
                           "OVQWK32.HLP", "history.txt", "unwizard.inf"})
    EXPECT_TRUE(fs::is_regular_file(installed / file)) << file;
  const fs::path shortcut = home / ".local/share/applications/OvrikQWK/OvrikQWK Mail Reader.desktop";
  ASSERT_TRUE(fs::exists(shortcut));
  // The shortcut's Exec line must read back as exactly one argument, the installed reader, which
  // is then started directly.
  const std::vector<std::string> command = ExecArguments(DesktopKeys(shortcut)["Exec"]);
  ASSERT_EQ(command, std::vector<std::string>{(installed / "ovqwk32").string()});

  // The reader as a user who has set it up starts it from the shortcut.
  const fs::path packet = tempDir() / "LPOINT.QWK";
  builder::writeQwk(builder::demoPacket(), packet);
  // These are the values of a reader already set up: the version, the packets folder where
  // LPOINT.QWK was written, the replies folder and a user name.
  WriteRegString(RegRoot::LocalMachine, kProductKey, kCurrentVersionValue, kCurrentVersion);
  WriteRegString(RegRoot::LocalMachine, kDirectoriesKey, "Packets", tempDir().string());
  WriteRegString(RegRoot::LocalMachine, kDirectoriesKey, "Replies", (tempDir() / "replies").string());
  WriteRegString(RegRoot::LocalMachine, kUserKey, "Name", "JOHN READER");

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("OVQWK_DATA");  // the reader keeps its data beside itself
  // The offscreen platform runs the reader without a display, and QT_QPA_GENERIC_PLUGINS loads
  // ovreadersmoke from the test plugin folder. The run is judged by the output lines checked
  // below.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_PLUGIN_PATH", OVQWK_TEST_PLUGIN_DIR);
  env.insert("QT_QPA_GENERIC_PLUGINS", "ovreadersmoke");
  QProcess reader;
  reader.setProcessEnvironment(env);
  reader.start(QString::fromStdString(command[0]), {QString::fromStdString(packet.string())});
  // Waits at most 120000 ms for the reader to exit by itself.
  ASSERT_TRUE(reader.waitForFinished(120000)) << "the reader did not end";
  const std::string out = reader.readAllStandardOutput().toStdString();
  const std::string err = reader.readAllStandardError().toStdString();
  EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(reader.exitCode(), 0) << err;
  EXPECT_NE(out.find("opened: "), std::string::npos) << out << err;
  EXPECT_NE(out.find("LPOINT.QWK"), std::string::npos) << out;
  EXPECT_NE(out.find("closed"), std::string::npos) << out << err;
  // An ovmail folder left beside the reader is taken as a sign that the packet stayed open.
  EXPECT_FALSE(fs::exists(installed / "ovmail")) << "the packet was not closed";
}

}  // namespace
}  // namespace ov::test
