// The explorer library through the reader's loader: its exports, the life
// cycle of its window, and filling, selecting and showing it.
#include <QProcess>
#include <QWindow>

#include <set>

#include "explorer/ExplorerApi.h"
#include "tests/explorer/ExplorerFixture.h"

namespace ov::test {
namespace {

// Adds nothing; the fixture supplies the loaded library, the host window and the helpers.
class ExplorerLibraryTest : public ExplorerFixture {};

// Symbols the linker defines in every shared object.
const std::set<std::string> kLinkerSymbols = {"_edata", "_end", "__bss_start", "_init", "_fini"};

// Each entry point must resolve through the loader, and nm's listing of the dynamic, defined
// symbols in the library file must hold exactly those names once the linker's own symbols are
// dropped.
TEST_F(ExplorerLibraryTest, ExportsExactlyTheSevenEntryPoints) {
  std::set<std::string> expected;
  for (const char* name : kExplorerEntryPoints) {
    EXPECT_NE(library().resolve(name), nullptr) << name;
    expected.insert(name);
  }
  QProcess nm;
  nm.start("nm", {"-D", "--defined-only",
                  QString::fromStdString(ExplorerLibrary::defaultPath())});
  // nm gets up to 60000 ms to finish.
  ASSERT_TRUE(nm.waitForFinished(60000));
  ASSERT_EQ(nm.exitCode(), 0);
  std::set<std::string> exported;
  for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
    // Defined symbols print as address, type and name; lines without three fields, such as the
    // trailing empty one, are skipped.
    if (fields.size() == 3 && !kLinkerSymbols.count(fields[2].toStdString()))
      exported.insert(fields[2].toStdString());
  }
  EXPECT_EQ(exported, expected);
}

TEST_F(ExplorerLibraryTest, MissingLibraryOrEntryPointCountsAsNotLoaded) {
  ExplorerLibrary missing;
  // A path in the test's temporary folder, where no library file was written.
  EXPECT_FALSE(missing.load((tempDir() / kExplorerLibraryFile).string()));
  // A library without the entry points: the zip library beside the program.
  ExplorerLibrary wrong;
  EXPECT_FALSE(wrong.load((fs::path(ExplorerLibrary::defaultPath()).parent_path() /
                           "libxcdzip32.so").string()));
  // Both failures leave the object in the same inert state: resolve gives null, and calling the
  // entry points creates no window and reports none valid.
  for (ExplorerLibrary* unusable : {&missing, &wrong}) {
    EXPECT_FALSE(unusable->isLoaded());
    EXPECT_EQ(unusable->resolve(kCreateAFExplorer), nullptr);
    unusable->CreateAFExplorer(nullptr, "BBS", packetPath().string());
    unusable->AFExplorerShow();
    EXPECT_FALSE(unusable->IsAFExplorerValid());
  }
  EXPECT_EQ(ExplorerWindowCount(), 0);
}

TEST_F(ExplorerLibraryTest, WindowLifeCycle) {
  WritePacket({});
  EXPECT_FALSE(library().IsAFExplorerValid());
  Create();
  ASSERT_TRUE(library().IsAFExplorerValid());
  QMainWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // The title is "Exploring - " followed by the packet path as given.
  EXPECT_EQ(window->windowTitle().toStdString(), "Exploring - " + packetPath().string());
  EXPECT_EQ(Part<QLabel>("TreeHdr")->text(), "Ovrik Test BBS");
  EXPECT_EQ(TreeText(), "Mail Packet\n  Downloads\n  Attached\n");
  // The explorer window is transient for the host window handed to Create.
  EXPECT_EQ(window->windowHandle()->transientParent(), host.windowHandle());

  library().AFExplorerAddDownload("FILES.ZIP");
  // Destroying makes IsAFExplorerValid false at once, but the window object lives until queued
  // events run, so one window is still counted.
  library().DestroyAFExplorer(&host);
  EXPECT_FALSE(library().IsAFExplorerValid());
  EXPECT_EQ(ExplorerWindowCount(), 1) << "freed only once queued events ran";
  // The window is closed: the entry points leave it alone.
  library().AFExplorerAddDownload("LATE.ZIP");
  library().AFExplorerSelect("Downloads");
  library().AFExplorerShow();
  Flush();
  EXPECT_EQ(ExplorerWindowCount(), 0);
  // Show and destroy with no window at all do nothing.
  library().AFExplorerShow();
  library().DestroyAFExplorer(&host);

  // A new Create after all this starts from the bare tree again.
  Create();
  EXPECT_TRUE(library().IsAFExplorerValid());
  EXPECT_EQ(TreeText(), "Mail Packet\n  Downloads\n  Attached\n");
}

TEST_F(ExplorerLibraryTest, ClosingByTheUserIsSeenAtOnce) {
  WritePacket({});
  Create();
  // A close by the user is seen by IsAFExplorerValid at once, just as after DestroyAFExplorer; the
  // object is freed only by Flush.
  ASSERT_TRUE(Window()->close());
  EXPECT_FALSE(library().IsAFExplorerValid());
  EXPECT_EQ(ExplorerWindowCount(), 1);
  Flush();
  EXPECT_EQ(ExplorerWindowCount(), 0);
}

TEST_F(ExplorerLibraryTest, CreateWhileOpenReplacesTheOldWindow) {
  WritePacket({});
  Create();
  library().AFExplorerAddDownload("FILES.ZIP");
  // The second Create replaces the window, so the download added to the first one is gone and the
  // Downloads row counts 0.
  Create();
  Flush();
  EXPECT_EQ(ExplorerWindowCount(), 1);
  EXPECT_TRUE(library().IsAFExplorerValid());
  EXPECT_EQ(TreeText(), "Mail Packet\n  Downloads\n  Attached\n");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Downloads", "Attached"}));
  EXPECT_EQ(SubItems(0), (QStringList{"", "0"}));
}

TEST_F(ExplorerLibraryTest, CloseAndDestroyAreRefusedWhileExtracting) {
  WritePacket({{"REPORT.TXT", "new report"}});
  // An existing file of the same name in the destination makes extraction ask whether to
  // overwrite, and that question is where the hook runs.
  writeFileBytes(tempDir() / "out" / "REPORT.TXT", "old report");
  Create();
  library().AFExplorerAddDownload("REPORT.TXT");
  library().AFExplorerSelect("Downloads");
  Part<QLineEdit>("DestEdit")->setText(QString::fromStdString((tempDir() / "out").string()));
  SelectRows({"REPORT.TXT"});

  HookedMessages hooked;
  setMessageService(&hooked);
  bool closed = true;
  // While the question is shown, the hook tries both to destroy and to close the window; both must
  // be refused, so closed ends false and the window stays valid.
  hooked.onShow = [&] {
    library().DestroyAFExplorer(&host);
    closed = Window()->close();
  };
  // Answering Yes lets extraction go on and overwrite the old file after the refused close.
  messages().expect(MsgResult::Yes, "already exists");
  Trigger("Extract1");
  EXPECT_FALSE(closed);
  EXPECT_TRUE(library().IsAFExplorerValid());
  Flush();
  EXPECT_EQ(ExplorerWindowCount(), 1);
  EXPECT_EQ(readFileBytes(tempDir() / "out" / "REPORT.TXT"), "new report");
}

TEST_F(ExplorerLibraryTest, AttachedFilesFillTheTreeByConferenceAndMessage) {
  WritePacket({{"REPORT.TXT", "report"}, {"CHART.GIF", "chart"}, {"NOTES.TXT", "notes"}});
  Create();
  library().AFExplorerAddAttachedFile("12", "3 General", "REPORT.TXT", "SYSOP", "First");
  // Attached files nest under Attached by conference and then by message number.
  EXPECT_EQ(TreeText(), "Mail Packet\n  Downloads\n  Attached\n    3 General\n      12\n");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Downloads", "Attached"}));
  EXPECT_EQ(SubItems(0), (QStringList{"", "0"}));
  // The second sub-item grows with each file added under a node: Attached goes from 1 to 3 and
  // Downloads from 0 to 1.
  EXPECT_EQ(SubItems(1), (QStringList{"1", "1"}));

  // The same conference and message again: both nodes are reused, and the
  // message takes the last From and Subject. Other letter case is another
  // conference; message 12 there too.
  library().AFExplorerAddAttachedFile("12", "3 General", "CHART.GIF", "ALEX", "Second");
  library().AFExplorerAddAttachedFile("12", "3 GENERAL", "NOTES.TXT", "SAM", "Third");
  library().AFExplorerAddDownload("FILES.ZIP");
  EXPECT_EQ(TreeText(),
            "Mail Packet\n  Downloads\n  Attached\n    3 General\n      12\n    3 GENERAL\n"
            "      12\n");
  EXPECT_EQ(SubItems(0), (QStringList{"", "1"}));
  EXPECT_EQ(SubItems(1), (QStringList{"2", "3"}));

  // Selecting a conference lists its messages; message 12 shows the From and Subject of the last
  // file added to it, ALEX and Second.
  SelectNode({"Attached", "3 General"});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"12"}));
  EXPECT_EQ(SubItems(0), (QStringList{"ALEX", "Second"}));

  // The node made first wins.
  library().AFExplorerSelect("12");
  EXPECT_EQ(Tree()->currentItem(), Node({"Attached", "3 General", "12"}));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"REPORT.TXT", "CHART.GIF"}));
  library().AFExplorerSelect("no such node");
  EXPECT_EQ(Tree()->currentItem(), Node({"Attached", "3 General", "12"}));

  library().AFExplorerSelect("Downloads");
  // FILES.ZIP was never written into the packet, so its row carries the " Deleted " prefix.
  EXPECT_EQ(Captions(), (std::vector<std::string>{" Deleted FILES.ZIP"}));

  // Show brings a hidden window back.
  Window()->hide();
  library().AFExplorerShow();
  EXPECT_TRUE(Window() && Window()->isVisible());
}

}  // namespace
}  // namespace ov::test
