/*
 * A test fixture that drives the real packet engine through the main window's menus and reads the
 * results back from its MDI child windows. SetUp puts the default hooks back, so opening a packet
 * uses the engine rather than ReaderTest's recording stubs. SamplePacket and WriteQwk build a QWK
 * file in the temp folder, and OpenFromMenu feeds its path to the scripted open dialog. The other
 * helpers find the conference list, the message list and the viewer through ChildForm, then read
 * their rows, switch the active window or send keys.
 */
#pragma once
// A main window driving the real packet engine: packets written by the
// packet builder are opened through the menu commands, and the conference
// list, message list and viewer are found among its child windows.
#include <QAbstractItemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

#include "message/Msgview.h"
#include "packet/ReaderUtils.h"
#include "reader/ConferenceListWindow.h"
#include "reader/Msglist.h"
#include "reader/TabListView.h"
#include "tests/reader/ReaderFixture.h"
#include "tools/PacketBuilder.h"

// Makes gtest print a QString as quoted text in assertion failures; without it only the raw object
// would appear.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ov::test {

class PacketWindowsTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // Replaces the OpenPacket and ClosePacket recorders that ReaderTest installed; the explorer
    // loader is stubbed again because the defaults reset it.
    hooks = DefaultReaderHooks();
    hooks.LoadExplorerLibrary = [] { return true; };
  }

  static void SetPacketFlag(const char* name, bool on) {
    WriteConfigFlag(ConfigFlag::kPacketSection, name, on);
  }

  // Three conferences with mail, one without, personal mail to the user.
  static builder::Packet SamplePacket() {
    builder::Packet packet;
    packet.board.bbsName = "Sample Board";
    packet.board.bbsId = "OVRIK";
    packet.board.userName = "JOHN READER";
    packet.conferences = {{1, "General"}, {2, "Chat"}, {3, "Quiet"}, {7, "Tech Talk"}};
    const auto message = [](uint16_t conference, uint32_t number, const char* from,
                            const char* to, const char* subject) {
      builder::Message m;
      m.conference = conference;
      m.number = number;
      m.from = from;
      m.to = to;
      m.subject = subject;
      m.lines = {std::string("Text of ") + subject};
      // Only mail addressed exactly to the board's user name counts as personal, so message 12 is
      // the only personal one.
      m.personal = std::string(to) == "JOHN READER";
      return m;
    };
    // Conference 1 gets three messages, 2 gets two, 7 gets one, and conference 3 ("Quiet") gets
    // none.
    packet.messages = {message(1, 11, "SAM SENDER", "ALL", "First in General"),
                       message(1, 12, "ANN ASKER", "JOHN READER", "Question for John"),
                       message(1, 13, "SAM SENDER", "ANN ASKER", "Answer to Ann"),
                       message(2, 21, "BOB BANTER", "ALL", "Chat one"),
                       message(2, 22, "ANN ASKER", "BOB BANTER", "Chat two"),
                       message(7, 71, "TED TECH", "ALL", "Soldering tips")};
    return packet;
  }

  static std::filesystem::path WriteQwk(const builder::Packet& packet,
                                        const std::string& name = "OVRIK.QWK") {
    const auto path = tempDir() / name;
    builder::writeQwk(packet, path);
    return path;
  }

  // Opens the packet through the menu's open command and its dialog.
  void OpenFromMenu(const std::filesystem::path& packet) {
    // The dialog answer must be registered before the click so that the open command's file dialog
    // receives this path.
    dialogs().expect(ScriptedDialogService::Kind::OpenFile, packet.string());
    form->FileOpenItemClick();
    runQueuedEvents();
  }

  TConfBox* ConfBox() const {
    return qobject_cast<TConfBox*>(form->ChildForm(ChildKind::ConfList));
  }
  TMsgForm* MsgForm() const { return qobject_cast<TMsgForm*>(form->ChildForm(ChildKind::MsgList)); }
  TMsgDisplayForm* ViewerForm() const {
    return qobject_cast<TMsgDisplayForm*>(form->ChildForm(ChildKind::Viewer));
  }

  int SubWindowsOf(ChildKind kind) const {
    int count = 0;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
      if (!sub->isHidden() && sub->widget() && form->ChildForm(kind) == sub->widget()) ++count;
    return count;
  }

  void Activate(QWidget* child) {
    // The child's parent widget is taken to be its MDI subwindow.
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    runQueuedEvents();
  }

  static QStringList ConferenceRowsShown(const TConfBox& box) {
    QStringList rows;
    for (int row = 0; row < box.Model()->rowCount(); ++row) rows << box.Model()->RowText(row);
    return rows;
  }

  // Column texts of a message list row, trailing blanks removed.
  static QStringList MessageRow(const TMsgForm& list, int row) {
    QStringList fields;
    // Only the first four columns are read.
    for (int column = 0; column < 4; ++column)
      fields << list.Model()->index(row, column).data().toString().trimmed();
    return fields;
  }

  static void PressIn(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    runQueuedEvents();
  }
};

}  // namespace ov::test
