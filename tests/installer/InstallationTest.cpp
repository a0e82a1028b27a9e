// Whole runs of setup into temporary folders: the pages answered from a
// script, the files, the uninstall values, "unwizard.inf" and the
// shortcuts; every failure shown on the last page.
#include <QComboBox>
#include <QLabel>
#include <QScreen>

#include "components/Gauge95.h"
#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "installer/DestinationPage.h"
#include "installer/FinishedPage.h"
#include "installer/Installation.h"
#include "installer/SetupWizard.h"
#include "installer/ShellLink.h"
#include "installer/StatusWindow.h"
#include "tests/installer/InstallerFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

class InstallationTest : public InstallerTest {
 protected:
  // Every test here starts from the fixture's default setup.inf and install.lib.
  void SetUp() override {
    InstallerTest::SetUp();
    WriteSetupInf();
    WriteInstallLib();
  }

  // The pages of a run without splash, licence and read-me to the end.
  void AnswerPagesToTheEnd(const std::string& group = "Mail Tools") {
    // The destination page is a TWizard. Its group combo box text is set before Next is pressed,
    // so an empty group means no group folder.
    pages.expect(PageKind::Welcome, kPageNext);
    pages.expect(PageKind::Destination, kPageNext, [group](TWizardPage& page) {
      static_cast<TWizard&>(page).GroupEdit->setEditText(QString::fromStdString(group));
    });
    pages.expect(PageKind::Summary, kPageNext);
    // Reads the finish text, and the FailureList label's text if there is one, while the page
    // still exists; without that label failureText stays empty.
    pages.expect(PageKind::Finished, kPageNext, [this](TWizardPage& page) {
      finishText = static_cast<TFinnishedForm&>(page).FinishLabel->text().toStdString();
      QLabel* list = page.findChild<QLabel*>("FailureList");
      failureText = list ? list->text().toStdString() : "";
    });
  }

  int RunSetup() {
    // Builds a new wizard on each call, driven by the shared page script. The tests below expect
    // FormCreate to return 0 when setup finished without failure and 1 otherwise.
    TOvrikWizard wizard(folders, pages);
    return wizard.FormCreate();
  }

  fs::path Shortcut(const std::string& caption) const {
    // Shortcuts are desktop files named after their caption, inside the Mail Tools folder under
    // ProgramsDir.
    return fs::path(folders.ProgramsDir) / "Mail Tools" / (caption + ".desktop");
  }

  std::string finishText;
  std::string failureText;
};

