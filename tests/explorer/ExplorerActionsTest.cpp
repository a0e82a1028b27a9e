// The explorer's archive commands on a built packet: extract, open, delete
// and delete all, what each leaves in the packet (as Info-ZIP lists it), and
// names that would leave the chosen folder.
#include <QProcess>

#include <sys/resource.h>

#include <csignal>

#include "components/RegHelpers.h"
#include "explorer/AFEMain.h"
#include "packet/Settings.h"
#include "tests/explorer/ExplorerFixture.h"
#include "tests/tools/InfoZip.h"

namespace ov::test {
namespace {

// Each test first writes the packet at packetPath(), then opens the explorer on it, because
// Create() reads the packet as it stands.
class ExplorerActionsTest : public ExplorerFixture {
 protected:
  // Message 12 of "3 General" carries REPORT.TXT and CHART.GIF; FILES.ZIP
  // and NEWS.TXT are downloads.
  void OpenExplorer() {
    // The attached files and downloads are registered only after the window exists, because they
    // go to the window Create() just made.
    Create();
    library().AFExplorerAddAttachedFile("12", "3 General", "REPORT.TXT", "SYSOP", "Monthly");
    library().AFExplorerAddAttachedFile("12", "3 General", "CHART.GIF", "SYSOP", "Monthly");
    library().AFExplorerAddDownload("FILES.ZIP");
    library().AFExplorerAddDownload("NEWS.TXT");
  }
  void WriteStandardPacket() {
    // CHART.GIF is 3000 bytes so that its size crosses into the "k" range, while the other entries
    // stay short byte counts.
    WritePacket({{"REPORT.TXT", "the report"},
                 {"CHART.GIF", std::string(3000, 'c')},
                 {"FILES.ZIP", "zip bytes"},
                 {"NEWS.TXT", "news"}});
  }
  void SetDestination(const fs::path& folder) {
    Part<QLineEdit>("DestEdit")->setText(QString::fromStdString(folder.string()));
  }
  // Lists the packet's entries with Info-ZIP rather than through the explorer, so the checks see
  // the file on disk.
  static std::vector<std::string> Entries() { return unzipListNames(packetPath()); }
  static bool Lists(const std::string& entry) {
    const auto names = Entries();
    return std::find(names.begin(), names.end(), entry) != names.end();
  }
};

TEST_F(ExplorerActionsTest, ListShowsSizesAndTheSelectionTotal) {
  WriteStandardPacket();
  OpenExplorer();
  library().AFExplorerSelect("12");
  Trigger("Details1");
  ASSERT_EQ(Captions(), (std::vector<std::string>{"REPORT.TXT", "CHART.GIF"}));
  const QAbstractItemModel* model = List()->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
  // 3000 / 1024 = 2.93, which is shown as "  2.9 k". The raw byte count, in contrast, is the sixth
  // sub-item.
  EXPECT_EQ(model->index(1, 1).data().toString(), "  2.9 k");
  const QStringList chart = SubItems(1);
  ASSERT_EQ(chart.size(), 6);
  EXPECT_EQ(chart[0], "  2.9 k");
  EXPECT_EQ(chart[5], "3000");
  EXPECT_TRUE(chart[2].endsWith('%'));

  // The status bar counts the selection only while the list has focus, so the window is activated
  // and events are run before focusing the list.
  Window()->activateWindow();
  QCoreApplication::processEvents();
  List()->setFocus();
  ASSERT_TRUE(List()->hasFocus());
  SelectRows({"REPORT.TXT", "CHART.GIF"});
  // 3010 is 10 bytes of "the report" plus the 3000 bytes of CHART.GIF.
  EXPECT_EQ(StatusText(0), " 2 object(s) selected");
  EXPECT_EQ(StatusText(1), " " + QString::fromStdString(FormatSize("3010")));
  // With focus on the tree, refreshing shows the row count without "selected".
  Tree()->setFocus();
  Trigger("Refresh1");
  EXPECT_EQ(StatusText(0), " 2 object(s)");
}

TEST_F(ExplorerActionsTest, ExtractWritesTheChosenFilesAndAsksBeforeReplacing) {
  WriteStandardPacket();
  OpenExplorer();
  const fs::path out = tempDir() / "out";
  fs::create_directories(out);
  SetDestination(out);
  library().AFExplorerSelect("12");
  SelectRows({"REPORT.TXT", "CHART.GIF"});
  Trigger("Extract1");
  EXPECT_EQ(readFileBytes(out / "REPORT.TXT"), "the report");
  EXPECT_EQ(readFileBytes(out / "CHART.GIF"), std::string(3000, 'c'));

  // Both files now exist. The first box is answered No, which keeps REPORT.TXT, and the second is
  // answered Abort, which stops before CHART.GIF is written, so both keep their local contents.
  writeFileBytes(out / "REPORT.TXT", "mine");
  writeFileBytes(out / "CHART.GIF", "mine too");
  messages().expect(MsgResult::No, "The file \"REPORT.TXT\" already exists.");
  messages().expect(MsgResult::Abort, "The file \"CHART.GIF\" already exists.");
  Trigger("Extract2");
  EXPECT_EQ(readFileBytes(out / "REPORT.TXT"), "mine");
  EXPECT_EQ(readFileBytes(out / "CHART.GIF"), "mine too");
  EXPECT_EQ(messages().shown().size(), 2u) << "nothing reported for a kept file or an abort";
}

TEST_F(ExplorerActionsTest, DestinationComesFromTheSettingsAndThePicker) {
  WriteStandardPacket();
  // A Path value under the attached-files key is expected to become the initial destination.
  WriteRegString(RegRoot::LocalMachine, kAttachedFilesKey, "Path", "/srv/attached");
  OpenExplorer();
  EXPECT_EQ(Part<QLineEdit>("DestEdit")->text(), "/srv/attached");
  // The picker opens at the current destination. The answer it returns replaces the field.
  dialogs().expect(ScriptedDialogService::Kind::PickFolder, "/srv/chosen");
  Part<QToolButton>("SpeedButton6")->click();
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].title, "Select extraction destination");
  EXPECT_EQ(dialogs().requests()[0].initial, "/srv/attached");
  EXPECT_EQ(Part<QLineEdit>("DestEdit")->text(), "/srv/chosen");
  // A picker with no answer (cancelled) leaves the previous choice in place.
  dialogs().expect(ScriptedDialogService::Kind::PickFolder, std::nullopt);
  Trigger("SelectDestination1");
  EXPECT_EQ(Part<QLineEdit>("DestEdit")->text(), "/srv/chosen");
}

