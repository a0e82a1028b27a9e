// The conference list and message list windows inside the main window:
// their rows, selection rules, keys, popups and reloads, and the viewer as
// the main window drives it.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <cstdlib>
#include <map>

#include "packet/ConferenceIndexStore.h"
#include "packet/EngineHooks.h"
#include "packet/ListCaches.h"
#include "packet/TextLines.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

class ListWindowsTest : public PacketWindowsTest {
 protected:
  // The sample packet open, without windows of its own.
  void OpenSample() {
    MakeForm();
    form->resize(900, 600);
    ShowActive();
    OpenFromMenu(WriteQwk(SamplePacket()));
    ASSERT_TRUE(packetState().Packet.PacketOpen);
    form->CloseAll1Click();
    ASSERT_TRUE(eventually([this] { return NoChildWindows(); }));
  }

  // Conference list and message list open on the with-mail line at index.
  void OpenListsAt(int conferenceIndex) {
    form->OpenConfList1Click();
    ConfBox()->SelectConference(conferenceIndex);
    PressIn(ConfBox()->ListBox1, Qt::Key_Return);
    ASSERT_NE(MsgForm(), nullptr);
  }

  void DoubleClickRow(TabListView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    // A double click follows a first click on the same place.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    runQueuedEvents();
  }

  static const PacketState& s() { return packetState(); }
};

TEST_F(ListWindowsTest, ConferenceListSelectionFollowsTheCurrentConference) {
  OpenSample();
  packetState().Position.CurrentConference = 9;
  form->OpenConfList1Click();
  TConfBox* box = ConfBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->ListBox1->SelectedRow(), 3) << "past the end: the last row";
  EXPECT_EQ(s().Position.CurrentConference, 9) << "selecting from the program changes nothing";

  box->UpdateVeiw();
  EXPECT_EQ(box->ListBox1->SelectedRow(), -1) << "a refill selects current - 1, here none";

  packetState().Position.CurrentConference = 2;
  box->UpdateVeiw();
  EXPECT_EQ(box->ListBox1->SelectedRow(), 1);
  PressIn(box->ListBox1, Qt::Key_Down);
  EXPECT_EQ(s().Position.CurrentConference, 3);
  EXPECT_EQ(form->InfoPanel(3)->text(), "#3");

  // The engine refills the list when an index changes (a reply, a search).
  conferenceIndexes().take("002.ndx", std::string(3 * 5, '\0'));
  engineHooks().refreshConferenceList();
  EXPECT_EQ(box->Model()->RowText(2), "002\tChat\t3");
  EXPECT_EQ(box->ListBox1->SelectedRow(), 2);
}

TEST_F(ListWindowsTest, ConferenceListKeysOpenTheMessageListAndEscapeClosesFromTheListOnly) {
  OpenSample();
  OpenListsAt(1);
  EXPECT_EQ(s().Position.CurrentConference, 2);
  EXPECT_EQ(MsgForm()->windowTitle(), "Conf 001       General")
      << "the whole with-mail line without its trailing blanks";
  EXPECT_EQ(MsgForm()->Model()->rowCount(), 3);
  EXPECT_EQ(s().Position.ConferenceMessageCount, 3);

  // Double-clicking another conference switches the open list; no second one.
  Activate(ConfBox());
  DoubleClickRow(ConfBox()->ListBox1, 3);
  EXPECT_EQ(SubWindowsOf(ChildKind::MsgList), 1);
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::MsgList);
  EXPECT_EQ(MsgForm()->windowTitle(), "Conf 007       Tech Talk");
  EXPECT_EQ(MessageRow(*MsgForm(), 0), QStringList({"71", "TED TECH", "ALL", "Soldering tips"}));

  Activate(ConfBox());
  const int conferences = ConfBox()->Model()->rowCount();
  PressIn(ConfBox()->ListBox1, Qt::Key_End);
  EXPECT_EQ(s().Position.CurrentConference, conferences) << "End: the last row";
  PressIn(ConfBox()->ListBox1, Qt::Key_Home);
  EXPECT_EQ(s().Position.CurrentConference, 1) << "Home: the first row";

  QTest::keyClick(ConfBox(), Qt::Key_Escape);
  runQueuedEvents();
  EXPECT_NE(ConfBox(), nullptr) << "Escape outside the list does nothing";
  PressIn(ConfBox()->ListBox1, Qt::Key_Escape);
  EXPECT_TRUE(eventually([this] { return ConfBox() == nullptr; }));
  EXPECT_FALSE(s().Windows.ConfListOpen);
  EXPECT_NE(MsgForm(), nullptr);
}

