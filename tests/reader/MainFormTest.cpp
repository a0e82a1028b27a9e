// The main window: commands refused while an operation runs, navigation
// through its child windows, packets arriving by drop, by the program's
// arguments and by hand-over, and the start over a work folder left behind.
#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "packet/MessageBase.h"
#include "platform/Registry.h"
#include "reader/ExplorerLibrary.h"
#include "components/SingleLineEdit.h"
#include "reader/OptionsDialog.h"
#include "tests/reader/ReaderFixture.h"
#include "tools/PacketBuilder.h"

namespace ov::test {
namespace {

// Runs a shell command through popen and collects its standard output in 4096-byte chunks until
// fread returns 0. If popen fails the result is empty; the exit status is not checked.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

namespace fs = std::filesystem;
using enum MenuItem;

// A viewer that counts what the main window asks of it; the display and search overrides do
// nothing.
class FakeViewer : public QPlainTextEdit, public ViewerWindow {
 public:
  // Both kinds of load bump the same counter, so `reads` counts reads of either kind.
  void ReadNextMsg() override { ++reads; }
  void SetCurrentMsg() override { ++reads; }
  void MarkMessageRead(int blockIndex) override { marked.push_back(blockIndex); }
  // Always reports block 7, so marking "the shown block minus one" records 6.
  int ShownBlock() const override { return 7; }
  void CaretToStart() override { ++caretMoves; }
  // Line count comes from the text's block count: "one\ntwo\nthree" gives 3, shown as "3 Lines".
  int LineCount() const override { return blockCount(); }
  bool WordWrap() const override { return true; }
  QString FontName() const override { return "DejaVu Sans Mono"; }
  void ApplySettings() override {}
  void ViewerFind() override {}
  void ViewerFindNext() override {}
  void ViewerGotoLine() override {}
  void PrintMsg() override {}
  void SaveMsg() override {}
  void CloseViewerFind() override {}

  int reads = 0;
  int caretMoves = 0;
  std::vector<int> marked;
};

class MainFormTest : public ReaderTest {
 protected:
  // Writes records*5 zero bytes, five per record. For example, 3 records give 15 bytes; the
  // navigation test reads message counts 2 and 3 back from these files.
  static void WriteIndex(const std::string& name, int records) {
    writeFileBytes(workDir() / name, std::string(static_cast<std::size_t>(records) * 5, '\0'));
  }

  // A drag entering the window and dropped there, as the window system
  // delivers it.
  void DropFiles(const std::vector<fs::path>& files) {
    // Both events share one mime data object holding file URLs, and both are sent synchronously,
    // enter first and then drop.
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& file : files) urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
  }