TEST_F(InstallationTest, InstallsFilesUninstallDataAndShortcuts) {
  AnswerPagesToTheEnd();
  messages().expect(MsgResult::Yes, "Create group folder icons for OvrikQWK in Mail Tools?");
  EXPECT_EQ(RunSetup(), 0);
  EXPECT_EQ(finishText, "Setup is finnished installing OvrikQWK on your system.");
  EXPECT_EQ(messages().shown().at(0).kind, MsgKind::Confirmation);

  // notlisted.txt is in install.lib but not named in setup.inf, so it is not installed.
  // shared.ini, listed under [WindowsFiles], goes to WindowsDir instead of the destination.
  const fs::path dest = destDir();
  EXPECT_EQ(readFileBytes(dest / "ovqwk32"), "#!/bin/sh\necho reader\n");
  EXPECT_EQ(readFileBytes(dest / "history.txt"), std::string(3000, 'h'));
  EXPECT_TRUE(fs::exists(dest / "OVQWK32.HLP"));
  EXPECT_FALSE(fs::exists(dest / "notlisted.txt"));
  EXPECT_FALSE(fs::exists(dest / "shared.ini"));
  EXPECT_EQ(readFileBytes(fs::path(folders.WindowsDir) / "shared.ini"), "[shared]\r\n");
  EXPECT_FALSE(fs::exists(folders.SystemDir));  // nothing listed for it
  EXPECT_NE(fs::status(dest / "ovqwk32").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_TRUE(fs::is_empty(folders.TempDir)) << "the work folder is removed";

  // The uninstall entry names the product, runs the uninstaller from WindowsDir with the
  // destination as its argument, and records the destination.
  const std::string key = UninstallKey("OvrikQWK");
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, key, "DisplayName", ""), "OvrikQWK");
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, key, "UninstallString", ""),
            folders.WindowsDir + "/KVBUNWIZ.EXE " + dest.string());
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, key, "Path", ""), dest.string());

  const std::string links[] = {Shortcut("OvrikQWK Mail Reader").string(),
                               Shortcut("History; what changed").string()};
  // The removal record repeats setup.inf's product and install lines with CRLF endings. It adds
  // the destination, the group, and one Link line per shortcut made: Link0 for the reader and
  // Link1 for the history file.
  EXPECT_EQ(readFileBytes(dest / "unwizard.inf"),
            "[Product]\r\n"
            "Name=OvrikQWK\r\n"
            "Version=1.0\r\n"
            "Vendor=Halvorn\r\n"
            "MainEXE=C:\\OVRIK\\ovqwk32\r\n"
            "\r\n"
            "[Remove]\r\n"
            "Destination directory=" + dest.string() + "\r\n"
            "Group Name=Mail Tools\r\n"
            "File count=5\r\n"
            "Link0=" + links[0] + "\r\n"
            "Link1=" + links[1] + "\r\n"
            "\r\n"
            "[Installfiles]\r\n"
            "File0=ovqwk32,OvrikQWK Mail Reader\r\n"
            "File1=OVQWK32.HLP\r\n"
            "File2=history.txt,History; what changed,unused\r\n"
            "\r\n"
            "[Windowsfiles]\r\n"
            "File0=shared.ini\r\n");

  auto reader = DesktopKeys(links[0]);
  EXPECT_EQ(reader["Type"], "Application");
  EXPECT_EQ(reader["Name"], "OvrikQWK Mail Reader");
  EXPECT_EQ(ExecArguments(reader["Exec"]), std::vector<std::string>{(dest / "ovqwk32").string()});
  EXPECT_EQ(ExecArguments(DesktopKeys(links[1])["Exec"]),
            std::vector<std::string>{(dest / "history.txt").string()});
  // The group folder must not be empty; Shortcut("x") is used only for its parent folder.
  EXPECT_EQ(fs::directory_iterator(Shortcut("x").parent_path()) == fs::directory_iterator(), false);
}

TEST_F(InstallationTest, NoShortcutsWhenDeclinedOrWithoutAGroup) {
  AnswerPagesToTheEnd();
  // Answering No keeps the group name in the record but makes no Link lines and no group folder.
  messages().expect(MsgResult::No, "Create group folder icons");
  EXPECT_EQ(RunSetup(), 0);
  const std::string unwizard = readFileBytes(destDir() / "unwizard.inf");
  EXPECT_NE(unwizard.find("Group Name=Mail Tools\r\nFile count=5\r\n\r\n"), std::string::npos);
  EXPECT_EQ(unwizard.find("Link0"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(folders.ProgramsDir) / "Mail Tools"));

  // A second run finds the first and updates it; without a group nothing is asked.
  messages().clear();
  AnswerPagesToTheEnd("");
  EXPECT_EQ(RunSetup(), 0);
  // With an empty group the question is never asked, so no message is scripted and none is shown.
  EXPECT_TRUE(messages().shown().empty());
  EXPECT_NE(readFileBytes(destDir() / "unwizard.inf").find("Group Name=\r\n"), std::string::npos);
}

