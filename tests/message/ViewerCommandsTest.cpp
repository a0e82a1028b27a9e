// The viewer's own commands: the save and print layouts, printing copies
// and to file through the print service (laid out into PDF files), the keys
// in the text, links and mail addresses under a double click, find with the
// shared find dialog and go to line with TForm4.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "message/FindDialogs.h"
#include "message/Gotodlg.h"
#include "message/Links.h"
#include "message/MessageExport.h"
#include "tests/message/ViewerFixture.h"

// gtest finds PrintTo by argument-dependent lookup, which for QString searches the global
// namespace, so failures print QString values as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ov {
namespace {

using Kind = ScriptedDialogService::Kind;
using test::dialogs;
using test::messages;
using ShellKind = ScriptedShellService::Kind;

// The callback runs once the event loop turns inside the modal dialog opened by the next call. It
// fails if the active modal widget is not a T.
template <typename T>
void AnswerModal(std::function<void(T*)> answer) {
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answer(dialog);
  });
}

class ViewerCommandsTest : public test::ViewerWindowTest {
 protected:
  // One message with a status byte, shown in the viewer.
  void showMessage(char status, std::vector<std::string> lines) {
    builder::Message m = message(4711, std::move(lines));
    m.status = status;
    m.subject = "Printing";
    m.reference = 42;
    openPacket(onePacket({m}));
    makeForm();
    show(1, 1);
  }

  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to Memo1, so they pass through the viewer's key handling inside the text.
    QTest::keyClick(form->Memo1, static_cast<Qt::Key>(key), modifiers);
  }

  // Line is 1-based. UpdateCaretInfo is called after the cursor is moved in code, so the viewer's
  // caret information follows it.
  void caretToLine(int line) {
    QTextCursor cursor(form->Memo1->document()->findBlockByNumber(line - 1));
    form->Memo1->setTextCursor(cursor);
    form->Memo1->UpdateCaretInfo();
  }

  // The file the save dialog is answered with, and its bytes afterwards.
  std::filesystem::path savedFile() const { return test::tempDir() / "saved.txt"; }
};

// LinkInLine takes the first link in a line. TrimLink drops a trailing full stop, comma or slash
// and a surrounding quote mark, and a mailto text is no link. IsOpenableLink accepts http and ftp
// links with a host. It refuses an empty host, a blank inside the host, and the file and
// javascript schemes. TrimMailAddress drops a trailing '.' or '?' but keeps a leading quote mark,
// and an address without a dot after the '@' is refused.
TEST(ViewerLinksTest, LinksAndAddressesAreCutAsTheViewerOpensThem) {
  const struct {
    const char* line;
    const char* opened;
  } links[] = {
      {"See http://example.com/page. for more", "http://example.com/page"},
      {"Secure: https://example.org/,", "https://example.org"},
      {"\"http://a.example/x\" quoted", "http://a.example/x"},
      {"Files at ftp://files.example.net/pub.", "ftp://files.example.net/pub"},
      {"first http://one.example then https://two.example", "http://one.example"},
      {"no link on this line", ""},
      {"mailto:john@example.com", ""},
  };
  for (const auto& c : links) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TrimLink(LinkInLine(QString::fromLatin1(c.line))), QString::fromLatin1(c.opened));
  }
  EXPECT_TRUE(IsOpenableLink("http://example.com/page"));
  EXPECT_TRUE(IsOpenableLink("ftp://files.example.net/pub"));
  for (const char* refused : {"http://", "http://exa mple.com", "file:///etc/passwd", "javascript:x"})
    EXPECT_FALSE(IsOpenableLink(QString::fromLatin1(refused))) << refused;

  EXPECT_EQ(TrimMailAddress("john@example.com."), "john@example.com");
  EXPECT_EQ(TrimMailAddress("\"ann@example.org?"), "\"ann@example.org");
  EXPECT_TRUE(LooksLikeMailAddress("john@example.com"));
  EXPECT_FALSE(LooksLikeMailAddress("john@example"));
}