  // Queued events run before returning, so the main window has reacted to the activation, for
  // example by setting ViewerOpen.
  FakeViewer* AddActiveViewer() {
    auto* viewer = new FakeViewer;
    QMdiSubWindow* sub = form->AddChildWindow(viewer, ChildKind::Viewer);
    form->MdiArea()->setActiveSubWindow(sub);
    runQueuedEvents();
    return viewer;
  }
};

// A close inside an open is one operation: the inner scope's end leaves
// the operation running, and only the outer one ends it.
TEST(OperationGuardTest, ScopesNestAndTheLastOneEndsTheOperation) {
  // The global packet state is reset so the busy flag starts false.
  packetState() = PacketState{};
  OperationGuard guard;
  int ends = 0;
  guard.onEnd = [&ends] { ++ends; };
  {
    // The inner scope ends inside the outer one; busy stays set and onEnd is not called until the
    // outer scope ends, once.
    OperationScope open(guard);
    { OperationScope close(guard); }
    EXPECT_TRUE(packetState().Operation.OperationBusy);
    EXPECT_EQ(ends, 0);
  }
  EXPECT_FALSE(packetState().Operation.OperationBusy);
  EXPECT_EQ(ends, 1);
}

TEST_F(MainFormTest, WhileBusyShortcutsAndCommandsStartNothing) {
  ComposeDialogWatch composes;
  MakeForm();
  ShowActive();
  PretendOpen((tempDir() / "LPOINT.QWK").string());
  AddActiveViewer();
  // F4, Ctrl+N and F5 are tried while busy and again after the operation ends.
  const QKeySequence keys[] = {QKeySequence(Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_N),
                               QKeySequence(Qt::Key_F5)};

  // Setting busy and refreshing the menus is what a running operation looks like to the window.
  packetState().Operation.OperationBusy = true;
  form->UpdateMenuItems();
  runQueuedEvents();
  for (const QKeySequence& key : keys) PressKey(key);
  // The menu items themselves stay enabled: triggered by a shortcut while
  // their menu is off, they must refuse at their own entry.
  for (MenuItem item : {FileOpenItem, New1, CloseMailPacket1, OpenPacket1, ClosePacket1})
    qobject_cast<QAction*>(form->Control(item))->trigger();
  // Neither keys nor triggered actions raised a compose dialog, a message box or a file dialog.
  EXPECT_TRUE(composes.captions.empty());
  EXPECT_TRUE(messages().shown().empty());
  EXPECT_TRUE(dialogs().requests().empty());

  // The same keys reach their commands once the operation has ended.
  packetState().Operation.OperationBusy = false;
  // The menus are refreshed again, so the keys reach their commands.
  form->UpdateMenuItems();
  runQueuedEvents();
  // Two of the keys ask about closing the open packet; answered No, nothing is closed. The third
  // opens one "New Message" dialog.
  messages().expect(MsgResult::No, kCloseAndOpenText);
  messages().expect(MsgResult::No, kClosePacketText);
  for (const QKeySequence& key : keys) PressKey(key);
  EXPECT_EQ(composes.captions, std::vector<std::string>{"New Message"});
  EXPECT_EQ(messages().shown().size(), 2u);
  EXPECT_EQ(closes, 0);
}

// How much a button's picture stands out from the button: the summed
// difference of its pixels from the corner pixel.
double Ink(QWidget* button) {
  // The corner pixel (0,0) is taken as the background.
  const QImage image = button->grab().toImage();
  const QColor ground = image.pixelColor(0, 0);
  double ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Channels run 0 to 1, so a pixel differing only by full red adds 1.0.
      ink += std::abs(c.redF() - ground.redF()) + std::abs(c.greenF() - ground.greenF()) +
             std::abs(c.blueF() - ground.blueF());
    }
  return ink;
}

// A tool button of a command that cannot act looks it: its picture is
// faded, whatever its colours.
TEST_F(MainFormTest, DisabledToolButtonsLookDisabled) {
  MakeForm();
  ShowActive();
  // All four buttons must be disabled with no packet; their ink is measured then.
  const MenuItem buttons[] = {ClosePacketButton, ConfButton, PrevConfButton, NextMsgButton};
  std::vector<double> off;
  for (MenuItem item : buttons) {
    ASSERT_FALSE(ShownEnabled(item)) << MenuItemName(item);
    off.push_back(Ink(qobject_cast<QWidget*>(form->Control(item))));
  }
  // With a packet open and a viewer active the buttons enable. Each disabled picture must have
  // under half the ink of its enabled one.
  PretendOpen("LPOINT.QWK");
  AddActiveViewer();
  runQueuedEvents();
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    ASSERT_TRUE(ShownEnabled(buttons[i])) << MenuItemName(buttons[i]);
    const double on = Ink(qobject_cast<QWidget*>(form->Control(buttons[i])));
    EXPECT_LT(off[i], on / 2) << MenuItemName(buttons[i]);
  }
}