TEST_F(InstallationTest, EveryFailureReachesTheLastPage) {
  // The registry cannot be written, the system folder is a file, the
  // applications folder too, and "unwizard.inf" is a folder.
  WriteSetupInf("", "[SystemFiles]\r\nFile0=shared.ini\r\n");
  // A registry path below a plain file cannot be created, so writing the uninstall values fails.
  writeFileBytes(tempDir() / "blocker", "");
  setenv("OVQWK_REGISTRY", (tempDir() / "blocker" / "registry").c_str(), 1);
  // SystemDir is made a file, while the added [SystemFiles] section gives it shared.ini to
  // install.
  writeFileBytes(folders.SystemDir, "not a folder");
  fs::remove_all(folders.ProgramsDir);
  writeFileBytes(folders.ProgramsDir, "not a folder");
  fs::create_directories(destDir() / "unwizard.inf");
  pages.expect(PageKind::Welcome, kPageNext);
  pages.expect(PageKind::Destination, kPageNext);
  pages.expect(PageKind::Summary, kPageNext);
  pages.expect(PageKind::Finished, kPageNext, [this](TWizardPage& page) {
    finishText = static_cast<TFinnishedForm&>(page).FinishLabel->text().toStdString();
    failureText = page.findChild<QLabel*>("FailureList")->text().toStdString();
  });
  messages().expect(MsgResult::Ok);  // the archive's own message for the system files
  messages().expect(MsgResult::Yes, "Create group folder icons");
  EXPECT_EQ(RunSetup(), 1);

  EXPECT_EQ(finishText, "Setup could not finish installing OvrikQWK on your system. These steps failed:");
  // Each of the four failures must be listed on the last page, which was still reached although
  // RunSetup returned 1.
  for (const std::string& part :
       {std::string("Could not register OvrikQWK for removal in the registry."),
        "Could not write " + (destDir() / "unwizard.inf").string(),
        "Files for " + folders.SystemDir + " were not all installed",
        "Could not create the group folder " + folders.ProgramsDir})
    EXPECT_NE(failureText.find(part), std::string::npos) << part << "\nin\n" << failureText;
  EXPECT_TRUE(fs::exists(destDir() / "ovqwk32"));  // what could be installed was
}

TEST_F(InstallationTest, LeavingSetupInstallsNothingAndCleansUp) {
  pages.expect(PageKind::Welcome, kPageNext);
  pages.expect(PageKind::Destination, kPageNext);
  // Cancel on the summary opens the exit page, and Next there leaves setup before anything is
  // installed.
  pages.expect(PageKind::Summary, kPageCancel);
  pages.expect(PageKind::Exit, kPageNext);
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_FALSE(fs::exists(destDir() / "ovqwk32"));
  EXPECT_FALSE(Registry().keyExists(UninstallKey("OvrikQWK")));
  EXPECT_TRUE(fs::is_empty(folders.TempDir));
}

TEST_F(InstallationTest, SetupEndsAtOnceWithoutSetupInfOrWhileTheReaderRuns) {
  // Without setup.inf, setup shows the error and ends before any page, and its work folder is
  // still left empty.
  fs::remove(installerFile("setup.inf"));
  messages().expect(MsgResult::Ok, "Required file \"setup.inf\" not found");
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_TRUE(pages.shown.empty());
  EXPECT_TRUE(fs::is_empty(folders.TempDir));

  WriteSetupInf();
  // A true Status value under kMainKey is answered with the message that the reader is running,
  // again before any page.
  WriteRegBool(RegRoot::LocalMachine, kMainKey, "Status", true);
  messages().expect(MsgResult::Ok,
                    "Setup can not install this software while it is running.\n Close the OvrikQWK "
                    "off-line mail reader and run setup again.");
  EXPECT_EQ(RunSetup(), 1);
  EXPECT_TRUE(pages.shown.empty());
}