// The status byte decides the received text: '*' gives YES (PRIVATE), '+' gives NO (PRIVATE), ' '
// gives NO and '#' gives YES. The saved heading has 8 lines, the first three empty. The right-hand
// fields start at column 51, since 22 + 28 = 50. The To line is exactly 60 characters for every
// mark. The printed form indents by five, uses 33 fixed blanks before Recvd, and shows only the
// conference name.
TEST(MessageLayoutTest, HeadingsPlaceTheReceivedMarkAndTheFieldsInTheirColumns) {
  MessageHeading heading;
  heading.header = BlankHeader();
  PutField(heading.header, QwkField::Number, "123");
  PutField(heading.header, QwkField::Date, "01-15-24");
  PutField(heading.header, QwkField::Time, "12:00");
  PutField(heading.header, QwkField::To, "JOHN READER");
  PutField(heading.header, QwkField::From, "JANE SENDER");
  PutField(heading.header, QwkField::Subject, "Hello");
  PutField(heading.header, QwkField::Reference, "42");
  heading.messageNumber = 3;
  heading.messageCount = 9;
  heading.mailLine = "001  General";
  heading.conferenceName = "General";

  const struct {
    char status;
    const char* received;
  } marks[] = {{'*', "YES  (PRIVATE)"}, {'+', "NO  (PRIVATE)"}, {' ', "NO"}, {'#', "YES"}};
  for (const auto& m : marks) {
    SCOPED_TRACE(std::string(1, m.status));
    heading.header[0] = static_cast<uint8_t>(m.status);
    const auto saved = SavedHeadingLines(heading);
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_EQ(saved[5].size(), 60u) << "the received text ends at column 60";
    EXPECT_TRUE(saved[5].ends_with(std::string("Recvd: ") + m.received));
    const auto printed = PrintedHeadingLines(heading);
    EXPECT_EQ(printed[5], "       To: JOHN READER" + std::string(33, ' ') + "Recvd: " + m.received);
  }
  const auto saved = SavedHeadingLines(heading);
  EXPECT_EQ(saved[0] + saved[1] + saved[2], "");
  EXPECT_EQ(saved[3], "Date: 01-15-24 (12:00)" + std::string(28, ' ') + "Number: 123    # 3 of 9");
  EXPECT_EQ(saved[4], "From: JANE SENDER" + std::string(33, ' ') + "Refer#: 42      ");
  EXPECT_EQ(saved[6], "Subj: Hello" + std::string(39, ' ') + "Conf: ( 001  General )");
  EXPECT_EQ(saved[7], std::string(81, '-'));
  const auto printed = PrintedHeadingLines(heading);
  EXPECT_EQ(printed[6], "     Subj: Hello" + std::string(39, ' ') + "Conf: ( General )");
  EXPECT_EQ(printed[7], "     " + std::string(80, '-'));
}

TEST_F(ViewerCommandsTest, SaveWritesTheHeadingAndEveryLineOfTheText) {
  // The third line has a byte above 127, which the saved file must keep unchanged.
  showMessage('-', {"First line", "", "Caf\x82 au lait"});
  dialogs().expect(Kind::SaveFile, savedFile().string());
  form->SaveMsg();
  // Lines end with CR LF and the Conf field shows the whole mail line.
  const std::string expected =
      "\r\n\r\n\r\n"
      "Date: 01-15-24 (12:00)" + std::string(28, ' ') + "Number: 4711   # 1 of 1\r\n" +
      "From: JANE SENDER" + std::string(33, ' ') + "Refer#: 42      \r\n" +
      "  To: JOHN READER" + std::string(33, ' ') + "Recvd: YES\r\n" +
      "Subj: Printing" + std::string(36, ' ') + "Conf: ( " + state().Packet.MailConferences[0] +
      " )\r\n" + std::string(81, '-') + "\r\n" +
      "First line\r\n\r\nCaf\x82 au lait\r\n";
  EXPECT_EQ(test::readFileBytes(savedFile()), expected);
  EXPECT_EQ(dialogs().requests().at(0).title, kSaveMsgTitle);

  // Cancelled: nothing is written.
  std::filesystem::remove(savedFile());
  // A save dialog answered with no file writes nothing.
  dialogs().expect(Kind::SaveFile, std::nullopt);
  form->SaveMsg();
  EXPECT_FALSE(std::filesystem::exists(savedFile()));

  // A file that cannot be written is named in the error box.
  const auto nowhere = test::tempDir() / "no-such-folder" / "saved.txt";
  dialogs().expect(Kind::SaveFile, nowhere.string());
  messages().expect(MsgResult::Ok, "Could not write file " + nowhere.string());
  form->SaveMsg();
}

