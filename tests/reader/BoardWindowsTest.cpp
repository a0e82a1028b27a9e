// The windows about the board of the open packet: its properties, and the
// new files it announced with the requests made from them.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

#include "components/Label3D.h"
#include "packet/DoorId.h"
#include "packet/NewFiles.h"
#include "reader/BoardInfoWindow.h"
#include "reader/NewFilesWindow.h"
#include "tests/reader/PacketWindowsFixture.h"
#include "tools/DemoPacket.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the board-properties window and the new-files child window. It adds helpers that
// read their widgets and the door's reply file, so each test can compare plain strings.
class BoardWindowsTest : public PacketWindowsTest {
 protected:
  // The demonstration packet (QWKE, with newfiles.dat and an attached file)
  // with a file sent by the door.
  static builder::Packet DemoPacket() {
    builder::Packet packet = builder::demoPacket();
    // This door line is the one that shows up as the single entry "LPTERM.ZIP" in the second list
    // of the properties window in the QWKE test.
    packet.toReaderExt.push_back("FILE LPTERM.ZIP");
    return packet;
  }

  // The window's labels, by object name.
  static std::map<std::string, QString> GeneralPage(const TBBSInfo& info) {
    // Only labels with an object name are kept, so unnamed caption labels drop out. If two labels
    // share a name, the later one found overwrites the earlier.
    std::map<std::string, QString> labels;
    for (const QLabel* label : info.NoteBook->widget(0)->findChildren<QLabel*>())
      if (!label->objectName().isEmpty()) labels[label->objectName().toStdString()] = label->text();
    return labels;
  }

  // Each attachment row becomes its first three columns joined by '|', for example
  // "MODEM.TXT|3|79".
  static QStringList AttachmentRows(const TBBSInfo& info) {
    QStringList rows;
    const QAbstractItemModel* model = info.ListBox1->model();
    for (int row = 0; row < model->rowCount(); ++row)
      rows << model->index(row, 0).data().toString() + '|' + model->index(row, 1).data().toString() +
                  '|' + model->index(row, 2).data().toString();
    return rows;
  }

  TNewFilesForm* NewFiles() const {
    return qobject_cast<TNewFilesForm*>(form->ChildForm(ChildKind::NewFiles));
  }
  std::string ToDoor() const { return readFileBytes(workDir() / "todoor.ext"); }
};

TEST_F(BoardWindowsTest, PropertiesOfAPlainQwkPacket) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  bool shown = false;
  // The handler is registered before the menu click because the window runs modally. The `shown`
  // flag proves the handler really ran, and Button1 closes the window.
  answerModal<TBBSInfo>([&](TBBSInfo* info) {
    shown = true;
    EXPECT_EQ(info->windowTitle(), "Properties of  -OVRIK.QWK");
    auto labels = GeneralPage(*info);
    EXPECT_EQ(labels["Name"], "Sample Board");
    EXPECT_EQ(labels["PacketType"], "QWK");
    EXPECT_EQ(labels["System"], "");
    EXPECT_EQ(labels["NumConf"], "4") << "the board's count, not two less";
    EXPECT_EQ(labels["NumSent"],
              QString::number(packetState().Packet.MailConferences.size()));
    EXPECT_EQ(labels["NumMsg"], "7") << "six messages and one personal";
    EXPECT_EQ(labels["qDate"], "01-15-2024");
    EXPECT_EQ(labels["qTime"], "12:00:00");
    EXPECT_TRUE(AttachmentRows(*info).isEmpty());
    EXPECT_EQ(info->ListBox2->count(), 0);
    info->Button1->click();
  });
  // Opens the properties window for the open packet, which the modal handler above then answers.
  form->BoardStatistics1Click();
  EXPECT_TRUE(shown);
}