TEST_F(ListWindowsTest, MessageListKeysMoveThroughMessagesAndConferences) {
  OpenSample();
  OpenListsAt(1);
  TabListView* list = MsgForm()->MsgListBox1;
  list->setFocus();

  PressIn(list, Qt::Key_Down);
  EXPECT_EQ(s().Position.CurrentMessage, 2) << "after a key: the selected row + 1";
  PressIn(list, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(ViewerForm(), nullptr) << "Alt+Enter does nothing";

  PressIn(list, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(s().Position.CurrentConference, 1) << "Personal";
  EXPECT_EQ(s().Position.CurrentMessage, 1) << "its last message";
  EXPECT_EQ(MsgForm()->windowTitle(), "Conf Personal");
  PressIn(list, Qt::Key_Left);
  EXPECT_EQ(s().Position.CurrentConference, 4) << "wraps to the last conference";
  PressIn(list, Qt::Key_Right);
  PressIn(list, Qt::Key_Right);
  EXPECT_EQ(s().Position.CurrentConference, 2);
  EXPECT_EQ(list->SelectedRow(), 0);

  // Home and End go to the first and last row, as in a list box.
  const int rows = list->model()->rowCount();
  ASSERT_GT(rows, 2);
  PressIn(list, Qt::Key_End);
  EXPECT_EQ(list->SelectedRow(), rows - 1);
  EXPECT_EQ(s().Position.CurrentMessage, rows);
  PressIn(list, Qt::Key_Home);
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(s().Position.CurrentMessage, 1);

  PressIn(list, Qt::Key_Down);
  PressIn(list, Qt::Key_Down);
  PressIn(list, Qt::Key_Space);
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(s().Position.CurrentMessage, 3);
  EXPECT_EQ(ViewerForm()->Subject->text(), "Answer to Ann");

  Activate(MsgForm());
  PressIn(MsgForm()->MsgListBox1, Qt::Key_Escape);
  EXPECT_TRUE(eventually([this] { return MsgForm() == nullptr; }));
  EXPECT_FALSE(s().Windows.MsgListOpen);
}

TEST_F(ListWindowsTest, ReactivatedMessageListFollowsTheConferenceWithoutReadingAgain) {
  OpenSample();
  OpenListsAt(1);
  TMsgForm* list = MsgForm();
  const int loads = list->Model()->LoadCount();

  // Moved past the end of the list elsewhere: the first row is selected,
  // the number is kept.
  packetState().Position.CurrentMessage = 50;
  Activate(ConfBox());
  Activate(list);
  EXPECT_EQ(list->MsgListBox1->SelectedRow(), 0);
  EXPECT_EQ(s().Position.CurrentMessage, 50);
  EXPECT_EQ(list->Model()->LoadCount(), loads) << "the cache did not change";

  // Another conference chosen in the conference list is shown on activation.
  Activate(ConfBox());
  ConfBox()->ListBox1->SelectRow(2);
  ConfBox()->ListBox1Click();
  Activate(list);
  EXPECT_EQ(list->windowTitle(), "Conf 002       Chat");
  EXPECT_EQ(list->Model()->LoadCount(), loads + 1);

  // A cache written again with its index (a new reply, a new search) is
  // read again.
  const fs::path cache = ListCachePath("002");
  writeFileBytes(cache, readFileBytes(cache) + "     99\tNEW\tALL\tLate arrival\r\n");
  const auto index = ConferenceIndex("002");
  std::string records;
  for (int32_t i = 1; i <= index->count(); ++i)
    records += builder::indexRecord(static_cast<uint32_t>(index->block(i)), 2);
  conferenceIndexes().take("002.ndx", records + builder::indexRecord(2, 2));
  Activate(ConfBox());
  Activate(list);
  EXPECT_EQ(list->Model()->rowCount(), 3);
  EXPECT_EQ(MessageRow(*list, 2), QStringList({"99", "NEW", "ALL", "Late arrival"}));

  // Written again within one tick of the file system's clock (an edited
  // reply's subject, as long as before): a reload asked for reads it all the same.
  const auto written = fs::last_write_time(cache);
  std::string bytes = readFileBytes(cache);
  bytes.replace(bytes.find("Late arrival"), 12, "Late edition");
  writeFileBytes(cache, bytes);
  fs::last_write_time(cache, written);
  list->ReloadMessages();
  EXPECT_EQ(MessageRow(*list, 2), QStringList({"99", "NEW", "ALL", "Late edition"}));
}

// A conference's cache is written when the list first shows it; one that
// cannot be written is reported once, not at every activation.
TEST_F(ListWindowsTest, ACacheIsWrittenWhenShownAndAFailureReportedOnce) {
  OpenSample();
  const std::string cache = ListCachePath("001");
  ASSERT_FALSE(fs::exists(cache));
  OpenListsAt(1);
  EXPECT_EQ(MsgForm()->Model()->rowCount(), 3);
  EXPECT_TRUE(fs::is_regular_file(cache));

  fs::remove(cache);
  fs::create_directory(cache);  // nothing can be written under that name
  messages().expect(MsgResult::Ok, "Could not write file " + cache);
  Activate(ConfBox());
  Activate(MsgForm());
  EXPECT_EQ(MsgForm()->Model()->rowCount(), 0);
  EXPECT_EQ(messages().shown().size(), 1u);
  Activate(ConfBox());
  Activate(MsgForm());
  EXPECT_EQ(messages().shown().size(), 1u) << "not again at every activation";
}

TEST_F(ListWindowsTest, CacheLinesAreReadAsTextFilesAre) {
  const std::string longSubject(300, 'S');
  const fs::path cache = tempDir() / "001.lst";
  writeFileBytes(cache, "1\tA\tB\tC\r\n2\tX\n3\r4\t\tTO\t" + longSubject +
                            "\r\n\x1A" + "5\tafter\r\n");
  MessageListModel model;
  ASSERT_EQ(model.Load(cache.string()), MessageListModel::LoadResult::Loaded);
  const auto row = [&](int r) {
    QStringList fields;
    for (int column = 0; column < 4; ++column) fields << model.index(r, column).data().toString();
    return fields;
  };
  ASSERT_EQ(model.rowCount(), 4) << "CR LF, bare LF and bare CR end lines; Ctrl-Z ends the file";
  EXPECT_EQ(row(0), QStringList({"1", "A", "B", "C"}));
  EXPECT_EQ(row(1), QStringList({"2", "X", "", ""})) << "missing fields stay empty";
  EXPECT_EQ(row(2), QStringList({"3", "", "", ""}));
  EXPECT_EQ(row(3).mid(0, 3), QStringList({"4", "", "TO"}));
  EXPECT_EQ(model.Line(3).size(), 255u) << "a longer line is cut";
  EXPECT_EQ(model.Load(cache.string()), MessageListModel::LoadResult::Unchanged);
  EXPECT_EQ(model.LoadCount(), 1);
}

TEST_F(ListWindowsTest, LargeCachesAreSplitTheSameAcrossReadParts) {
  // Line ends of every kind fall on every offset, also across the parts in
  // which a large cache is read.
  // The first CR LF is split between the first two parts of 256 KiB.
  std::string bytes = std::string(256 * 1024 - 1, 'p') + "\r\n";
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; bytes.size() < 700 * 1024; ++i)
    bytes += std::to_string(i) + "\tFROM\tTO" + std::string(i % 7, 'x') + ends[i % 3];
  const fs::path cache = tempDir() / "big.lst";
  writeFileBytes(cache, bytes);
  const std::vector<std::string> expected = SplitTextLines(bytes);
  const int lines = static_cast<int>(expected.size());
  // Read at once, and read as the rows are asked for (from the last one
  // first, then every row), with the row count an index gives.
  for (int rows : {-1, lines}) {
    MessageListModel model;
    ASSERT_EQ(model.Load(cache.string(), rows), MessageListModel::LoadResult::Loaded);
    ASSERT_EQ(model.rowCount(), lines);
    if (rows >= 0) {
      EXPECT_EQ(std::string(model.Line(lines - 1)), expected.back());
    }
    for (int r = 0; r < lines; ++r)
      ASSERT_EQ(std::string(model.Line(r)), expected[static_cast<std::size_t>(r)]) << r;
  }
}

TEST_F(ListWindowsTest, ALazilyReadCacheNeverMixesTwoVersionsOfTheFile) {
  std::string bytes;
  for (int i = 0; bytes.size() < 600 * 1024; ++i) bytes += std::to_string(i) + "\tOLD\r\n";
  const fs::path cache = tempDir() / "replies.lst";
  writeFileBytes(cache, bytes);
  const int lines = static_cast<int>(SplitTextLines(bytes).size());
  MessageListModel model;
  ASSERT_EQ(model.Load(cache.string(), lines + 5), MessageListModel::LoadResult::Loaded);
  EXPECT_EQ(model.rowCount(), lines + 5) << "the index names the rows";
  EXPECT_EQ(std::string(model.Line(0)), "0\tOLD");
  // The cache is written again while the list shows its first part.
  std::string changed;
  for (int i = 0; changed.size() < 600 * 1024; ++i) changed += std::to_string(i) + "\tNEW!\r\n";
  writeFileBytes(cache, changed);
  EXPECT_EQ(std::string(model.Line(lines - 1)), "") << "nothing of the new file is mixed in";
  ASSERT_EQ(model.Load(cache.string(), lines + 5), MessageListModel::LoadResult::Loaded);
  EXPECT_EQ(std::string(model.Line(1)), "1\tNEW!");
  EXPECT_EQ(std::string(model.Line(lines + 4)), "") << "rows the file does not hold are empty";
}

TEST_F(ListWindowsTest, WhileBusyTheListKeysStartNothing) {
  OpenSample();
  OpenListsAt(1);
  TabListView* list = MsgForm()->MsgListBox1;
  packetState().Operation.OperationBusy = true;
  for (int key : {Qt::Key_Return, Qt::Key_Right, Qt::Key_Left}) PressIn(list, key);
  PressIn(ConfBox()->ListBox1, Qt::Key_Return);
  DoubleClickRow(list, 1);
  EXPECT_EQ(ViewerForm(), nullptr);
  EXPECT_EQ(s().Position.CurrentConference, 2);
  packetState().Operation.OperationBusy = false;
}

TEST_F(ListWindowsTest, PopupsFollowThePacketAndTheConferenceButtons) {
  OpenSample();
  OpenListsAt(1);
  emit ConfBox()->bbspopup->aboutToShow();
  EXPECT_TRUE(ConfBox()->Properties1->isEnabled());
  EXPECT_EQ(ConfBox()->Close1->text(), "Options");
  EXPECT_EQ(MsgForm()->Next1->text(), "         Next   >");

  emit MsgForm()->MsgListPopUp->aboutToShow();
  EXPECT_TRUE(MsgForm()->Next1->isEnabled());
  MsgForm()->Next1->trigger();
  EXPECT_EQ(s().Position.CurrentConference, 3);
  EXPECT_EQ(MsgForm()->windowTitle(), "Conf 002       Chat");

  // Closing the packet from the list's popup asks first.
  messages().expect(MsgResult::No, kClosePacketText);
  MsgForm()->ClosePacket1->trigger();
  EXPECT_TRUE(s().Packet.PacketOpen);
}

TEST_F(ListWindowsTest, TheViewerMovesThroughTheMainWindowAndClosesWithTheMessageList) {
  OpenSample();
  OpenListsAt(1);
  PressIn(MsgForm()->MsgListBox1, Qt::Key_Return);
  TMsgDisplayForm* viewer = ViewerForm();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Subject->text(), "First in General");
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::Viewer);

  viewer->Next1Click();
  EXPECT_EQ(s().Position.CurrentMessage, 2);
  EXPECT_EQ(viewer->Subject->text(), "Question for John");
  EXPECT_EQ(MsgForm()->MsgListBox1->SelectedRow(), 1) << "the list follows";
  EXPECT_EQ(viewer->windowTitle().toStdString(), "Msg Viewer ");
  viewer->Prev1Click();
  viewer->Next1Click();
  EXPECT_EQ(viewer->windowTitle().toStdString(), "Msg Viewer - READ")
      << "a message shown by the navigation was marked read";

  // The viewer shown again takes the row chosen in the list.
  MsgForm()->MsgListBox1->SelectRow(0);
  form->OpenMsg1Click();
  EXPECT_EQ(s().Position.CurrentMessage, 1);
  EXPECT_EQ(viewer->Subject->text(), "First in General");

  messages().expect(MsgResult::No, kClosePacketText);
  viewer->ClosePacket1Click();
  EXPECT_TRUE(s().Packet.PacketOpen);

  form->CloseMsg1Click();
  EXPECT_TRUE(eventually([this] { return ViewerForm() == nullptr && MsgForm() == nullptr; }));
  EXPECT_EQ(ViewerForm(), nullptr);
  EXPECT_EQ(MsgForm(), nullptr) << "the message list closes with the viewer";
  EXPECT_NE(ConfBox(), nullptr) << "the conference list stays";
  EXPECT_FALSE(s().Windows.ViewerOpen || s().Windows.MsgListOpen);

  // A viewer that closes itself takes its frame along.
  form->OpenMsg1Click();
  ViewerForm()->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->MdiArea()->subWindowList().size() == 1; }, 5000))
      << "only the conference list is left";
  EXPECT_EQ(SubWindowsOf(ChildKind::Viewer), 0);
}