// Cancelling prints nothing, and one copy gives one printer job. Printing to a file with two
// copies gives the file job, then, after Yes, one printer job per copy; after No it gives the file
// job alone. A file that cannot be written is reported and gives no job. Every job carries the
// printed lines and yields a PDF file.
TEST_F(ViewerCommandsTest, PrintingCopiesAndPrintToFileFollowTheDialog) {
  showMessage('*', {"Body one", "Body two"});
  const auto expectedLines = PrintedMessageLines(HeadingOfShownMessage(state()),
                                                 QStringList{"Body one", "Body two"});
  // Body lines are printed indented by five blanks.
  ASSERT_EQ(expectedLines.back(), "     Body two");
  const std::string pdf = (test::tempDir() / "printed.pdf").string();
  const std::string nowhere = (test::tempDir() / "no-such-folder" / "printed.pdf").string();

  const struct Case {
    const char* name;
    std::optional<PrintChoice> choice;
    std::optional<MsgResult> sendAlso;  // the question after the file was printed
    std::vector<std::string> jobFiles;  // of each job; empty: the printer
    const char* error;
  } cases[] = {
      {"cancelled", std::nullopt, std::nullopt, {}, nullptr},
      {"one copy", PrintChoice{1, ""}, std::nullopt, {""}, nullptr},
      {"to file, then both copies", PrintChoice{2, pdf}, MsgResult::Yes, {pdf, "", ""}, nullptr},
      {"to file only", PrintChoice{2, pdf}, MsgResult::No, {pdf}, nullptr},
      {"a file that cannot be written", PrintChoice{1, nowhere}, std::nullopt, {},
       "Could not print the message to the file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a clean printer, clean message boxes and no PDF file, so output left
    // over from a previous case cannot pass.
    test::printer().clear();
    test::printer().setPdfFolder(test::tempDir().string());
    messages().clear();
    std::filesystem::remove(pdf);
    test::printer().expectPrintDialog(c.choice);
    if (c.sendAlso) messages().expect(*c.sendAlso, kSendToPrinterAlsoText);
    if (c.error) messages().expect(MsgResult::Ok, c.error + nowhere);
    form->PrintMsg();
    EXPECT_EQ(test::printer().printDialogsShown(), 1);
    EXPECT_TRUE(dialogs().requests().empty()) << "the file is asked for once, by the print dialog";
    EXPECT_EQ(messages().shown().size(), c.sendAlso || c.error ? 1u : 0u) << "asked once";
    ASSERT_EQ(test::printer().jobs().size(), c.jobFiles.size());
    for (std::size_t i = 0; i < c.jobFiles.size(); ++i) {
      const auto& job = test::printer().jobs()[i];
      EXPECT_EQ(job.request.outputFile, c.jobFiles[i]);
      EXPECT_EQ(job.lines, expectedLines);
      EXPECT_TRUE(job.finished);
      EXPECT_EQ(test::readFileBytes(job.pdfFile).substr(0, 5), "%PDF-") << job.pdfFile;
    }
  }
}

// A print that cannot start is reported and records no job.
TEST_F(ViewerCommandsTest, APrinterThatCannotStartIsReported) {
  showMessage(' ', {"Body"});
  test::printer().expectPrintDialog(PrintChoice{});
  test::printer().failNextStart();
  messages().expect(MsgResult::Ok, "Could not print the message");
  form->PrintMsg();
  EXPECT_TRUE(test::printer().jobs().empty());
}

// Space scrolls one page in the middle of the text without calling the frame. At the end, Space
// steps to the next message. Left and Right step between messages, and with Alt between
// conferences. Delete and Print are handed over to the frame. Esc closes the viewer and tells the
// frame.
TEST_F(ViewerCommandsTest, KeysInTheTextPageStepAndHandOver) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("Line " + std::to_string(i));
  showMessage(' ', lines);
  // Sized and shown so the 200 lines overflow and the scroll bar gets a range.
  form->resize(600, 300);
  form->show();
  QCoreApplication::processEvents();
  QScrollBar* scroll = form->Memo1->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 0);

  press(Qt::Key_Space);
  EXPECT_GT(scroll->value(), 0) << "Space in the middle pages down";
  EXPECT_TRUE(frame.calls.empty());
  scroll->setValue(scroll->maximum());
  press(Qt::Key_Space);
  press(Qt::Key_Left);
  press(Qt::Key_Right);
  press(Qt::Key_Left, Qt::AltModifier);
  press(Qt::Key_Right, Qt::AltModifier);
  press(Qt::Key_Delete);
  press(Qt::Key_Print);
  press(Qt::Key_Delete, Qt::AltModifier);  // no other Alt key does anything
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"nextMessage", "previousMessage",
                                                    "nextMessage", "previousConference",
                                                    "nextConference", "deleteMessage",
                                                    "printMessage"}));
  press(Qt::Key_Escape);
  // The deferred delete is delivered here, so the deleted form reads as null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull()) << "Esc closes the viewer";
  EXPECT_EQ(frame.calls.back(), "viewerClosed");
}