TEST_F(MainFormTest, NavigationMovesThroughTheViewerAndWrapsAround) {
  MakeForm();
  ShowActive();
  PretendOpen("LPOINT.QWK");
  // Conference 1 gets 2 messages and conference 2 gets 3, taken from the index file sizes.
  WriteIndex("001.ndx", 2);
  WriteIndex("002.ndx", 3);
  FakeViewer* viewer = AddActiveViewer();
  PacketState& s = packetState();
  EXPECT_TRUE(s.Windows.ViewerOpen);

  // At the last message of the last conference, Next wraps to conference 1, message 1. The viewer
  // loads once and block 6 is marked read.
  s.Position.CurrentConference = 2;
  s.Position.CurrentMessage = 3;
  form->NextMsgButtonClick();
  EXPECT_EQ(s.Position.CurrentConference, 1);
  EXPECT_EQ(s.Position.CurrentMessage, 1);
  EXPECT_EQ(s.Position.ConferenceMessageCount, 2);
  EXPECT_EQ(viewer->reads, 1);
  EXPECT_EQ(viewer->marked, std::vector<int>{6}) << "the shown block minus one";

  // Prev from the first message wraps back to conference 2, message 3, and moves the viewer's
  // caret to the start.
  form->PrevMsgButtonClick();
  EXPECT_EQ(s.Position.CurrentConference, 2);
  EXPECT_EQ(s.Position.CurrentMessage, 3);
  EXPECT_EQ(viewer->caretMoves, 1);

  // Previous conference lands on that conference's last message, 2, not its first.
  form->PrevConfButtonClick();
  EXPECT_EQ(s.Position.CurrentConference, 1);
  EXPECT_EQ(s.Position.CurrentMessage, 2) << "the last message of the previous conference";

  // While the viewer is loading, conference steps are ignored.
  s.Operation.ViewerLoading = true;
  form->NextConfButtonClick();
  EXPECT_EQ(s.Position.CurrentConference, 1) << "nothing moves while the viewer loads";
  s.Operation.ViewerLoading = false;

  // With no conference holding mail, all four steps leave the viewer and the position unchanged.
  s.Packet.MailConferences.clear();
  const int readsBefore = viewer->reads;
  for (auto step : {&TMainForm::NextMsgButtonClick, &TMainForm::PrevMsgButtonClick,
                    &TMainForm::NextConfButtonClick, &TMainForm::PrevConfButtonClick})
    (form.get()->*step)();
  EXPECT_EQ(viewer->reads, readsBefore) << "no conference with mail: nothing happens";
  EXPECT_EQ(s.Position.CurrentConference, 1);
}

TEST_F(MainFormTest, ChildWindowsKeepTheirOpenFlagsAndTheStatusLine) {
  MakeForm();
  ShowActive();
  PretendOpen("LPOINT.QWK");
  FakeViewer* viewer = AddActiveViewer();
  viewer->setPlainText("one\ntwo\nthree");
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::Viewer);
  // An active viewer shows the View button as checked.
  EXPECT_TRUE(form->CurrentMenuState()[ViewButton].checked);
  form->UpdateStatusLine();
  // Panel 1 shows the viewer's line count and panel 3 its wrap state.
  EXPECT_EQ(form->InfoPanel(1)->text(), "3 Lines");
  EXPECT_EQ(form->InfoPanel(3)->text(), "Wrap On");

  // A hint takes the whole bar; the boxes come back at the next idle moment
  // after it is gone.
  QWidget* boxes = form->InfoPanel(1)->parentWidget();
  // A hint hides both the boxes and the status line.
  form->ShowAppHint("Extract Attached File");
  EXPECT_TRUE(boxes->isHidden());
  EXPECT_TRUE(form->StatusLine()->isHidden());
  // Clearing the hint alone restores nothing; the boxes return at AppIdle.
  form->ShowAppHint("");
  form->AppIdle();
  EXPECT_FALSE(boxes->isHidden());
  EXPECT_FALSE(form->StatusLine()->isHidden());

  // ViewerOpen is cleared at once by CloseAll, while the windows are deleted later. With none
  // left, Cascade disables.
  form->CloseAll1Click();
  EXPECT_FALSE(packetState().Windows.ViewerOpen) << "known closed before the window is deleted";
  EXPECT_TRUE(eventually([this] { return NoChildWindows(); }));
  EXPECT_EQ(form->ChildCount(), 0);
  EXPECT_FALSE(form->CurrentMenuState()[WindowCascadeItem].enabled);
}

