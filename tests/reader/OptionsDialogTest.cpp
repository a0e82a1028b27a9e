// The options dialog: what it checks, what it stores, when it lets the user
// leave, and how the main window asks for it and applies it.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

#include "components/SingleLineEdit.h"
#include "message/FontsAndColours.h"
#include "reader/OptionsDialog.h"
#include "reader/OptionsRules.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

// Creates the named folder under the test's temp folder, with any parents, and returns its path as
// text; create_directories does not fail when the folder already exists, so tests may call it
// twice with one name.
std::string Folder(const std::string& name) {
  const fs::path path = tempDir() / name;
  fs::create_directories(path);
  return path.string();
}

// CheckOptions is given the fields and the kind of check, and returns at most one fault, holding
// the text to show and the page to switch to. The Validate cases show that an empty name and a bad
// line length go unreported on that check, while missing folders and packers are still reported.
TEST(OptionsRulesTest, FirstFaultWithItsMessagePageAndField) {
  const std::string mail = Folder("mail");
  const std::string replies = Folder("replies");
  const std::string zip = Folder("zip");
  // zip holds both packers and zipHalf only pkzip, so the pkunzip fault is reached only once pkzip
  // is found; mail holds neither and gives the pkzip fault.
  const std::string zipHalf = Folder("zip half");
  writeFileBytes(fs::path(zip) / "pkzip", "");
  writeFileBytes(fs::path(zip) / "pkunzip", "");
  writeFileBytes(fs::path(zipHalf) / "pkzip", "");
  // A plain file, so a mail path that exists but is not a folder can be tried.
  writeFileBytes(tempDir() / "a file", "");
  // Never created, so any field set to it names a folder that does not exist.
  const std::string missing = (tempDir() / "missing").string();
  // Every case starts from these fields, which pass Apply as the first case shows; the folders
  // come from Folder and so exist.
  const OptionsFields good{.userName = "JOHN READER", .mailDir = mail, .repliesDir = replies,
                           .maxLine = "72"};

  // page defaults to User and is compared only when a message is expected. In the cases, the
  // attachments folder is checked only with autoAttach set, and the move folder only with
  // closeAction 3, not 2. A line length must read as a number from 20 to 255: "19" and "256" are
  // out of range, " 255 " passes with its spaces, and "99999999999" counts as out of range rather
  // than as no number.
  struct Case {
    const char* name;
    std::function<void(OptionsFields&)> change;
    OptionsCheck check;
    std::optional<std::string> message;
    OptionsPage page = OptionsPage::User;
  } cases[] = {
      {"all good", [](OptionsFields&) {}, OptionsCheck::Apply, std::nullopt},
      {"no name on Ok", [](OptionsFields& f) { f.userName.clear(); }, OptionsCheck::Apply,
       kNameMissingText, OptionsPage::User},
      {"no name on Cancel", [](OptionsFields& f) { f.userName.clear(); },
       OptionsCheck::Validate, std::nullopt},
      {"external packers found", [&](OptionsFields& f) { f.internalZip = false, f.zipDir = zip; },
       OptionsCheck::Apply, std::nullopt},
      {"no pkzip", [&](OptionsFields& f) { f.internalZip = false, f.zipDir = mail; },
       OptionsCheck::Validate, kNoPkzipText, OptionsPage::Directories},
      {"no pkunzip", [&](OptionsFields& f) { f.internalZip = false, f.zipDir = zipHalf; },
       OptionsCheck::Validate, kNoPkunzipText, OptionsPage::Directories},
      {"no mail folder", [&](OptionsFields& f) { f.mailDir = missing; }, OptionsCheck::Validate,
       kNoMailDirText, OptionsPage::Directories},
      {"mail is a file", [&](OptionsFields& f) { f.mailDir = (tempDir() / "a file").string(); },
       OptionsCheck::Validate, kNoMailDirText, OptionsPage::Directories},
      {"no replies folder", [&](OptionsFields& f) { f.repliesDir = ""; }, OptionsCheck::Validate,
       kNoReplyDirText, OptionsPage::Directories},
      {"attachments folder unused", [&](OptionsFields& f) { f.attachDir = missing; },
       OptionsCheck::Apply, std::nullopt},
      {"no attachments folder", [&](OptionsFields& f) { f.autoAttach = true, f.attachDir = missing; },
       OptionsCheck::Validate, kNoAttachDirText, OptionsPage::Open},
      {"move folder unused", [&](OptionsFields& f) { f.closeAction = 2, f.moveDir = missing; },
       OptionsCheck::Apply, std::nullopt},
      {"no move folder", [&](OptionsFields& f) { f.closeAction = 3, f.moveDir = missing; },
       OptionsCheck::Validate, kNoMoveDirText, OptionsPage::Close},
      {"line length text", [](OptionsFields& f) { f.maxLine = "abc"; }, OptionsCheck::Apply,
       kNotANumberText, OptionsPage::Editor},
      {"line length empty", [](OptionsFields& f) { f.maxLine = ""; }, OptionsCheck::Apply,
       kNotANumberText, OptionsPage::Editor},
      {"line length short", [](OptionsFields& f) { f.maxLine = "19"; }, OptionsCheck::Apply,
       kOutOfRangeText, OptionsPage::Editor},
      {"line length long", [](OptionsFields& f) { f.maxLine = "256"; }, OptionsCheck::Apply,
       kOutOfRangeText, OptionsPage::Editor},
      {"line length huge", [](OptionsFields& f) { f.maxLine = "99999999999"; },
       OptionsCheck::Apply, kOutOfRangeText, OptionsPage::Editor},
      {"line length bounds", [](OptionsFields& f) { f.maxLine = " 255 "; }, OptionsCheck::Apply,
       std::nullopt},
      {"line length on Cancel", [](OptionsFields& f) { f.maxLine = "abc"; },
       OptionsCheck::Validate, std::nullopt},
  };
  // Each case changes a fresh copy of good, so no change carries over into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsFields fields = good;
    c.change(fields);
    const auto fault = CheckOptions(fields, c.check);
    // ASSERT rather than EXPECT, so *c.message below is read only when a message is expected.
    ASSERT_EQ(fault.has_value(), c.message.has_value());
    if (!fault) continue;
    EXPECT_EQ(fault->message, *c.message);
    EXPECT_EQ(fault->page, c.page);
  }
  // 20 is the lowest length accepted; a leading minus sign gives no value at all.
  EXPECT_EQ(ParseLineLength("20"), 20);
  EXPECT_EQ(ParseLineLength("-72"), std::nullopt);
}