// The reader's keys are its own: no key of a menu is claimed twice (the
// frame of a child window gives up Ctrl+W), so Ctrl+W in the viewer
// switches its word wrap without a warning; the viewer's Edit menu stands in
// the menu bar while it is the active child.
TEST_F(ListWindowsTest, TheViewersKeysAndEditMenuAreTheReadersOwn) {
  OpenSample();
  // The windows of the open are gone, not only closed.
  ASSERT_TRUE(eventually([this] { return form->findChildren<TMsgDisplayForm*>().isEmpty(); }));
  form->OpenMsg1Click();
  TMsgDisplayForm* viewer = ViewerForm();
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(form->ActiveChildKind(), ActiveChild::Viewer);

  QStringList bar;
  for (QAction* menu : form->menuBar()->actions())
    if (menu->isVisible()) bar << menu->text();
  EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&Conference", "&Message", "&Search", "&View",
                              "&Help"}));

  // Every key of every command in reach of the viewer, claimed once.
  std::map<QString, QStringList> claims;
  // The child windows' frames and their system menus are inside the frame.
  for (QAction* action : form->findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts())
      claims[key.toString()] << action->objectName() + "/" + action->text();
  for (const auto& [key, owners] : claims)
    EXPECT_EQ(owners.size(), 1) << key.toStdString() << ": " << owners.join(", ").toStdString();

  QStringList warnings;
  static QStringList* captured = nullptr;
  captured = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { *captured << text; });
  const bool wrapped = viewer->Wordwrap1->isChecked();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  viewer->Memo1->setFocus();
  QTest::keyClick(form->windowHandle(), Qt::Key_W, Qt::ControlModifier);
  runQueuedEvents();
  qInstallMessageHandler(previous);
  EXPECT_NE(viewer->Wordwrap1->isChecked(), wrapped) << "Ctrl+W is the viewer's word wrap";
  EXPECT_TRUE(warnings.filter("mbiguous").isEmpty()) << warnings.join("\n").toStdString();
  EXPECT_NE(ViewerForm(), nullptr) << "and does not close the viewer";
}

