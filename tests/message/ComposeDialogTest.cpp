/*
 * Widget tests of TSendDlg, the compose dialog, built over the same global packet state as the
 * rule tests. SetUp prepares a reply to SAM SYSOP's "Re: Packet news" in conference 1 for a user
 * who has an Internet address. qwke() writes area lines for conferences 1 to 3 and switches the
 * packet to QWKE mode. Real key and click events go through QTest, which exercises the handlers
 * wired to Qt signals, the Enter key and focus. The screenshot test saves an image only when
 * OVQWK_SCREENSHOT_DIR names a folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <string>

#include "message/ComposeDialog.h"
#include "message/TaglineFile.h"
#include "packet/DoorId.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "tests/support/TestSupport.h"
#include "tools/TextFiles.h"

namespace ov {
namespace {

using test::messages;

class ComposeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    packetState() = PacketState{};
    PacketState& s = packetState();
    s.Settings.WorkDir = test::tempDir().string();
    s.Packet.BbsId = "OVRIK";
    s.Packet.PacketUserName = "JOHN READER";
    s.Packet.AllConferences = {"1 General Chat", "2 Internet Mail", "3 Files"};
    s.Settings.UserName = "John Reader";
    s.Settings.UserAddress = "john@reader.example";
    s.Compose.OrigRecipient = "JOHN READER";
    s.Compose.OrigAuthor = "SAM SYSOP";
    QwkHeader& h = s.Position.HeaderBuffer;
    h = BlankHeader();
    PutField(h, QwkField::From, "SAM SYSOP");
    PutField(h, QwkField::To, "JOHN READER");
    PutField(h, QwkField::Subject, "Re: Packet news");
    SetHeaderConference(h, 1);
  }
  void TearDown() override {
    ForgetToReaderExt();
    packetState() = PacketState{};
  }

  static void qwke() {
    test::writeFileBytes(test::tempDir() / "toreader.ext",
                         builder::areaLine(1, "aXE") + "\r\n" + builder::areaLine(2, "aI") +
                             "\r\n" + builder::areaLine(3, "aX&") + "\r\n");
    // The dialogs that follow should use the area lines just written, and TearDown calls this
    // again so later tests do not see them.
    ForgetToReaderExt();
    packetState().Packet.QwkeMode = true;
    // These are the flags of the shown message's area. Area lines are read per conference.
    packetState().Position.AreaFlags = AreaFlag::All | AreaFlag::General | AreaFlag::EchoMail;
  }
};

TEST_F(ComposeDialogTest, LowerCasingTheAddressNeitherReentersNorMovesTheCaret) {
  TSendDlg dialog;
  dialog.show();
  QLineEdit* to = dialog.ToEdit->lineEdit();
  to->setFocus();
  to->clear();
  int edits = 0;
  QObject::connect(to, &QLineEdit::textEdited, [&edits] { ++edits; });
  // Each key goes through the lower-casing handler. After nine keys the caret stays at the end, at
  // position 9.
  QTest::keyClicks(to, "Bob@X.Org");
  EXPECT_EQ(to->text(), "bob@x.org");
  EXPECT_EQ(to->cursorPosition(), 9);
  // Qt emits textEdited only for user edits, so the handler's own change of the text adds nothing
  // to the count.
  EXPECT_EQ(edits, 9);  // one change per key, none from the handler itself
  to->setCursorPosition(3);
  QTest::keyClicks(to, "B");
  EXPECT_EQ(to->text(), "bobb@x.org");
  EXPECT_EQ(to->cursorPosition(), 4);
  // Typing an address switches the sender to the user's Internet address.
  EXPECT_EQ(dialog.FromEdit->currentText(), "john@reader.example");
}

TEST_F(ComposeDialogTest, RefusedOkKeepsTheDialogOpenAndAcceptedOkClosesIt) {
  TSendDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Reply Message");
  EXPECT_EQ(dialog.SubjectEdit->text(), "Re: Packet news" + QString(10, ' '));
  // One page means the file page is absent, because DoorSettings has no attach flag here.
  EXPECT_EQ(dialog.SendBook->count(), 1);  // no "&Select File" page without door support
  dialog.SubjectEdit->clear();
  messages().expect(MsgResult::Ok, "You must enter a subject");
  dialog.OkBtn->click();
  EXPECT_TRUE(dialog.isVisible());
  // The refused Ok moves focus to the field named in the notice, so the user can correct it.
  EXPECT_EQ(dialog.focusWidget(), dialog.SubjectEdit);
  EXPECT_FALSE(packetState().Compose.ComposeAccepted);
  QTest::keyClicks(dialog.SubjectEdit, "Fixed");
  QTest::keyClick(dialog.ToEdit->lineEdit(), Qt::Key_Return);  // Enter acts as Ok
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(packetState().Compose.ComposeAccepted);
  EXPECT_EQ(packetState().Compose.ReplySubject, "Fixed");
}

TEST_F(ComposeDialogTest, FileChosenOnTheSecondPageIsConfirmed) {
  qwke();
  packetState().Packet.DoorSettings.ControlTypes = DoorControl::AllowAttach;
  // Conference 3 is written by qwke() with "aX&". Together with the door's AllowAttach, this
  // enables the second page and its Attach box.
  SetHeaderConference(packetState().Position.HeaderBuffer, 3);
  const auto file = test::tempDir() / "picture.gif";
  test::writeFileBytes(file, "GIF89a");
  TSendDlg dialog;
  dialog.show();
  ASSERT_EQ(dialog.SendBook->count(), 2);
  EXPECT_TRUE(dialog.Attach->isEnabled());
  dialog.SelectFile(QString::fromStdString(file.string()));
  dialog.Attach->setChecked(true);
  messages().expect(MsgResult::Yes, "Attach " + file.string() + " to message");
  // Two confirmations come in this order: attach the file, then acknowledge that it will not
  // travel with the message.
  messages().expect(MsgResult::Yes, "will not be sent with this message");
  dialog.OkBtn->click();
  EXPECT_EQ(packetState().Compose.AttachFileName, file.string());
}

TEST_F(ComposeDialogTest, ScreenshotOfAReplyInAQwkeConference) {
  const char* folder = std::getenv("OVQWK_SCREENSHOT_DIR");
  if (!folder) GTEST_SKIP() << "OVQWK_SCREENSHOT_DIR is not set";
  qwke();
  packetState().Settings.UserAlias = "Jay";
  packetState().Packet.DoorSettings.ControlTypes = DoorControl::AllowAttach;
  test::writeFileBytes(test::dataDir() / kTaglineFileName,
                       "Reading offline since 1994.\r\nAll QWK and no play.\r\n");
  TSendDlg dialog;
  dialog.show();
  dialog.TagBox->click();
  dialog.Carbons->setChecked(true);
  // Lets the tagline and carbon-copy changes repaint before grab() renders the dialog.
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog.grab().save(QString::fromLocal8Bit(folder) + "/compose-dialog.png"));
}

}  // namespace
}  // namespace ov