TEST(OptionsRulesTest, FoldersLoseTheirTrailingSeparatorAndKeepTheirCase) {
  const std::string mixed = Folder("Mail Packets");
  // "/" for replies is the root, a folder that always exists, so Apply passes and only the
  // separator handling is checked.
  OptionsFields fields{.userName = "X", .mailDir = mixed + "/", .repliesDir = "/",
                       .maxLine = "72"};
  // CheckOptions changes the fields it is given: the check also trims the stored folder paths.
  EXPECT_FALSE(CheckOptions(fields, OptionsCheck::Apply));
  EXPECT_EQ(fields.mailDir, mixed);
  EXPECT_EQ(fields.repliesDir, "/") << "a root keeps its separator";
}

// SetUp gives every folder setting a real folder, so a dialog opened on these settings starts
// without folder faults. It also gives the colours, fonts and quote header known values for the
// dialog to show.
class OptionsDialogTest : public PacketWindowsTest {
 protected:
  void SetUp() override {
    PacketWindowsTest::SetUp();
    SettingsRecord& s = packetState().Settings;
    s.UserName = "JOHN READER";
    s.PacketsDir = Folder("Mail");
    s.RepliesDir = Folder("Replies");
    s.AttachedDir = Folder("Attached");
    s.ZipDir = Folder("Zip");
    s.MaxLineLength = 72;
    // Blue is not among the colours the combo boxes offer; the tests use it to show how a colour
    // that is not offered is shown and kept.
    s.EditorHeaderColor = NameToColor("Blue");
    s.EditorTextColor = NameToColor("White");
    s.ViewerHeaderColor = NameToColor("Aqua");
    s.ViewerTextColor = NameToColor("White");
    s.ViewerQuoteColor = NameToColor("Red");
    s.EditorFont = {"DejaVu Sans Mono", 10, 0, false, false};
    s.ViewerFont = {"DejaVu Sans", 11, 0, false, false};
    s.QuoteHeader = "< %1 said in a message to %2 >";
  }