// Child windows open inside the area at their design sizes; Cascade keeps
// each one's size; "OpenMax" opens the viewer maximised.
TEST_F(ListWindowsTest, ChildWindowsOpenInsideTheAreaAndCascadeKeepsTheirSizes) {
  OpenSample();
  form->resize(760, 560);
  runQueuedEvents();
  form->OpenConfList1Click();
  form->Openconf1Click();
  form->OpenMsg1Click();
  const QRect area = form->MdiArea()->viewport()->rect();
  std::map<QMdiSubWindow*, QSize> sizes;
  for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) {
    EXPECT_TRUE(area.contains(sub->geometry())) << sub->widget()->objectName().toStdString();
    sizes[sub] = sub->size();
  }
  EXPECT_EQ(ViewerForm()->size(), QSize(601, 323).boundedTo(ViewerForm()->size()))
      << "the viewer at its design size where the area has room";
  EXPECT_EQ(ConfBox()->size(), QSize(538, 205));

  form->WindowCascadeItemClick();
  for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) {
    EXPECT_EQ(sub->size(), sizes[sub]) << sub->widget()->objectName().toStdString();
    EXPECT_TRUE(area.contains(sub->geometry()));
  }

  // A form larger than the area is cut to it.
  auto* wide = new QWidget;
  QMdiSubWindow* big = form->AddChildWindow(wide, ChildKind::Other, QSize(3000, 2000));
  EXPECT_TRUE(area.contains(big->geometry()));

  form->CloseMsg1Click();
  ASSERT_TRUE(eventually([this] { return ViewerForm() == nullptr; }));
  SetPacketFlag(ConfigFlag::kOpenMax, true);
  form->OpenMsg1Click();
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(ViewerForm()->parentWidget())->isMaximized());
}