// The extraction runs on the window's own thread: what the status window
// shows must reach the screen while it goes on, not once it is over.
TEST_F(InstallationTest, TheStatusWindowIsPaintedWhileFilesAreExtracted) {
  // A 1 MiB history file makes the extraction long enough to pass the half-way point with status
  // events to spare.
  WriteInstallLib({{"ovqwk32", "reader"},
                   {"OVQWK32.HLP", "help"},
                   {"history.txt", std::string(1 << 20, 'h')},
                   {"shared.ini", "[shared]\r\n"}});
  // The engine is prepared step by step, each step checked: reading setup.inf, setting the
  // destination, listing install.lib and creating the folder. Only the extraction is left to
  // watch.
  SetupEngine engine(folders);
  ASSERT_TRUE(engine.ReadSetupInf());
  engine.DestDir = destDir().string();
  ASSERT_TRUE(engine.ListInstallArchive());
  ASSERT_EQ(engine.MakeDestDir(), 0);
  TStatusForm status(engine, nullptr);
  status.show();

  const auto asShown = [](const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_RGB32);
  };
  QImage onScreen, current;
  const TXcdFileStatsEvent showProgress = engine.XZ.OnStatus;
  // The window's own status handler runs first. Then, once the overall gauge reaches 50,
  // grabWindow's capture and what grab() paints now are taken once, and the two must match.
  engine.XZ.OnStatus = [&](TXceedZip& zip, const TXcdFileStats& stats) {
    showProgress(zip, stats);
    if (!onScreen.isNull() || status.CompleteG->Progress() < 50) return;
    onScreen = asShown(status.screen()->grabWindow(status.winId()));
    current = asShown(status.grab());
  };
  ExtractProductFiles(engine);

  ASSERT_FALSE(onScreen.isNull()) << "the installation never got half way";
  EXPECT_EQ(status.compp->text(), "100%");
  EXPECT_TRUE(onScreen == current) << "the window showed an earlier state half way";
}

TEST(ShellLink, ExecQuotesThePathByTheDesktopEntryRules) {
  // Each path has characters that need quoting or escaping in a desktop file: spaces, quotes, $,
  // backquote, %, backslash, tab and newline.
  for (const std::string path : {"/opt/ovrik/ovqwk32", "/home/ann/Ovrik QWK/ovqwk32",
                                 "/home/a \"quoted\" $HOME `x` 100%/back\\slash/ovqwk32",
                                 "/tmp/tab\there/new\nline"}) {
    SCOPED_TRACE(path);
    const fs::path file = tempDir() / "link.desktop";
    std::string error;
    // For every path here Exec must read back as one argument equal to the path, and it starts
    // with a quote. The caption's backslash and newline are written escaped in Name.
    ASSERT_TRUE(CreateShellLink(path, file.string(), "Caption \\ with\nbreak", &error)) << error;
    auto keys = DesktopKeys(file);
    EXPECT_EQ(ExecArguments(keys["Exec"]), std::vector<std::string>{path});
    EXPECT_EQ(keys["Name"], "Caption \\\\ with\\nbreak");
    EXPECT_EQ(keys["Exec"].front(), '"');
  }
  std::string error;
  // A link into a folder that does not exist fails and sets an error message.
  EXPECT_FALSE(CreateShellLink("/x", (tempDir() / "none" / "x.desktop").string(), "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST(InstallProgress, CountsFinishedEntriesIntoTheWhole) {
  // 1000 bytes in all. The first entry is 600 bytes: half done, the whole is 300/1000 = 30%, and
  // finished it is 60%. The second, 400 bytes, starts at 0% of itself with the whole still at 60%;
  // at 200 bytes the whole is 800/1000 = 80%.
  InstallProgress progress(1000, tempDir().string());
  TXcdFileStats entry;
  entry.FileName = "dir/first.bin";
  entry.Size = 600;
  progress.EntryStarted(entry);
  // CurrentFile shows only the last part of the entry's name.
  EXPECT_EQ(progress.CurrentFile(), "Installing \"first.bin\".");
  entry.BytesDone = 300;
  entry.Percent = 50;
  progress.EntryProgress(entry);
  EXPECT_EQ(progress.EntryPercent(), 50);
  EXPECT_EQ(progress.WholePercent(), 30);
  entry.BytesDone = 600;
  entry.Percent = 100;
  progress.EntryProgress(entry);
  EXPECT_EQ(progress.WholePercent(), 60);
  TXcdFileStats second;
  second.FileName = "second.bin";
  second.Size = 400;
  progress.EntryStarted(second);
  EXPECT_EQ(progress.EntryPercent(), 0);
  EXPECT_EQ(progress.WholePercent(), 60);
  second.BytesDone = 200;
  second.Percent = 50;
  progress.EntryProgress(second);
  EXPECT_EQ(progress.WholePercent(), 80);
  EXPECT_GT(progress.DiskPercent(), 0);
  EXPECT_LE(progress.DiskPercent(), 100);
}

}  // namespace
}  // namespace ov::test