  // Returns the texts of all entries of a combo box, in their order, so whole lists can be
  // compared at once.
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
};

TEST_F(OptionsDialogTest, ShowsTheSettingsInForceAndTheirRules) {
  SettingsRecord& s = packetState().Settings;
  // Non-default values, each of which the dialog must show: signature lines joined by newlines,
  // the close choice and the reply handling as button ids.
  s.SignatureLines = {"John", "-- sent offline"};
  s.ManagerAction = 1;
  s.HandleReplies = 2;
  // Stored before the form is built, since the form reads the flag when it is created.
  WriteConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowInfo, true);
  TOptionsForm form;
  EXPECT_EQ(form.windowTitle(), "Options");
  // The dialog opens on its first page, User.
  EXPECT_EQ(form.NoteBook->currentIndex(), 0);
  QStringList pages;
  for (int i = 0; i < form.NoteBook->count(); ++i) pages << form.NoteBook->tabText(i);
  EXPECT_EQ(pages, QStringList({"User", "Directories", "Editor", "Viewer", "Open", "Close"}));
  EXPECT_EQ(form.UserSigMemo->toPlainText(), "John\n-- sent offline");
  EXPECT_EQ(form.MailEdit->text().toStdString(), s.PacketsDir);
  EXPECT_TRUE(form.ShowInfo->isChecked());
  EXPECT_FALSE(form.ShowNewFiles->isChecked());
  EXPECT_EQ(form.ReplyButtons->checkedId(), 2);
  EXPECT_EQ(form.MaxLineEdit->text(), "72");

  // The order is the order the boxes offer, not alphabetical; all five boxes offer the same list
  // and none offers Blue.
  const QStringList colours = {"Red",    "Black",  "Yellow", "Aqua",   "DkGray", "Fuchsia",
                               "Gray",   "Green",  "Lime",   "LtGray", "Maroon", "Navy",
                               "Olive",  "Purple", "Silver", "Teal",   "White"};
  for (const QComboBox* box : {form.EditorHdrBox, form.EditorTextBox, form.ViewerHdrBkGrnd,
                               form.ViewerColorBox, form.QuoteColorBox})
    EXPECT_EQ(Items(box), colours);
  // With no matching entry the box selects nothing and shows the stored name as placeholder text,
  // so the colour stays visible.
  EXPECT_EQ(form.EditorHdrBox->currentIndex(), -1) << "Blue is not offered";
  EXPECT_EQ(form.EditorHdrBox->placeholderText(), "Blue") << "but shown";
  EXPECT_EQ(form.ViewerHdrBkGrnd->currentText(), "Aqua");
  // The sample follows the selected colour: Aqua is (0, 255, 255).
  EXPECT_EQ(form.vhdrcolorsample->palette().color(QPalette::Window), QColor(0, 255, 255));

  // The internal archive is always used; the zip folder stays disabled.
  EXPECT_TRUE(form.InternalZip->isChecked());
  EXPECT_FALSE(form.InternalZip->isEnabled());
  EXPECT_FALSE(form.ZipEdit->isEnabled());
  EXPECT_FALSE(form.Button4->isEnabled());
  // Delete packet disables the attachment switch; Move enables its folder.
  EXPECT_FALSE(form.AutoDeleteAttached->isEnabled());
  EXPECT_FALSE(form.MovePacketEdit->isEnabled());
  // Button id 3 is the close choice that enables both the attachment switch and the move folder
  // with its browse button.
  form.CloseButtons->button(3)->click();
  EXPECT_TRUE(form.AutoDeleteAttached->isEnabled());
  EXPECT_TRUE(form.MovePacketEdit->isEnabled());
  EXPECT_TRUE(form.MoveToBtn->isEnabled());
  EXPECT_FALSE(form.AttachDirEdit->isEnabled());
  // The click turns the switch on, which enables the attachments folder and its button.
  form.AutoAttachCheck->click();
  EXPECT_TRUE(form.AttachDirEdit->isEnabled());
  EXPECT_TRUE(form.AttachBtn->isEnabled());
  // The terminal command stays disabled until its check box is on.
  EXPECT_FALSE(form.TerminalEdit->isEnabled());
  form.TerminalCheck->click();
  EXPECT_TRUE(form.TerminalEdit->isEnabled());

  // Selecting Navy repaints the editor sample at once: (0, 0, 128).
  form.EditorTextBox->setCurrentText("Navy");
  EXPECT_EQ(form.EditorSample->palette().color(QPalette::Window), QColor(0, 0, 128));

  // With OVQWK_SCREENSHOT_DIR set, every page is saved as options-<page>.png.
  if (const char* dir = std::getenv("OVQWK_SCREENSHOT_DIR"); dir && *dir) {
    // Shown first so that each grab renders the laid-out window.
    form.show();
    for (int page = 0; page < form.NoteBook->count(); ++page) {
      form.NoteBook->setCurrentIndex(page);
      // Lets the page switch paint before the window is grabbed.
      runQueuedEvents();
      form.grab().save(QString::fromLocal8Bit(dir) + "/options-" +
                       form.NoteBook->tabText(page).toLower() + ".png");
    }
  }
}