TEST_F(ViewerCommandsTest, DoubleClickOpensTheLinkOfTheLineOrWritesToTheSelectedAddress) {
  showMessage(' ', {"Hello", "Read http://example.com/news. now", "Mail john@example.com.",
                    "Plain words", "Broken http://"});
  form->resize(600, 300);
  form->show();
  QCoreApplication::processEvents();

  // A real double click on the first word of the link line.
  const QRect word = form->Memo1->cursorRect(
      QTextCursor(form->Memo1->document()->findBlockByNumber(1)));
  // Four pixels right of the caret's rectangle at the line start lands inside the first word.
  QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton, {}, word.center() + QPoint(4, 0));
  ASSERT_EQ(test::shell().requests().size(), 1u);
  EXPECT_EQ(test::shell().requests()[0],
            (ScriptedShellService::Request{ShellKind::Url, "http://example.com/news"}));

  // A real double click inside an address selects it from blank to blank
  // (with its full stop, which the mail-to drops).
  QTextCursor inAddress(form->Memo1->document()->findBlockByNumber(2));
  // The offset is 5 for "Mail " plus 5 for "john@", and 2 more.
  inAddress.setPosition(inAddress.position() + 12);  // "exa|mple"
  QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton, {},
                     form->Memo1->cursorRect(inAddress).center() + QPoint(2, 0));
  EXPECT_EQ(form->Memo1->textCursor().selectedText(), "john@example.com.");
  EXPECT_EQ(frame.calls, std::vector<std::string>{"mailToAddress john@example.com"});

  // A selection without an address does nothing.
  caretToLine(4);
  form->Memo1->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  form->Memo1DblClick();
  EXPECT_EQ(frame.calls.size(), 1u);
  EXPECT_EQ(test::shell().requests().size(), 1u);

  // A link that is no address, or that the desktop refuses, is reported.
  caretToLine(5);
  // A link with nothing after the scheme is reported by the text the viewer cut from it.
  messages().expect(MsgResult::Ok, "Could not execute associated program with http:");
  form->Memo1DblClick();
  caretToLine(2);
  test::shell().failNext();
  messages().expect(MsgResult::Ok,
                    "Could not execute associated program with http://example.com/news");
  form->Memo1DblClick();
  // The first request came from the real double click; the second is the one the shell failed.
  EXPECT_EQ(test::shell().requests().size(), 2u) << "the broken link never reaches the desktop";
}