TEST_F(BoardWindowsTest, PropertiesOfAQwkePacketWithAttachmentsAndRequests) {
  MakeForm();
  ShowActive();
  messages().expect(MsgResult::Ok);  // whatever the open says about the attached file
  OpenFromMenu(WriteQwk(DemoPacket(), "LPOINT.QWK"));
  messages().clear();
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  // Built directly and never shown: its constructor fills both pages from the packet state.
  TBBSInfo info;
  auto labels = GeneralPage(info);
  EXPECT_EQ(labels["Name"], "Lighthouse Point BBS");
  EXPECT_EQ(labels["PacketType"], "QWKE");
  EXPECT_EQ(labels["System"], "Lighthouse") << "door.id's first value word";
  EXPECT_EQ(labels["door"], "BAYMAIL");
  EXPECT_EQ(labels["version"], "2.1");
  EXPECT_EQ(labels["NumConf"], "4");
  EXPECT_EQ(AttachmentRows(info), QStringList{"MODEM.TXT|3|79"});
  ASSERT_EQ(info.ListBox2->count(), 1);
  EXPECT_EQ(info.ListBox2->item(0)->text(), "LPTERM.ZIP");
  // The first column of the attachment header stays at a fixed 112 pixels rather than following
  // its contents.
  EXPECT_EQ(info.AttachedHdr->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(info.AttachedHdr->sectionSize(0), 112);

  // With OVQWK_SCREENSHOT_DIR set, both pages are saved as board-info-*.png.
  if (const char* dir = std::getenv("OVQWK_SCREENSHOT_DIR"); dir && *dir) {
    info.setWindowTitle(info.windowTitle() + " -LPOINT.QWK");
    info.show();
    for (int page = 0; page < info.NoteBook->count(); ++page) {
      info.NoteBook->setCurrentIndex(page);
      // Lets the page switch be processed before grab() captures the window.
      runQueuedEvents();
      info.grab().save(QString::fromLocal8Bit(dir) + "/board-info-" +
                       info.NoteBook->tabText(page).toLower() + ".png");
    }
  }
}

// Without a fixture, the shared packet state is reset both before and after the test, so other
// tests never see these attachments.
TEST(BoardInfoAttachments, ThirtySlotsOrUpToTheFirstEmptyName) {
  packetState() = PacketState{};
  for (int i = 0; i < kMaxAttachedFiles; ++i)
    packetState().Packet.AttachedFiles[static_cast<std::size_t>(i)] = {
        "FILE" + std::to_string(i) + ".ZIP", 1, i};
  EXPECT_EQ(TBBSInfo().ListBox1->model()->rowCount(), 30);
  // With slot 5 emptied, listing stops there, and only slots 0 to 4 appear as rows.
  packetState().Packet.AttachedFiles[5].FileName.clear();
  EXPECT_EQ(TBBSInfo().ListBox1->model()->rowCount(), 5);
  packetState() = PacketState{};
}

TEST_F(BoardWindowsTest, NewFilesListsTheAnnouncedFilesAndRequestsThem) {
  MakeForm();
  ShowActive();
  messages().expect(MsgResult::Ok);
  OpenFromMenu(WriteQwk(DemoPacket(), "LPOINT.QWK"));
  messages().clear();
  // A second click must bring the existing window to the front instead of creating another one.
  form->NewFiles1Click();
  form->NewFiles1Click();
  runQueuedEvents();
  EXPECT_EQ(SubWindowsOf(ChildKind::NewFiles), 1) << "one window, brought to the front";
  TNewFilesForm* window = NewFiles();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(packetState().Windows.NewFilesOpen);
  EXPECT_EQ(window->windowTitle(), "3 New Files");
  ASSERT_EQ(window->FileListBox->count(), 3);
  EXPECT_EQ(window->FileListBox->item(1)->text(), "CHESSOPN.ZIP");
  // The first file is selected on open. Its description ends with a line giving its size and
  // upload date.
  EXPECT_EQ(window->FileListBox->currentRow(), 0);
  EXPECT_EQ(window->FileDiscription->toPlainText(),
            "Lighthouse terminal program, version 3.2.\n"
            "Dialing directory and ZMODEM included.\n"
            "[Size:184320]=[Uploaded:03-10-24]");
  window->FileListBox->setCurrentRow(2);
  EXPECT_TRUE(window->FileDiscription->toPlainText().startsWith("Hand-drawn map"));

  // The popup shows Requestfile1 only when the door takes requests.
  window->PopupMenu1Popup();
  EXPECT_TRUE(window->Requestfile1->isVisible());
  messages().expect(MsgResult::Ok,
                    "The BBS only allows 5 files requested per day.\r\n\r\n"
                    "Request file BAYMAP.GIF   20480 bytes");
  PressIn(window->FileListBox, Qt::Key_Return);
  EXPECT_EQ(ToDoor(), "REQUEST BAYMAP.GIF\r\n");
  messages().expect(MsgResult::Ok, "File BAYMAP.GIF has already been requested from BBS");
  // Enter in the description box asks for the same file again, which is refused with a message and
  // nothing more is written. pending() of 0 means every expected message was shown.
  PressIn(window->FileDiscription, Qt::Key_Enter);
  EXPECT_EQ(messages().pending(), 0u);

  // Escape clears the open flag at once, but the window is deleted later, hence eventually().
  PressIn(window->FileListBox, Qt::Key_Escape);
  EXPECT_FALSE(packetState().Windows.NewFilesOpen);
  EXPECT_TRUE(eventually([&] { return NewFiles() == nullptr; }));
}

TEST_F(BoardWindowsTest, NewFilesWithoutRequestsOrEntries) {
  builder::Packet packet = DemoPacket();
  // The door id has no request control, and NEWFILES.DAT holds text with no file entries, so the
  // title counts 0.
  packet.doorId = {{"DOOR", "PLAINDOOR"}};
  packet.newFiles.clear();
  packet.extraFiles = {{"NEWFILES.DAT", "Nothing new this week\r\n"}};
  MakeForm();
  ShowActive();
  messages().expect(MsgResult::Ok);
  OpenFromMenu(WriteQwk(packet, "PLAIN.QWK"));
  messages().clear();
  dialogs().clear();
  form->NewFiles1Click();
  TNewFilesForm* window = NewFiles();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "0 New Files");
  EXPECT_TRUE(window->FileDiscription->toPlainText().isEmpty());
  window->PopupMenu1Popup();
  EXPECT_FALSE(window->Requestfile1->isVisible()) << "the door takes no requests";
  PressIn(window->FileListBox, Qt::Key_Return);
  window->FileListBoxDblClick();
  window->RequestAnyfile1Click();
  EXPECT_TRUE(messages().shown().empty());
  EXPECT_TRUE(dialogs().requests().empty());
  EXPECT_FALSE(fs::exists(workDir() / "todoor.ext"));

  // With requests allowed, no name chosen requests nothing; a file by name
  // needs no choice in the list.
  packetState().Packet.DoorSettings.ControlTypes |= DoorControl::AllowRequest;
  packetState().Packet.DoorSettings.MaxRequests = 1;
  window->FileListBoxDblClick();
  EXPECT_TRUE(messages().shown().empty());
  // The scripted input supplies the name, and it is written exactly as typed. The confirmation has
  // no per-day limit sentence here.
  dialogs().expect(ScriptedDialogService::Kind::InputText, "plain.txt");
  messages().expect(MsgResult::Ok, "Request file plain.txt");
  window->RequestAnyfile1Click();
  EXPECT_EQ(readFileBytes(workDir() / "todoor.ext"), "REQUEST plain.txt\r\n");
}

TEST_F(BoardWindowsTest, APacketWithoutNewFilesSaysSo) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  // The sample packet has no newfiles file, so the click only shows this message and creates no
  // window.
  messages().expect(MsgResult::Ok, "Packet does not contain a newfiles file.");
  form->NewFiles1Click();
  EXPECT_EQ(messages().pending(), 0u);
  EXPECT_EQ(NewFiles(), nullptr);
}

}  // namespace
}  // namespace ov::test