// With OVQWK_SCREENSHOT_DIR set, the lists and the viewer of the
// demonstration packet are saved there as pictures.
TEST_F(ListWindowsTest, DemonstrationPacketScreenshots) {
  SetPacketFlag(ConfigFlag::kShowConfList, true);
  SetPacketFlag(ConfigFlag::kShowMsgList, true);
  MakeForm();
  form->resize(1000, 700);
  ShowActive();
  const fs::path packet = tempDir() / "LPOINT.QWK";
  builder::writeQwk(builder::demoPacket(), packet);
  OpenFromMenu(packet);
  ASSERT_NE(ConfBox(), nullptr);
  ASSERT_NE(MsgForm(), nullptr);
  ASSERT_NE(ViewerForm(), nullptr);
  EXPECT_EQ(ConfBox()->Model()->rowCount(), 5) << "Personal and four conferences";

  // General Chat, the reply quoting the picnic invitation.
  Activate(ConfBox());
  DoubleClickRow(ConfBox()->ListBox1, 2);
  MsgForm()->SelectMessage(1);
  PressIn(MsgForm()->MsgListBox1, Qt::Key_Return);
  EXPECT_EQ(ViewerForm()->Subject->text(), "Re: Saturday picnic");
  EXPECT_NE(ViewerForm()->Memo1->toPlainText().indexOf(" JP> "), -1);

  const char* dir = std::getenv("OVQWK_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  const QString folder = QString::fromLocal8Bit(dir);
  const auto place = [](QWidget* child, int x, int y, int w, int h) {
    child->parentWidget()->setGeometry(x, y, w, h);
  };
  place(ConfBox(), 0, 0, 560, 200);
  place(MsgForm(), 0, 205, 980, 330);
  place(ViewerForm(), 570, 0, 400, 200);
  Activate(MsgForm());
  runQueuedEvents();
  form->UpdateStatusLine();
  form->grab().save(folder + "/conference-and-message-lists.png");

  place(ViewerForm(), 0, 0, 980, 560);
  Activate(ViewerForm());
  runQueuedEvents();
  form->UpdateStatusLine();
  form->grab().save(folder + "/viewer-quoted-message.png");
}

}  // namespace
}  // namespace ov::test