TEST_F(MainFormTest, ADroppedPacketOpens) {
  const fs::path packet = MakeFile("LPOINT.QWK");
  MakeForm();
  ShowActive();

  DropFiles({packet});
  // The drop opens asynchronously, so the test waits up to two seconds for the open hook.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 2000));
  EXPECT_EQ(opened[0], packet.string());
  EXPECT_FALSE(packetState().Operation.OperationBusy);

  // A second drop asks before the open packet is closed.
  messages().expect(MsgResult::Yes, kCloseAndOpenDroppedText);
  DropFiles({packet});
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 2000));
  EXPECT_EQ(closes, 1);

  // A file that does not exist is named in a message; nothing is opened.
  const std::string missing = (tempDir() / "NONE.QWK").string();
  // The text has two spaces after "File". The box is informational, and the open hook is not
  // called again.
  messages().expect(MsgResult::Ok, "File  " + missing + " does not exist.");
  DropFiles({missing});
  ASSERT_TRUE(eventually([this] { return !form->OpenPending(); }));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(messages().shown().back().kind, MsgKind::Information);
}

TEST_F(MainFormTest, ProgramArgumentsWithANameSplitInTwoOpenTheWholeName) {
  const fs::path packet = MakeFile("My Packet.QWK");
  // The name arrives split into two arguments and is joined with a space into "My Packet.QWK";
  // nothing opens before the window shows.
  MakeForm({QString::fromStdString((tempDir() / "My").string()), "Packet.QWK"});
  EXPECT_TRUE(opened.empty()) << "the arguments wait for the window to show";
  ShowActive();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 2000));
  EXPECT_EQ(opened, std::vector<std::string>{packet.string()});
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit - My Packet.QWK");
}

TEST_F(MainFormTest, HandOverWaitsForTheOperationAndForAModalDialog) {
  const fs::path packet = MakeFile("LPOINT.QWK");
  // A hand-over carries its packet name in the registry's Current value under the packet key.
  WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, packet.string());
  MakeForm();
  ShowActive();

  // While busy the hand-over only becomes pending. Once busy clears, the open runs with no further
  // call.
  packetState().Operation.OperationBusy = true;
  form->HandOverArrived();
  runQueuedEvents();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(form->OpenPending());
  packetState().Operation.OperationBusy = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 2000));

  // Arriving while a modal dialog is up, it runs when the dialog closes; the
  // open packet is closed first on Yes.
  messages().expect(MsgResult::Yes, kCloseAndOpenText);
  // Both timers are parented to the dialog. The hand-over arrives inside the modal loop, and 300
  // ms later the test checks that still only one open happened.
  QDialog dialog(form.get());
  bool waitedForDialog = false;
  QTimer::singleShot(0, &dialog, [&] {
    WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, packet.string());
    form->HandOverArrived();
    QTimer::singleShot(300, &dialog, [&] {
      waitedForDialog = opened.size() == 1;
      dialog.accept();
    });
  });
  dialog.exec();
  EXPECT_TRUE(waitedForDialog);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 2000));
  EXPECT_EQ(closes, 1);
  // After the Yes, the first packet is closed once and the handed-over one opens.
  EXPECT_TRUE(packetState().Packet.MailConferences.size() == 2) << "the new packet's lists";
}

// Opening another packet closes the open one and then opens, one step after
// the other: a hand-over that arrives during the close waits until the open
// has ended, and then closes that packet in its turn.
TEST_F(MainFormTest, AHandOverDuringTheCloseForAnotherOpenWaitsForThatOpen) {
  const fs::path first = MakeFile("FIRST.QWK"), chosen = MakeFile("CHOSEN.QWK");
  const fs::path handedOver = MakeFile("HANDED.QWK");
  // The wrapped hook raises a hand-over during the first close only, then runs the original close.
  const auto close = hooks.ClosePacket;
  hooks.ClosePacket = [this, close, handedOver] {
    if (closes == 0) {
      WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, handedOver.string());
      form->HandOverArrived();
    }
    return close();
  };
  MakeForm();
  ShowActive();
  dialogs().expect(ScriptedDialogService::Kind::OpenFile, first.string());
  // No packet is open yet, so the first open asks nothing.
  form->FileOpenItemClick();

  messages().expect(MsgResult::Yes, kCloseAndOpenText);
  dialogs().expect(ScriptedDialogService::Kind::OpenFile, chosen.string());
  // This open closes FIRST, which raises the hand-over, and then opens CHOSEN. The hand-over stays
  // pending behind it.
  form->FileOpenItemClick();
  EXPECT_EQ(opened, (std::vector<std::string>{first.string(), chosen.string()}));
  EXPECT_TRUE(form->OpenPending());

  // The pending hand-over then asks again; Yes closes CHOSEN (the second close) and opens HANDED.
  messages().expect(MsgResult::Yes, kCloseAndOpenText);
  ASSERT_TRUE(eventually([this] { return !form->OpenPending(); }));
  EXPECT_EQ(opened, (std::vector<std::string>{first.string(), chosen.string(),
                                              handedOver.string()}));
  EXPECT_EQ(closes, 2);
}