TEST_F(ViewerCommandsTest, FindUsesTheSharedFindDialogAndTellsWhenNothingIsFound) {
  showMessage(' ', {"A needle here", "hay", "another Needle there"});
  form->Memo1->setFindStr("previous");
  form->ViewerFind();
  ASSERT_TRUE(form->FindDialog1->isVisible());
  EXPECT_EQ(form->FindDialog1->FindText(), "previous") << "preset with the last search";

  form->FindDialog1->FindEdit->setText("needle");
  form->FindDialog1->MatchCaseCheck->setChecked(false);
  form->FindDialog1->FindNextBtn->click();
  EXPECT_EQ(form->Memo1->textCursor().selectedText(), "needle");
  EXPECT_EQ(form->Memo1->CurrY(), 1);
  form->ViewerFindNext();
  EXPECT_EQ(form->Memo1->textCursor().selectedText(), "Needle");
  EXPECT_EQ(form->Memo1->CurrY(), 3);

  form->FindDialog1->FindEdit->setText("needle");
  form->FindDialog1->MatchCaseCheck->setChecked(true);
  form->FindDialog1->UpRadio->setChecked(true);
  form->FindDialog1->FindNextBtn->click();
  EXPECT_EQ(form->Memo1->CurrY(), 1) << "up, matching case";

  form->FindDialog1->FindEdit->setText("zebra");
  messages().expect(MsgResult::Ok, "The search string \"zebra\" not found.");
  form->FindDialog1->FindNextBtn->click();

  form->Close1Click();
  EXPECT_FALSE(form->FindDialog1->isVisible()) << "the dialog closes with the viewer";
}

// The dialog starts with the caret's line. Both -1 and a text that is no number keep it open. 3
// moves the caret. 5, past the four lines, and 0 and -7 are reported with the typed text and leave
// the caret where it was. Cancel also leaves it.
TEST_F(ViewerCommandsTest, GoToLineRefusesMinusOneAndReportsALineTooLarge) {
  showMessage(' ', {"one", "two", "three", "four"});
  AnswerModal<TForm4>([](TForm4* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Goto line");
    EXPECT_EQ(dialog->Edit1->text(), "1") << "preset with the caret's line";
    dialog->Edit1->setText("-1");
    dialog->OkBtn->click();
    EXPECT_TRUE(dialog->isVisible()) << "-1 keeps the dialog open";
    dialog->Edit1->setText("x");
    dialog->OkBtn->click();
    EXPECT_TRUE(dialog->isVisible()) << "so does a text that is no number";
    dialog->Edit1->setText("3");
    dialog->OkBtn->click();
  });
  form->ViewerGotoLine();
  EXPECT_EQ(form->Memo1->CurrY(), 3);

  for (const char* typed : {"5", "0", "-7"}) {
    SCOPED_TRACE(typed);
    AnswerModal<TForm4>([typed](TForm4* dialog) {
      dialog->Edit1->setText(typed);
      dialog->OkBtn->click();
    });
    messages().expect(MsgResult::Ok, LineTooLargeText(typed));
    form->ViewerGotoLine();
    EXPECT_EQ(form->Memo1->CurrY(), 3) << "the caret stays";
  }

  AnswerModal<TForm4>([](TForm4* dialog) { dialog->CancelBtn->click(); });
  form->ViewerGotoLine();
  EXPECT_EQ(form->Memo1->CurrY(), 3);
}

// Writes viewer-popup.png into OVQWK_SCREENSHOT_DIR when that is set.
TEST_F(ViewerCommandsTest, ScreenshotOfThePopupMenu) {
  const char* folder = std::getenv("OVQWK_SCREENSHOT_DIR");
  // Without the variable the test is skipped.
  if (!folder) GTEST_SKIP() << "OVQWK_SCREENSHOT_DIR is not set";
  showMessage(' ', {"Read http://example.com/news for more."});
  // stepEnabled is set before UpdateMenus, so the popup is drawn in the state it reflects.
  frame.stepEnabled = false;  // the last message: no Next, no Prev
  form->resize(600, 300);
  form->show();
  form->UpdateMenus();
  form->ViewPopUp->popup(form->mapToGlobal(QPoint(40, 100)));
  QCoreApplication::processEvents();
  // The menu is grabbed as it is shown on screen, after the events have been processed.
  ASSERT_TRUE(form->ViewPopUp->grab().save(QString::fromLocal8Bit(folder) + "/viewer-popup.png"));
  form->ViewPopUp->hide();
}

}  // namespace
}  // namespace ov