TEST_F(OptionsDialogTest, OkStoresEveryFieldAndKeepsItInTheRegistry) {
  // The form is filled through its widgets as a user would, then Ok stores everything at once.
  TOptionsForm form;
  const std::string packets = Folder("Packets In Mixed Case");
  form.UserNameEdit->setText("Alex Morgan");
  form.AliasEdit->setText("Lighthouse Keeper");
  form.UserNameAddress->setText("alex.morgan@a-very-long-domain-name.example.org");
  form.AutosigCheck->setChecked(true);
  form.UserSigMemo->setPlainText("Alex\n73 de Lighthouse");
  // The scripted folder picker returns the path with a trailing separator; the field shows it as
  // returned, and only storing removes the separator.
  dialogs().expect(Kind::PickFolder, packets + "/");
  form.Button5->click();
  EXPECT_EQ(form.MailEdit->text().toStdString(), packets + "/");
  ASSERT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(dialogs().requests()[0].title, "Look for mail packets in directory :");
  form.ViewerColorBox->setCurrentText("Navy");
  form.QuoteColorBox->setCurrentText("Teal");
  form.ViewWordwrap->setChecked(false);
  // The font picker answers with family, size, bold and italic; the next answer, nullopt, cancels
  // the picker, so the editor font must stay as it was.
  dialogs().expectFont(FontChoice{"DejaVu Serif", 14, true, true});
  form.ViewFontButton->click();
  EXPECT_EQ(form.ViewerSample->font().family(), "DejaVu Serif");
  dialogs().expectFont(std::nullopt);
  form.EditFontButton->click();
  EXPECT_EQ(form.EditorSample->font().family(), "DejaVu Sans Mono") << "cancelled";
  form.Quote->setChecked(true);
  form.ShowNewFiles->setChecked(true);
  form.MaxLineEdit->setText("79");
  // Button ids become the stored values: close choice 2 gives ManagerAction 2 and reply button 1
  // gives HandleReplies 1.
  form.CloseButtons->button(2)->click();
  form.ReplyButtons->button(1)->click();
  form.TerminalCheck->setChecked(true);
  form.TerminalEdit->setText("minicom -D /dev/ttyS0");
  // Button1 is Ok.
  form.Button1->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);

  const SettingsRecord& s = packetState().Settings;
  EXPECT_EQ(s.UserName, "Alex Morgan");
  EXPECT_EQ(s.UserAlias, "Lighthouse Keeper");
  // The address is cut to its first 40 characters: the 11 of "alex.morgan", the "@", the 23 of the
  // domain's first label and ".exam".
  EXPECT_EQ(s.UserAddress, "alex.morgan@a-very-long-domain-name.exam") << "cut to 40";
  EXPECT_TRUE(s.AutoSignature);
  EXPECT_EQ(s.SignatureLines, (std::vector<std::string>{"Alex", "73 de Lighthouse"}));
  EXPECT_EQ(s.PacketsDir, packets) << "as picked, without the separator, never upper-cased";
  EXPECT_EQ(ColorToName(s.ViewerTextColor), "Navy");
  EXPECT_EQ(ColorToName(s.ViewerQuoteColor), "Teal");
  // The editor header box had no selection, so Ok leaves the stored Blue in place instead of
  // taking a colour from the box.
  EXPECT_EQ(ColorToName(s.EditorHeaderColor), "Blue") << "a colour not offered is kept";
  EXPECT_FALSE(s.ViewerWordWrap);
  EXPECT_EQ(s.ViewerFont.Name, "DejaVu Serif");
  EXPECT_EQ(s.ViewerFont.Size, 14);
  EXPECT_TRUE(s.ViewerFont.Bold && s.ViewerFont.Italic);
  EXPECT_EQ(s.EditorFont.Name, "DejaVu Sans Mono");
  EXPECT_EQ(s.MaxLineLength, 79);
  EXPECT_EQ(s.ManagerAction, 2);
  EXPECT_EQ(s.HandleReplies, 1);
  EXPECT_TRUE(s.RunTerminal);
  EXPECT_EQ(s.TerminalCommand, "minicom -D /dev/ttyS0");
  EXPECT_TRUE(ReadConfigFlag(ConfigFlag::kEditorSection, ConfigFlag::kQuotes, false));
  EXPECT_TRUE(ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowNewFiles, false));
  // Read with the default true: getting false shows that Ok wrote the unchecked box, rather than
  // leaving the flag unwritten.
  EXPECT_FALSE(ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowInfo, true));

  // Kept at once: a reader started now reads what Ok stored.
  SettingsRecord reread;
  WindowPlacement placement;
  // A fresh record loaded from the store, so these checks see what was written and not the
  // in-memory settings.
  LoadSettings(reread, placement);
  EXPECT_EQ(reread.UserName, "Alex Morgan");
  EXPECT_EQ(reread.PacketsDir, packets);
  EXPECT_EQ(reread.SignatureLines, s.SignatureLines);
  EXPECT_EQ(reread.ViewerFont.Name, "DejaVu Serif");
  EXPECT_EQ(ColorToName(reread.EditorHeaderColor), "Blue");
  EXPECT_EQ(reread.MaxLineLength, 79);

  // A second form takes its values from the stored settings, so it must show what the first one
  // saved.
  TOptionsForm again;
  EXPECT_EQ(again.UserNameEdit->text(), "Alex Morgan");
  EXPECT_EQ(again.ViewerColorBox->currentText(), "Navy");
  EXPECT_EQ(again.ViewerSample->font().family(), "DejaVu Serif");
  EXPECT_EQ(again.CloseButtons->checkedId(), 2);
  EXPECT_TRUE(again.Quote->isChecked());
}