// A hand-over takes the name it brings out of "Current": a later start
// without a name (the desktop's launcher) finds none and only brings the
// reader to the front.
TEST_F(MainFormTest, AHandOverTakesItsNameAndOneWithoutANameOnlyRaisesTheReader) {
  const fs::path packet = MakeFile("LPOINT.QWK");
  MakeForm();
  ShowActive();
  // True while the Current value still exists under the packet key.
  const auto current = [] {
    Registry registry;
    return registry.openKey(kPacketKey, false) && registry.valueExists(kCurrentValue);
  };

  WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, packet.string());
  form->HandOverArrived();
  ASSERT_TRUE(eventually([&] { return opened.size() == 1 && !form->OpenPending(); }));
  EXPECT_EQ(opened[0], packet.string());
  // The first hand-over removes Current as it takes the name.
  EXPECT_FALSE(current()) << "taken once";

  // With no name left, a hand-over only restores the minimized window; nothing is asked or opened.
  form->showMinimized();
  form->HandOverArrived();
  runQueuedEvents();
  EXPECT_FALSE(form->isMinimized());
  EXPECT_FALSE(form->OpenPending());
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(messages().shown().empty()) << "nothing asked";
  EXPECT_TRUE(dialogs().requests().empty());

  // A name that does not exist gives the long informational box with the command-line help, and
  // the busy flag is cleared afterwards.
  const std::string missing = (tempDir() / "GONE.QWK").string();
  WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, missing);
  messages().expect(MsgResult::Ok);
  form->HandOverArrived();
  ASSERT_TRUE(eventually([&] { return messages().shown().size() == 1; }));
  EXPECT_EQ(messages().shown()[0].text,
            "File  " + missing +
                " does not exist.\r\n\r\nCommandline -\r\n        ovqwkXX.exe filename\r\n\r\n"
                "The 16bit version does not support the use\r\nof long filenames under Win 95/NT\r\n");
  EXPECT_EQ(messages().shown()[0].kind, MsgKind::Information);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(packetState().Operation.OperationBusy);
}

TEST_F(MainFormTest, StartOverALeftWorkFolderPacksItsRepliesBeforeEmptyingIt) {
  builder::ReplyPacket left;
  left.bbsId = "LPOINT";
  left.replies = {{.conference = 1, .number = 1, .to = "SAM", .from = "ALEX MORGAN",
                   .subject = "Before the crash", .lines = {"Written, never packed"}}};
  // The built reply packet's first file holds the replies bytes placed in the left work folder.
  const std::string replies = builder::replyPacketFiles(left).front().bytes;
  writeFileBytes(workDir() / "LPOINT.msg", replies);
  writeFileBytes(workDir() / "messages.dat", std::string(kBlockSize, ' '));
  // The real packing hook is used, so a .rep archive is written to the replies folder.
  hooks.PackLeftoverReplies = DefaultReaderHooks().PackLeftoverReplies;
  const std::string rep = (repliesDir() / "LPOINT.rep").string();
  messages().expect(MsgResult::Ok);
  MakeForm();

  ASSERT_EQ(messages().shown().size(), 1u);
  // The box uses "\r" line breaks and names the archive written.
  EXPECT_EQ(messages().shown()[0].text,
            "Temp mail work directory already exists\rAttempting to recover from abnormal program"
            "\rerror.\r\rThe replies found there were saved in " + rep);
  EXPECT_EQ(messages().shown()[0].kind, MsgKind::Error);
  EXPECT_TRUE(fs::is_empty(workDir()));
  // `unzip -p` prints the member's bytes to standard output, so the archive can be compared byte
  // for byte.
  const std::string listing = RunCommand("unzip -p '" + rep + "' LPOINT.msg");
  EXPECT_EQ(listing, replies) << "the reply packet holds the replies byte for byte";
}