// A fresh home has no desktop folder: without a setting the explorer
// extracts where the reader's folders default to, a folder that exists.
TEST_F(ExplorerActionsTest, WithoutASettingExtractGoesToTheReadersDefaultFolder) {
  // HOME and XDG_CONFIG_HOME point at an empty home so that the default folder comes from a known
  // place.
  const fs::path home = tempDir() / "home";
  fs::create_directories(home);
  const QByteArray savedHome = qgetenv("HOME");
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home.string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));
  WriteStandardPacket();
  OpenExplorer();
  const std::string destination = Part<QLineEdit>("DestEdit")->text().toStdString();
  // Both variables are restored as soon as the destination has been read, before any check that
  // could end the test early.
  qputenv("HOME", savedHome);
  qputenv("XDG_CONFIG_HOME", savedConfig);

  EXPECT_EQ(fs::path(destination), home);
  library().AFExplorerSelect("12");
  SelectRows({"REPORT.TXT"});
  Trigger("Extract1");
  EXPECT_EQ(readFileBytes(home / "REPORT.TXT"), "the report");
  EXPECT_TRUE(messages().shown().empty());
}

// Double-clicking a folder node selects that node in the tree. Double-clicking a file asks first
// and then hands an extracted copy to the opener.
TEST_F(ExplorerActionsTest, DoubleClickOpensANodeOrAFile) {
  WriteStandardPacket();
  OpenExplorer();
  auto* view = Part<QAbstractItemView>("IconView");
  auto doubleClick = [&](const QString& caption) {
    const QModelIndex index = view->model()->index(RowOf(caption), 0);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // The signal is emitted directly, so no mouse event is needed and the row is already selected
    // when it is handled.
    emit view->doubleClicked(index);
  };
  doubleClick("Downloads");
  EXPECT_EQ(Tree()->currentItem(), Node({"Downloads"}));
  messages().expect(MsgResult::Yes, "Open \"NEWS.TXT\"?");
  doubleClick("NEWS.TXT");
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(readFileBytes(opener.opened[0]), "news");
}