TEST_F(OptionsDialogTest, OkRefusesAFaultOnItsPageAndStoresNothing) {
  TOptionsForm form;
  form.show();
  form.UserNameEdit->clear();
  // The scripted message service answers Ok to a box showing exactly this text.
  messages().expect(MsgResult::Ok, kNameMissingText);
  form.Button1->click();
  EXPECT_TRUE(form.isVisible());
  // The name fault sends the user back to page 0, User, and the box is a warning.
  EXPECT_EQ(form.NoteBook->currentIndex(), 0);
  EXPECT_EQ(messages().shown().back().kind, MsgKind::Warning);

  form.UserNameEdit->setText("Somebody Else");
  // 300 is above the largest length accepted, 255.
  form.MaxLineEdit->setText("300");
  messages().expect(MsgResult::Ok, kOutOfRangeText);
  form.Button1->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.NoteBook->currentIndex(), 2) << "the Editor page";
  // The refused field is refilled with 79, not the stored 72, so the next Ok passes.
  EXPECT_EQ(form.MaxLineEdit->text(), "79");
  // A refused Ok stores nothing, not even the name that had become valid.
  EXPECT_EQ(packetState().Settings.UserName, "JOHN READER") << "nothing stored yet";

  // Both faults are gone, so Ok now stores and hides the dialog.
  form.Button1->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(packetState().Settings.MaxLineLength, 79);
  // No queued answer is left over, so each expected box did appear.
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(OptionsDialogTest, TheNameTakesTheKeysTypedWhenTheDialogOpens) {
  // With the stored name empty, the name field holds the keyboard focus when the dialog opens.
  packetState().Settings.UserName.clear();
  TOptionsForm form;
  form.show();
  form.activateWindow();
  // Until the window is active there is no focus widget to send keys to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // Keys go to whatever holds the focus, so the text lands in the name field only if the focus was
  // put there.
  QTest::keyClicks(QApplication::focusWidget(), "ALEX MORGAN");
  EXPECT_EQ(form.UserNameEdit->text(), "ALEX MORGAN");
}