TEST_F(MainFormTest, RepliesThatCannotBePackedAreSetAside) {
  const std::string replies(2 * kBlockSize, 'R');
  writeFileBytes(workDir() / "LPOINT.MSG", replies);
  writeFileBytes(workDir() / "EMPTY.msg", std::string(kBlockSize, ' '));  // no reply in it
  writeFileBytes(workDir() / "messages.dat", std::string(kBlockSize, ' '));
  // The packing hook returns an empty name, the failure path: the replies are set aside under the
  // data folder instead.
  hooks.PackLeftoverReplies = [](const std::string&, const std::string&) { return std::string(); };
  messages().expect(MsgResult::Ok, "The replies found there were saved in " + dataDir().string());
  MakeForm();

  EXPECT_TRUE(fs::is_empty(workDir()));
  int setAside = 0;
  for (const auto& entry : fs::directory_iterator(dataDir())) {
    // rfind with position 0 is a prefix test, so only folders whose name begins "ovmail-saved-"
    // are counted.
    if (entry.path().filename().string().rfind("ovmail-saved-", 0) != 0) continue;
    ++setAside;
    EXPECT_EQ(readFileBytes(entry.path() / "LPOINT.MSG"), replies);
    // The block of spaces counts as holding no reply and is not copied.
    EXPECT_FALSE(fs::exists(entry.path() / "EMPTY.msg"));
  }
  EXPECT_EQ(setAside, 1);
}

TEST_F(MainFormTest, MissingExplorerLibraryIsReportedAndStartUpGoesOn) {
  ExplorerLibrary library;
  // The library is loaded from the temporary folder, where no such file exists.
  hooks.LoadExplorerLibrary = [&] {
    return library.load((tempDir() / kExplorerLibraryFile).string());
  };
  messages().expect(MsgResult::Ok);
  MakeForm();
  ASSERT_EQ(messages().shown().size(), 1u);
  EXPECT_EQ(messages().shown()[0].text, "Could not find libOvExplr.so")
      << "the library file this system loads";
  EXPECT_EQ(messages().shown()[0].kind, MsgKind::Error);
  // Start-up continues: the title carries no packet name, the work folder exists and Open stays
  // enabled.
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit");
  EXPECT_TRUE(fs::is_directory(workDir()));
  EXPECT_TRUE(form->CurrentMenuState()[FileOpenItem].enabled);
}

// The first start: the first-run box, then the options dialog offering
// packets, replies and attached-files folders that exist. Cancelled with the
// name still empty, it is not opened again at the next activations: the
// reader stays usable, and the user opens the options from the menu.
TEST_F(MainFormTest, TheFirstStartOffersFoldersThatExistAndRespectsACancel) {
  // Removing the registry file makes this start a first run.
  fs::remove(registryFile());
  messages().expect(MsgResult::Ok, "prepare your system for first time run");
  int shown = 0;
  QStringList offered;
  answerModal<TOptionsForm>([&](TOptionsForm* options) {
    ++shown;
    offered = {options->MailEdit->text(), options->RepEdit->text(), options->AttachDirEdit->text()};
    // Button2 closes the options without saving, so the user name stays empty.
    options->Button2->click();
  });
  MakeForm();
  ASSERT_EQ(shown, 1);
  for (const QString& folder : offered)
    EXPECT_TRUE(fs::is_directory(folder.toStdString())) << "offered: " << folder.toStdString();
  EXPECT_TRUE(packetState().Settings.UserName.empty());

  ShowActive();
  // A later activation does not reopen the cancelled options dialog.
  form->FormActivate();
  runQueuedEvents();
  EXPECT_EQ(shown, 1) << "cancelled: not opened at each activation";
  EXPECT_TRUE(form->CurrentMenuState()[FileOpenItem].enabled) << "usable for reading";

  answerModal<TOptionsForm>([&](TOptionsForm* options) {
    ++shown;
    options->UserNameEdit->setText("ALEX MORGAN");
    // Button1 saves the options, so the typed user name reaches the settings.
    options->Button1->click();
  });
  PressKey(QKeySequence(Qt::CTRL | Qt::Key_O));  // the user asks for the options
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(packetState().Settings.UserName, "ALEX MORGAN");
}