// GONE.TXT is registered but missing from the packet, so its row is captioned " Deleted GONE.TXT".
TEST_F(ExplorerActionsTest, ExtractTellsWhatItCouldNotDo) {
  WriteStandardPacket();
  OpenExplorer();
  library().AFExplorerAddDownload("GONE.TXT");
  library().AFExplorerSelect("Downloads");
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"FILES.ZIP", "NEWS.TXT", " Deleted GONE.TXT"}));
  SelectRows({" Deleted GONE.TXT", "NEWS.TXT"});

  // A destination that does not exist gives one box and no extraction. The folder is not created
  // for the user.
  SetDestination(tempDir() / "missing");
  messages().expect(MsgResult::Ok, "The destination folder");
  Trigger("Extract1");
  EXPECT_FALSE(fs::exists(tempDir() / "missing"));

  SetDestination(tempDir());
  // Extracting into an existing folder reports the missing entry as an error and still extracts
  // NEWS.TXT. The two shown boxes are this error and the box from the first run.
  messages().expect(MsgResult::Ok);
  Trigger("Extract1");
  ASSERT_EQ(messages().shown().size(), 2u);
  EXPECT_EQ(messages().shown()[1].text, "Could not extract GONE.TXT (archive error 10)");
  EXPECT_EQ(messages().shown()[1].kind, MsgKind::Error);
  EXPECT_EQ(readFileBytes(tempDir() / "NEWS.TXT"), "news");
}