TEST_F(OptionsDialogTest, CtrlTabStepsThroughEveryPage) {
  TOptionsForm form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // Ctrl+Tab is sent from whichever widget holds the focus on each page, so no widget on the way
  // may consume it.
  for (int page = 1; page < form.NoteBook->count(); ++page) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "page " << page;
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.NoteBook->currentIndex(), page)
        << "from " << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    // Setting the page even after a failed step keeps the loop on course, so every later page is
    // still tried.
    form.NoteBook->setCurrentIndex(page);
  }
}

TEST_F(OptionsDialogTest, ALineLengthThatIsNoNumberIsRefusedAsTheFieldIsLeft) {
  TOptionsForm form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.NoteBook->setCurrentIndex(2);
  form.MaxLineEdit->setFocus();
  // The check runs when the focus leaves the field, not on each key typed.
  form.MaxLineEdit->setText("seventy");
  messages().expect(MsgResult::Ok, kNotANumberText);
  form.QuoteHdrEdit->setFocus();
  // Lets any queued check and its box run before the results are read.
  runQueuedEvents();
  EXPECT_EQ(messages().pending(), 0u);
  // Leaving the field gives an information box, unlike the warning shown on Ok.
  EXPECT_EQ(messages().shown().back().kind, MsgKind::Information);
  EXPECT_EQ(form.MaxLineEdit->text(), "79");
  // The field is refilled with 79 and takes the focus back.
  EXPECT_TRUE(form.MaxLineEdit->hasFocus());
}