// The first start's frame holds the widest child within the screen; a place
// stored off the screen comes back onto it.
TEST_F(MainFormTest, TheFrameFitsTheScreenAndHoldsTheWidestChild) {
  fs::remove(registryFile());
  messages().expect(MsgResult::Ok, "prepare your system");
  answerModal<TOptionsForm>([](TOptionsForm* options) {
    options->UserNameEdit->setText("ALEX MORGAN");
    options->Button1->click();
  });
  MakeForm();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(form->geometry()));
  // The first-run frame is at least 638 pixels wide, or the whole screen width when the screen is
  // narrower.
  EXPECT_GE(form->width(), std::min(screen.width(), 638));
  form.reset();
  // Removing the work folder keeps the next start from taking the leftover-recovery path.
  fs::remove_all(workDir());  // as a reader that ended normally leaves it

  // The stored place and width lie far off the screen, and the new window must still fit inside
  // it.
  WriteRegInteger(RegRoot::LocalMachine, kLocationKey, "Left", 5000);
  WriteRegInteger(RegRoot::LocalMachine, kLocationKey, "Top", -3000);
  WriteRegInteger(RegRoot::LocalMachine, kLocationKey, "Width", 9000);
  MakeForm();
  EXPECT_TRUE(screen.contains(form->geometry()))
      << form->geometry().x() << "," << form->geometry().y() << " " << form->width() << "x"
      << form->height();
}

// A packet named on the command line that is not there is named in a box.
TEST_F(MainFormTest, AMissingPacketOnTheCommandLineIsNamed) {
  const std::string missing = (tempDir() / "GONE.QWK").string();
  MakeForm({QString::fromStdString(missing)});
  // The box is queued before showing, since the name is only tried once the window shows.
  messages().expect(MsgResult::Ok, "File  " + missing + " does not exist.");
  ShowActive();
  ASSERT_TRUE(eventually([this] { return !form->OpenPending(); }));
  EXPECT_TRUE(opened.empty());
}

// Opens the demonstration packet through the engine; with
// OVQWK_SCREENSHOT_DIR set, the window is saved there as main-window.png.
TEST_F(MainFormTest, DemonstrationPacketOpensThroughTheEngine) {
  const fs::path packet = tempDir() / "LPOINT.QWK";
  builder::writeQwk(builder::demoPacket(), packet);
  // The engine's real open is used, so waits allow up to ten seconds.
  hooks.OpenPacket = DefaultReaderHooks().OpenPacket;
  MakeForm();
  form->resize(900, 600);
  ShowActive();
  WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, packet.string());
  form->HandOverArrived();
  ASSERT_TRUE(QTest::qWaitFor([] { return packetState().Packet.PacketOpen; }, 10000));
  ASSERT_TRUE(eventually([this] { return !form->OpenPending(); }));
  runQueuedEvents();
  EXPECT_EQ(form->windowTitle().toStdString(), "OvrikQWK v1.0 32bit - LPOINT.QWK");
  EXPECT_FALSE(packetState().Packet.MailConferences.empty());
  EXPECT_TRUE(form->CurrentMenuState()[ViewButton].enabled);

  // Only with a non-empty OVQWK_SCREENSHOT_DIR does the test add a child listing the conferences
  // and save the window's picture there.
  if (const char* dir = std::getenv("OVQWK_SCREENSHOT_DIR"); dir && *dir) {
    auto* list = new QPlainTextEdit;
    list->setWindowTitle(QString::fromStdString(packetState().Packet.BbsName));
    for (const std::string& line : packetState().Packet.MailConferences)
      list->appendPlainText(QString::fromStdString(line));
    QMdiSubWindow* sub = form->AddChildWindow(list, ChildKind::Other);
    sub->resize(420, 260);
    runQueuedEvents();
    form->UpdateStatusLine();
    form->grab().save(QString::fromLocal8Bit(dir) + "/main-window.png");
  }
}

}  // namespace
}  // namespace ov::test