TEST_F(ExplorerActionsTest, OpenAsksAndHandsOverAnAttachmentThatCannotRun) {
  WriteStandardPacket();
  // An entry stored with execute permission, as Info-ZIP keeps it.
  const fs::path script = tempDir() / "RUN.SH";
  writeFileBytes(script, "#!/bin/sh\necho hi\n");
  fs::permissions(script, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  QProcess zip;
  zip.start("zip", {"-j", "-q", QString::fromStdString(packetPath().string()),
                    QString::fromStdString(script.string())});
  ASSERT_TRUE(zip.waitForFinished(60000));
  ASSERT_EQ(zip.exitCode(), 0);
  // An attachment named like the reader's reply file must not replace it.
  writeFileBytes(workDir() / "OVRIK.MSG", "the replies");
  Create();
  library().AFExplorerAddAttachedFile("12", "3 General", "RUN.SH", "SYSOP", "Script");
  library().AFExplorerAddAttachedFile("12", "3 General", "REPORT.TXT", "SYSOP", "Script");
  library().AFExplorerSelect("12");

  SelectRows({"RUN.SH"});
  messages().expect(MsgResult::Yes, "Open \"RUN.SH\"?");
  Trigger("Open1");
  ASSERT_EQ(opener.opened.size(), 1u);
  const fs::path opened = opener.opened[0];
  // The copy is written to the "opened" folder with every execute bit cleared, so the opener gets
  // a file that cannot be run.
  EXPECT_EQ(opened.parent_path(), workDir() / "opened");
  EXPECT_EQ(readFileBytes(opened), "#!/bin/sh\necho hi\n");
  const fs::perms execute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  EXPECT_EQ(fs::status(opened).permissions() & execute, fs::perms::none);

  // Declined: nothing is handed over. Refused by the desktop: said so.
  messages().expect(MsgResult::No, "Open \"RUN.SH\"?");
  // The box is answered No, so the opener is never called and its list stays at one entry.
  Trigger("Open2");
  EXPECT_EQ(opener.opened.size(), 1u);
  // With the opener now returning false, the explorer is expected to report that it could not
  // execute the file, after the hand-over has been recorded.
  opener.answer = false;
  SelectRows({"REPORT.TXT"});
  messages().expect(MsgResult::Yes, "Open \"REPORT.TXT\"?");
  messages().expect(MsgResult::Ok, "Could not execute REPORT.TXT");
  Trigger("Open1");
  EXPECT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(readFileBytes(workDir() / "OVRIK.MSG"), "the replies");

  // The copies go with the window.
  library().DestroyAFExplorer(&host);
  Flush();
  EXPECT_FALSE(fs::exists(workDir() / "opened"));
  EXPECT_EQ(readFileBytes(workDir() / "OVRIK.MSG"), "the replies");
}

TEST_F(ExplorerActionsTest, DeleteRemovesTheEntryAndEmptiedNodes) {
  WriteStandardPacket();
  OpenExplorer();
  // Message 14's NOTES.TXT is registered but not in the packet.
  library().AFExplorerAddAttachedFile("14", "3 General", "NOTES.TXT", "SYSOP", "Gone already");
  library().AFExplorerSelect("12");
  SelectRows({"CHART.GIF"});
  Trigger("Delete1");
  EXPECT_FALSE(Lists("CHART.GIF"));
  EXPECT_TRUE(Lists("REPORT.TXT"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"REPORT.TXT"}));

  SelectRows({"REPORT.TXT"});
  // Deleting the last file of message 12 removes node 12 as well, and selection moves up to the
  // conference node.
  Part<QToolButton>("DeleteBtn")->click();
  EXPECT_EQ(TreeText(),
            "Mail Packet\n  Downloads\n  Attached\n    3 General\n      14\n");
  EXPECT_EQ(Tree()->currentItem(), Node({"Attached", "3 General"}));

  // A file the packet no longer holds goes from the list without a word,
  // and its conference with it; "Attached" stays.
  library().AFExplorerSelect("14");
  // Deleting NOTES.TXT, which is not in the packet, shows no box. Emptying message 14 then removes
  // it and its now-empty conference.
  Trigger("DeleteAll1");
  EXPECT_EQ(TreeText(), "Mail Packet\n  Downloads\n  Attached\n");
  EXPECT_EQ(Tree()->currentItem(), Node({"Attached"}));
  EXPECT_TRUE(messages().shown().empty());
  // The packet's own control and message files and the downloads all survive the attachment
  // deletions.
  for (const char* kept : {"CONTROL.DAT", "MESSAGES.DAT", "FILES.ZIP", "NEWS.TXT"})
    EXPECT_TRUE(Lists(kept)) << kept;
}

TEST_F(ExplorerActionsTest, DeleteAllEmptiesDownloadsButKeepsTheNode) {
  WriteStandardPacket();
  OpenExplorer();
  library().AFExplorerSelect("Downloads");
  // Every download entry leaves the packet, yet the Downloads node stays and stays current.
  Trigger("DeleteAll2");
  EXPECT_FALSE(Lists("FILES.ZIP"));
  EXPECT_FALSE(Lists("NEWS.TXT"));
  EXPECT_TRUE(Lists("REPORT.TXT"));
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(Tree()->currentItem(), Node({"Downloads"}));
}