TEST_F(OptionsDialogTest, CancelStaysForATypedFolderButNeverForTheOneGiven) {
  // A folder typed that does not exist keeps the user in the dialog.
  {
    TOptionsForm form;
    form.show();
    form.UserNameEdit->setText("Not kept");
    // A replies folder typed that does not exist.
    form.RepEdit->setText(QString::fromStdString((tempDir() / "typo").string()));
    messages().expect(MsgResult::Ok, kNoReplyDirText);
    // Cancel gives two boxes, in this order: the folder fault, then the box that the reader cannot
    // operate.
    messages().expect(MsgResult::Ok, kCannotOperateText);
    form.Button2->click();
    EXPECT_TRUE(form.isVisible());
    // The dialog stays open on page 1, Directories, where the faulty field is.
    EXPECT_EQ(form.NoteBook->currentIndex(), 1);
    // Escape and the frame's close ask the same.
    messages().expect(MsgResult::Ok, kNoReplyDirText);
    messages().expect(MsgResult::Ok, kCannotOperateText);
    // Closing the frame runs the same check as Cancel and is refused the same way.
    form.close();
    EXPECT_TRUE(form.isVisible());
    // Back on the folder it was given, which exists, so Cancel may leave.
    form.RepEdit->setText(QString::fromStdString(packetState().Settings.RepliesDir));
    form.Button2->click();
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(packetState().Settings.UserName, "JOHN READER") << "Cancel stores nothing";

  // A default folder that does not exist is reported, and Cancel leaves.
  packetState().Settings.PacketsDir = (tempDir() / "Desktop").string();
  TOptionsForm form;
  form.show();
  messages().expect(MsgResult::Ok, kNoMailDirText);
  messages().expect(MsgResult::Ok, kCannotOperateText);
  // The same two boxes appear, but because the wrong folder is the one the dialog was given and
  // not one typed, Cancel leaves.
  form.Button2->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(OptionsDialogTest, StartUpOpensTheOptionsWhileTheNameIsMissing) {
  // An empty stored name makes the main window open the options when it is made.
  WriteRegString(RegRoot::LocalMachine, kUserKey, "Name", "");
  int shown = 0;
  // answerModal runs the callback once the modal options dialog appears: the first Ok is refused
  // for the empty name, the second stores the typed one.
  answerModal<TOptionsForm>([&](TOptionsForm* options) {
    ++shown;
    messages().expect(MsgResult::Ok, kNameMissingText);
    options->Button1->click();
    options->UserNameEdit->setText("ALEX MORGAN");
    options->Button1->click();
  });
  MakeForm();
  // The dialog opens once, since the second Ok leaves the name filled in.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(packetState().Settings.UserName, "ALEX MORGAN");
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, kUserKey, "Name", ""), "ALEX MORGAN")
      << "kept at once";
  ShowActive();
  runQueuedEvents();
  // With the name stored, activating the window opens no dialog, and the menus are enabled again.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "filled in: later activations ask nothing";
  EXPECT_TRUE(form->CurrentMenuState()[MenuItem::FileOpenItem].enabled) << "menus back on";
}

TEST_F(OptionsDialogTest, OkAppliesTheViewerSettingsToTheOpenViewer) {
  MakeForm();
  ShowActive();
  OpenFromMenu(WriteQwk(SamplePacket()));
  TMsgDisplayForm* viewer = ViewerForm();
  ASSERT_NE(viewer, nullptr);
  const QString subject = viewer->Subject->text();
  // Word wrap is on at first, so the change to NoWrap below shows Ok's effect.
  ASSERT_NE(viewer->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

  answerModal<TOptionsForm>([](TOptionsForm* options) {
    options->ViewerColorBox->setCurrentText("Navy");
    options->ViewerHdrBkGrnd->setCurrentText("Yellow");
    options->ViewWordwrap->setChecked(false);
    options->Button1->click();
  });
  // Opens the options from the menu; the modal dialog is answered by the callback above.
  form->Options1Click();
  runQueuedEvents();
  ASSERT_EQ(ViewerForm(), viewer) << "the same viewer";
  // Navy reaches the text's Base colour (0, 0, 128) and Yellow the header panel (255, 255, 0), on
  // the viewer already open.
  EXPECT_EQ(viewer->Memo1->palette().color(QPalette::Base), QColor(0, 0, 128));
  EXPECT_EQ(viewer->Panel1->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(viewer->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  // The same message is still shown, so applying the settings does not reload the viewer.
  EXPECT_EQ(viewer->Subject->text(), subject) << "on the same message";
  // Running the dialog leaves no operation marked busy.
  EXPECT_FALSE(packetState().Operation.OperationBusy);
}

}  // namespace
}  // namespace ov::test