// The packet is rewritten beside itself and renamed over: a rewrite that
// cannot be finished (here: the file size limit) leaves it as it was, is
// reported, and the row stays.
TEST_F(ExplorerActionsTest, FailedDeleteLeavesThePacketAndTheRow) {
  // A linear congruential sequence fills 200000 bytes that zip cannot shrink, so rewriting the
  // packet needs more than the 100000-byte limit set below.
  std::string incompressible(200000, '\0');
  uint32_t seed = 12345;
  for (char& c : incompressible) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  WritePacket({{"BIG.ZIP", incompressible}, {"NEWS.TXT", "news"}});
  Create();
  library().AFExplorerAddDownload("NEWS.TXT");
  library().AFExplorerSelect("Downloads");
  const std::string before = readFileBytes(packetPath());
  SelectRows({"NEWS.TXT"});

  // SIGXFSZ is ignored so that a write past the limit fails with an error instead of killing the
  // test process. The old limit and the old handler are restored right after the action.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  messages().expect(MsgResult::Ok, "Could not delete NEWS.TXT from the mail packet");
  Trigger("Delete1");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  // The packet is byte-for-byte unchanged, the row is still listed, and no partly written file is
  // left beside the packet.
  EXPECT_EQ(readFileBytes(packetPath()), before);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"NEWS.TXT"}));
  std::vector<std::string> leftovers;
  for (const auto& entry : fs::directory_iterator(tempDir()))
    if (entry.path() != packetPath()) leftovers.push_back(entry.path().filename().string());
  EXPECT_TRUE(leftovers.empty()) << leftovers.front();
}

TEST_F(ExplorerActionsTest, NamesThatWouldLeaveTheFolderAreRefusedByName) {
  // Entries a hostile packet may hold, and names a host may pass on.
  const std::vector<builder::PacketFile> hostileEntries = {
      {"../EVIL.TXT", "evil"}, {"SUB/EVIL.TXT", "evil"}, {"EVIL.TXT", "plain"}};
  builder::Packet packet;
  packet.conferences = {{3, "General"}};
  packet.attachments = hostileEntries;
  builder::writeQwk(packet, packetPath(), {.names = builder::NameCase::AsGiven});
  // Besides paths, a wildcard, a pattern, ".." and an empty name are passed as download names.
  const std::vector<std::string> hostileNames = {"../EVIL.TXT", "SUB/EVIL.TXT", "/tmp/EVIL.TXT",
                                                 "*", "EVIL.?XT", "..", ""};
  Create();
  for (const std::string& name : hostileNames) library().AFExplorerAddDownload(name);
  library().AFExplorerSelect("Downloads");
  const fs::path out = tempDir() / "box" / "out";
  fs::create_directories(out);
  SetDestination(out);
  const auto entriesBefore = Entries();

  // Each action runs on every row at once and must show a single box that names each refused file
  // with the same sentence.
  auto expectRefusal = [&](const char* action) {
    messages().clear();
    messages().expect(MsgResult::Ok);
    Part<QAction>("SelectAll1")->trigger();
    Trigger(action);
    ASSERT_EQ(messages().shown().size(), 1u) << action;
    const std::string& text = messages().shown()[0].text;
    for (const std::string& name : hostileNames)
      EXPECT_NE(text.find("The file name \"" + name + "\" is not a plain file name and was refused."),
                std::string::npos)
          << action << ": " << name;
  };
  expectRefusal("Extract1");
  // Nothing is written in out or beside it: "box" holds only "out", so "../EVIL.TXT" did not land
  // one level up.
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_EQ(std::distance(fs::directory_iterator(tempDir() / "box"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists("/tmp/EVIL.TXT"));
  expectRefusal("Open1");
  EXPECT_TRUE(opener.opened.empty());
  expectRefusal("Delete1");
  expectRefusal("DeleteAll1");
  // Delete and Delete All refuse the same names, so the packet keeps its entries and every row
  // stays listed.
  EXPECT_EQ(Entries(), entriesBefore);
  EXPECT_EQ(Captions().size(), hostileNames.size());
}

}  // namespace
}  // namespace ov::test
