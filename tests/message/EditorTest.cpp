/*
 * Tests the reply editor end to end, through the fixture's editor over a recording host. Boxes,
 * file dialogs, the shell and the printer are all scripted services, primed before the action that
 * uses them. Whether a reply was posted is read from the packet's reply count. A post is checked
 * by showing the "Replies" conference and reading the message back as the viewer would, so
 * wrapping, character conversion and the leading empty line are all seen as stored. A closed
 * editor is detected when its QPointer becomes null.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>

#include "message/ComposeRules.h"
#include "message/EditorInserts.h"
#include "message/FindDialogs.h"
#include "message/Gotodlg.h"
#include "packet/MimeParts.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyFile.h"
#include "tests/message/EditorFixture.h"
#include "tools/TextFiles.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

// Grows by one for each new reply posted. Changing an existing reply in place leaves it as it is.
int RepliesPosted() { return packetState().Packet.ReplyCount; }

// The reference number is compared trimmed, so padding around the digits in the panel doesn't
// matter.
std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// A quoted reply opens with an empty line, then the quote header, then each quoted line prefixed
// with the author's initials; the empty line inside the quote gets no prefix. Because nothing was
// typed, the editor is not marked as changed and Post stays off. Closing it therefore asks nothing
// and posts nothing, yet still tells the host once that it closed and once to reload.
TEST_F(EditorTest, AQuotedReplyOpensUnchangedAndClosesWithoutQuestionOrPost) {
  OpenSample();
  Show("001", 1);
  AcceptReply(true);
  OpenEditor();

  EXPECT_EQ(Text(), (QStringList{"", "< SAM SYSOP said in a message to JOHN READER >",
                                 "SS> Did it arrive?", "", "SS> It is on the board now.", ""}));
  EXPECT_EQ(editor->Memo1->textCursor().position(), 0);
  EXPECT_FALSE(editor->Modified());
  EXPECT_FALSE(editor->Post1->isEnabled());
  EXPECT_EQ(editor->windowTitle(), "Msg Editor");
  EXPECT_EQ(editor->UpFrom->text(), "JOHN READER");
  EXPECT_EQ(editor->UpTo->text(), "SAM SYSOP");
  EXPECT_EQ(editor->Subject->text(), "Re: Packet news");
  EXPECT_EQ(Trimmed(editor->ReferNum->text()), "10");
  EXPECT_EQ(editor->Status->text(), "(PUBLIC)");
  EXPECT_EQ(editor->Conf->text(), "General Chat");
  EXPECT_EQ(editor->IDX->text(), "1");
  EXPECT_TRUE(editor->DateTime->text().contains(" at ")) << editor->DateTime->text().toStdString();

  EXPECT_TRUE(editor->close());
  EXPECT_TRUE(messages().shown().empty());
  EXPECT_EQ(RepliesPosted(), 0);
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(host.reloadRequests, 1);
}

// Four rounds share one host. Closing with No posts nothing. Escape with Yes posts. Post posts
// without asking, and Cancel drops the text without asking. Only the first two rounds raise a box,
// which is why two boxes and four closes are expected at the end.
TEST_F(EditorTest, ChangedTextIsPostedOnlyWhenTheUserSaysSo) {
  OpenSample();
  Show("001", 1);

  AcceptReply(false);
  OpenEditor();
  Type("Thanks.");
  EXPECT_TRUE(editor->Post1->isEnabled());
  messages().expect(MsgResult::No, "Post message to SAM SYSOP");
  EXPECT_TRUE(editor->close());
  ASSERT_EQ(messages().shown().size(), 1u);
  EXPECT_EQ(messages().shown()[0].text, "Post message to SAM SYSOP");
  EXPECT_EQ(messages().shown()[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(messages().shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(RepliesPosted(), 0);

  AcceptReply(false);
  OpenEditor();
  Type("Thanks.");
  messages().expect(MsgResult::Yes, "Post message to SAM SYSOP");
  QTest::keyClick(editor->Memo1, Qt::Key_Escape);
  // The form goes away after the key press has been handled, so the test waits for the QPointer to
  // clear.
  EXPECT_TRUE(eventually([this] { return editor.isNull(); }));
  EXPECT_EQ(RepliesPosted(), 1);

  AcceptReply(false);
  OpenEditor();
  Type("Posted at once.");
  editor->Post1->trigger();
  EXPECT_TRUE(eventually([this] { return editor.isNull(); }));
  EXPECT_EQ(RepliesPosted(), 2);

  AcceptReply(false);
  OpenEditor();
  Type("Dropped.");
  editor->Cancel1->trigger();
  EXPECT_TRUE(eventually([this] { return editor.isNull(); }));
  EXPECT_EQ(RepliesPosted(), 2);
  EXPECT_EQ(messages().shown().size(), 2u);
  EXPECT_EQ(host.closes, 4);
}

// Closing the reply file makes the post fail. The editor then stays open with the text and its
// changed state, and the host is not told that it closed.
TEST_F(EditorTest, TextThatCannotBePostedStaysInTheOpenEditor) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  Type("Precious words.");
  packetState().Packet.ReplyFile.close();

  messages().expect(MsgResult::Ok, "Could not create SAM SYSOP");
  editor->Post1->trigger();
  // Runs any queued events first, so a close queued by the failed post would already have happened
  // before the checks below.
  runQueuedEvents();
  ASSERT_FALSE(editor.isNull());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(Text().contains("Precious words."));
  EXPECT_TRUE(editor->Modified());
  EXPECT_EQ(host.closes, 0);
  EXPECT_EQ(RepliesPosted(), 0);

  // Closing again asks again; once the reply file is back the post goes through.
  OpenReplyFile();
  messages().expect(MsgResult::Yes, "Post message to SAM SYSOP");
  EXPECT_TRUE(editor->close());
  EXPECT_EQ(RepliesPosted(), 1);
  // The reply is read back as the first message of the Replies conference. The stored text starts
  // with an empty line before what was typed.
  const LoadedMessage reply = Show("Replies", 1);
  EXPECT_EQ(reply.text.lines, (std::vector<std::string>{"", "Precious words."}));
}

// In QWKE mode, ReferNum, Status and two labels are hidden, and the conference moves below the
// subject, lined up with it. The status moves into the title. The long To and subject are shown in
// place of the short header fields.
TEST_F(EditorTest, QwkePanelShowsTheConferenceLineBelowTheSubject) {
  OpenSample(true);
  Show("001", 1);
  AcceptReply(false);
  packetState().Compose.ComposeAreaFlags = AreaFlagsOf("aXE");
  packetState().Compose.LongTo = "Sam Sysop of the Board";
  packetState().Compose.LongSubject = "Re: Packet news, and a subject far longer than the panel";
  OpenEditor();

  for (PanelText* hidden : {editor->ReferNum, editor->Status, editor->Label6, editor->Label7})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_GT(editor->Conf->y(), editor->Subject->y());
  EXPECT_EQ(editor->Conf->x(), editor->Subject->x());
  EXPECT_EQ(editor->Label8->x(), editor->Label4->x());
  EXPECT_EQ(editor->windowTitle(), "Msg Editor (PUBLIC)");
  EXPECT_EQ(editor->Conf->text(), "General Chat     EchoMail General ");
  EXPECT_EQ(editor->UpTo->text(), "Sam Sysop of the Board");
  EXPECT_EQ(editor->Subject->text(), "Re: Packet news, and a subject far longer than the panel");
  // After the resize, the subject's right edge (right() + 1, that is x + width) must sit 6 pixels
  // inside the panel, so the subject follows the panel's width.
  editor->resize(900, 300);
  EXPECT_EQ(editor->Subject->geometry().right() + 1, editor->Panel1->width() - 6)
      << "the subject takes its row to the panel's edge";
}

// The board cuts a long Internet address to 25 characters in the header;
// a reply is proposed to, and posted to, the whole address of the QWKE
// From line.
TEST_F(EditorTest, AReplyToALongSenderGoesToTheWholeAddress) {
  builder::Packet packet = SamplePacket(true);
  builder::Message& answered = packet.messages[0];
  answered.from = "ALEXANDRA.LONGNAME@EXAMPL";
  answered.lines.insert(answered.lines.begin(), {"From: alexandra.longname@example.com", ""});
  const fs::path file = fs::path(packetState().Settings.PacketsDir) / "OVRIK.QWK";
  builder::writeQwk(packet, file);
  ASSERT_TRUE(OpenPacket(file.string()));
  Show("001", 1);
  StartReply(packetState(), packetState().Compose);

  SendDlgRules dialog;
  dialog.FormCreate();
  EXPECT_EQ(dialog.c.To, "alexandra.longname@example.com");
  dialog.SpeedButton1Click();
  dialog.SpeedButton1Click();
  EXPECT_EQ(dialog.c.To, "alexandra.longname@example.com") << "the swap comes back to it";
  dialog.OKBtnClick();
  ASSERT_TRUE(dialog.FormCloseQuery());
  OpenEditor();
  EXPECT_EQ(editor->UpTo->text(), "alexandra.longname@example.com");
  Type("Thanks.");
  editor->Post1Click();
  ASSERT_EQ(RepliesPosted(), 1);

  const LoadedMessage reply = Show("Replies", 1);
  EXPECT_EQ(reply.qwkeFields.to, "alexandra.longname@example.com");
  EXPECT_EQ(GetField(reply.header, QwkField::To), "ALEXANDRA.LONGNAME@EXAMPL");
}

// A reply to the author of a message whose QWKE From line is longer than
// the header's 25 characters goes to the whole name and carries no forward
// block; swapped to the message's recipient, it names the author in one.
TEST_F(EditorTest, OnlyAReplyToSomeoneOtherThanALongSenderCarriesTheForwardBlock) {
  // Both cases post to the same packet, so the count of posted replies is also the place of the
  // newest reply in the Replies conference: 1, then 2.
  builder::Packet packet = SamplePacket(true);
  builder::Message& answered = packet.messages[0];
  answered.lines.insert(answered.lines.begin(), {"From: Samuel Sysop of the Offline Board", ""});
  const fs::path file = fs::path(packetState().Settings.PacketsDir) / "OVRIK.QWK";
  builder::writeQwk(packet, file);
  ASSERT_TRUE(OpenPacket(file.string()));

  struct Case {
    bool swapped;
    const char* to;
    bool forwardBlock;
  };
  int posted = 0;
  for (const Case& c : {Case{false, "Samuel Sysop of the Offline Board", false},
                        Case{true, "JOHN READER", true}}) {
    // Labels any failure with the case's recipient, so the two passes of the loop can be told
    // apart.
    SCOPED_TRACE(c.to);
    Show("001", 1);
    StartReply(packetState(), packetState().Compose);
    SendDlgRules dialog;
    dialog.FormCreate();
    if (c.swapped) dialog.SpeedButton1Click();
    EXPECT_EQ(dialog.c.To, c.to);
    dialog.OKBtnClick();
    ASSERT_TRUE(dialog.FormCloseQuery());
    OpenEditor();
    Type("Thanks.");
    editor->Post1Click();
    ASSERT_EQ(RepliesPosted(), ++posted);

    const std::vector<std::string> lines = Show("Replies", posted).text.lines;
    // A forward block is found by a line that starts with the fixed forward prefix and the
    // sender's whole name.
    const bool forwardBlock = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("* Originally From:  Samuel Sysop of the Offline Board", 0) == 0;
    });
    EXPECT_EQ(forwardBlock, c.forwardBlock);
  }
}

// Ctrl+T and Ctrl+Y must leave the text unchanged. Ctrl+S turns automatic signing on and turns off
// the Sign menu item. Ctrl+W flips word wrap, and the new value must be stored in the settings and
// shown as the menu item's check mark.
TEST_F(EditorTest, EditorKeysAndTheSwallowedCtrlTAndCtrlY) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  editor->Memo1->setPlainText("one two\nthree");
  editor->Memo1->setFocus();
  QTest::keyClick(editor->Memo1, Qt::Key_T, Qt::ControlModifier);
  QTest::keyClick(editor->Memo1, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->Memo1->toPlainText(), "one two\nthree");

  EXPECT_TRUE(editor->Sign1->isEnabled());
  QTest::keyClick(editor->Memo1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(editor->AutoSign());
  EXPECT_FALSE(editor->Sign1->isEnabled());

  const bool wrapped = editor->WordWrap();
  QTest::keyClick(editor->Memo1, Qt::Key_W, Qt::ControlModifier);
  EXPECT_NE(editor->WordWrap(), wrapped);
  EXPECT_EQ(packetState().Settings.EditorWordWrap, editor->WordWrap());
  EXPECT_EQ(editor->Wordwrap1->isChecked(), editor->WordWrap());
}

TEST_F(EditorTest, DoubleClickOnAWebAddressOpensItWithoutItsFullStop) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  editor->Memo1->setPlainText("Plain line\nSee http://www.host.org/page. for more");
  QTextCursor onLink(editor->Memo1->document()->findBlockByNumber(1));
  onLink.setPosition(onLink.position() + 10);
  QTest::mouseDClick(editor->Memo1->viewport(), Qt::LeftButton, {},
                     editor->Memo1->cursorRect(onLink).center());
  EXPECT_EQ(shell().requests(), (std::vector<ScriptedShellService::Request>{
                                    {ScriptedShellService::Kind::Url, "http://www.host.org/page"}}));
}

// The imported lines follow the existing text even though the caret sits at the start, and the
// caret stays at 0. Both the text import and the uuencode insert refuse a file one byte over the
// limit, each with its own box.
TEST_F(EditorTest, ImportAddsAtTheEndWhateverTheCaretAndRefusesLargeFiles) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  editor->Memo1->setPlainText("My answer.");
  editor->Memo1->moveCursor(QTextCursor::Start);

  const fs::path notes = tempDir() / "notes.txt";
  writeFileBytes(notes, "first line\r\nsecond\nthird\x1Aignored");
  dialogs().expect(Kind::OpenFile, notes.string());
  editor->Importtextfile1->trigger();
  EXPECT_EQ(Text(), (QStringList{"My answer.", "first line", "second", "third"}));
  EXPECT_EQ(dialogs().requests().back().title, "Import File to Msg");
  EXPECT_EQ(editor->Memo1->textCursor().position(), 0);

  const fs::path big = tempDir() / "big.txt";
  writeFileBytes(big, std::string(kEditorInsertLimit + 1, 'x'));
  dialogs().expect(Kind::OpenFile, big.string());
  messages().expect(MsgResult::Ok, "big.txt exceeds the message editors 64k limit.");
  editor->Importtextfile1->trigger();
  dialogs().expect(Kind::OpenFile, big.string());
  messages().expect(MsgResult::Ok, "big.txt exceeds the message editors 64k limit.");
  editor->InsertUUencode1->trigger();

  // A file holding a NUL byte is refused with the non-ASCII box, and the editor keeps its four
  // lines.
  const fs::path binary = tempDir() / "binary.txt";
  writeFileBytes(binary, std::string("text\0more", 9));
  dialogs().expect(Kind::OpenFile, binary.string());
  messages().expect(MsgResult::Ok, kNonAsciiText);
  editor->Importtextfile1->trigger();
  EXPECT_EQ(Text().size(), 4);
}

// Code page 437 has pi at 0xE3, the line end of a message: typed or
// imported, it is posted as the "?" of a character without a form there.
TEST_F(EditorTest, PiTypedOrImportedIsPostedInsideItsLine) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  Type(QString::fromUtf8("Area: \u03C0 r\u00B2"));
  const fs::path notes = tempDir() / "pi.txt";
  writeFileBytes(notes, "\xCF\x80 is 3.14\n");  // UTF-8
  dialogs().expect(Kind::OpenFile, notes.string());
  editor->Importtextfile1->trigger();
  editor->Post1Click();
  ASSERT_EQ(RepliesPosted(), 1);
  EXPECT_EQ(Show("Replies", 1).text.lines,
            (std::vector<std::string>{"", "Area: ? r\xFD", "? is 3.14"}));
}

// With word wrap on, the board gets lines of the set length, but never a
// header or begin line of an insert broken: a decoder would find no file.
TEST_F(EditorTest, WordWrapLeavesWhatTheInsertsWroteWhole) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  packetState().Settings.MaxLineLength = 30;
  if (!editor->WordWrap()) editor->Wordwrap1Click();
  const fs::path file = tempDir() / "annual report of the board 2024.zip";
  writeFileBytes(file, "PK and some bytes");
  Type("Here is the report you asked for");
  dialogs().expect(Kind::OpenFile, file.string());
  editor->InsertMimebase64->trigger();
  dialogs().expect(Kind::OpenFile, file.string());
  editor->InsertUUencode1->trigger();
  Type("\nand a last line of text to be wrapped");

  const std::vector<std::string> posted = editor->PostedText();
  const auto has = [&posted](const std::string& line) {
    return std::find(posted.begin(), posted.end(), line) != posted.end();
  };
  EXPECT_TRUE(has("Content-Type: application/octet-stream; name=\"" + file.filename().string() +
                  "\""));
  EXPECT_TRUE(has("begin 644 " + file.filename().string()));
  EXPECT_TRUE(has("Here is the report you asked")) << "typed text is still wrapped";
  EXPECT_TRUE(has("and a last line of text to be")) << "also after the inserts";
  // Reading the posted lines back must find exactly one MIME part, named after the file, so the
  // boundary and header lines came through wrapping intact.
  const std::vector<MimePart> parts = FindMimeParts(posted);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].name, file.filename().string());
}

// Each search test starts with an editor open on a plain reply.
class EditorSearchTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    OpenSample();
    Show("001", 1);
    AcceptReply(false);
    OpenEditor();
  }

  void SetText(const QString& text) {
    editor->Memo1->setPlainText(text);
    editor->Memo1->moveCursor(QTextCursor::Start);
    editor->Memo1->UpdateCaretInfo();
  }

  // Replace All; with an empty find text (its button disabled) the handler
  // is run directly.
  void ReplaceAll(const QString& find, const QString& replacement) {
    editor->EditorReplace();
    editor->ReplaceDialog1->FindEdit->setText(find);
    editor->ReplaceDialog1->ReplaceEdit->setText(replacement);
    if (editor->ReplaceDialog1->ReplaceAllBtn->isEnabled())
      editor->ReplaceDialog1->ReplaceAllBtn->click();
    else
      editor->ReplaceDialog1Replace();
  }
};

// Each "a" is doubled once, across both lines, and the inserted "a"s are not matched again. An
// empty replacement and an empty find text both leave the text as it is.
TEST_F(EditorSearchTest, ReplaceAllEndsAndEmptyTextsChangeNothing) {
  SetText("a banana\nand a cat");
  ReplaceAll("a", "aa");
  EXPECT_EQ(editor->Memo1->toPlainText(), "aa baanaanaa\naand aa caat");

  SetText("abc abc");
  ReplaceAll("b", "");
  EXPECT_EQ(editor->Memo1->toPlainText(), "abc abc");
  ReplaceAll("", "x");
  EXPECT_EQ(editor->Memo1->toPlainText(), "abc abc");

  // Without a match only the selection there was is replaced.
  SetText("hello world");
  QTextCursor world(editor->Memo1->document());
  world.setPosition(6);
  world.setPosition(11, QTextCursor::KeepAnchor);
  editor->Memo1->setTextCursor(world);
  editor->Memo1->UpdateCaretInfo();
  editor->EditorReplace();
  editor->ReplaceDialog1->FindEdit->setText("zzz");
  editor->ReplaceDialog1->ReplaceEdit->setText("there");
  editor->ReplaceDialog1->ReplaceAllBtn->click();
  EXPECT_EQ(editor->Memo1->toPlainText(), "hello there");
  EXPECT_TRUE(messages().shown().empty()) << "Replace All ends without a box";
}

// Find Next only selects the match, and Replace then changes only that one: "one two one" becomes
// "1 two one". Opening Find hides the Replace dialog and takes over its find text.
TEST_F(EditorSearchTest, FindNextOfTheReplaceDialogOnlyFinds) {
  SetText("one two one");
  editor->EditorReplace();
  editor->ReplaceDialog1->FindEdit->setText("one");
  editor->ReplaceDialog1->ReplaceEdit->setText("1");
  editor->ReplaceDialog1->FindNextBtn->click();
  EXPECT_EQ(editor->Memo1->toPlainText(), "one two one");
  EXPECT_EQ(editor->Memo1->textCursor().selectedText(), "one");
  editor->ReplaceDialog1->ReplaceBtn->click();
  EXPECT_EQ(editor->Memo1->toPlainText(), "1 two one");

  editor->EditorFind();
  EXPECT_FALSE(editor->ReplaceDialog1->isVisible());
  EXPECT_EQ(editor->FindDialog1->FindText(), "one");
  editor->FindDialog1->FindEdit->setText("missing");
  messages().expect(MsgResult::Ok, "The search string \"missing\" not found.");
  editor->FindDialog1->FindNextBtn->click();
}

TEST_F(EditorSearchTest, GoToALineThatIsNotThereLeavesTheCaret) {
  SetText("1\n2\n3");
  for (const char* typed : {"4", "0"}) {
    QTimer::singleShot(0, [typed] {
      auto* dialog = qobject_cast<TForm4*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->Edit1->setText(typed);
      dialog->OkBtn->click();
    });
    messages().expect(MsgResult::Ok, LineTooLargeText(typed));
    editor->EditorGotoLine();
    EXPECT_EQ(editor->CurrY(), 1) << typed;
  }
  // The dialog is preset with the caret's line, 1, and entering 3 moves the caret there.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TForm4*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Edit1->text(), "1");
    dialog->Edit1->setText("3");
    dialog->OkBtn->click();
  });
  editor->EditorGotoLine();
  EXPECT_EQ(editor->CurrY(), 3);
}

// Printing two copies to a file gives three recorded jobs. The first is the file, checked by its
// "%PDF-" start. The second goes to the printer after a single Yes and carries the same lines. The
// third has a PDF file that must exist.
TEST_F(EditorTest, PrintingTwoCopiesToFilePrintsTheFileOnceAsksOnceAndPrintsTwice) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  editor->Memo1->setPlainText("Thanks, Sam.\nSee you.");

  printer().setPdfFolder(tempDir().string());
  const fs::path file = tempDir() / "msg.pdf";
  printer().expectPrintDialog(PrintChoice{2, file.string()});
  messages().expect(MsgResult::Yes, "Finished printing to file. Send Msg to printer also?");
  editor->PrintMessageText();

  ASSERT_EQ(printer().jobs().size(), 3u);
  EXPECT_EQ(printer().jobs()[0].request.outputFile, file.string());
  EXPECT_EQ(readFileBytes(file).substr(0, 5), "%PDF-");
  EXPECT_EQ(printer().jobs()[1].request.outputFile, "") << "then the printer";
  EXPECT_EQ(printer().jobs()[1].lines, printer().jobs()[0].lines);
  // The message lines come last, each indented by five spaces. The heading before them describes
  // the message shown in the viewer, so the author's name appears in it.
  const std::vector<std::string>& lines = printer().jobs()[0].lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "     Thanks, Sam.");
  EXPECT_EQ(lines.back(), "     See you.");
  bool headingOfShown = false;
  for (const std::string& line : lines)
    headingOfShown = headingOfShown || line.find("SAM SYSOP") != std::string::npos;
  EXPECT_TRUE(headingOfShown) << "the heading describes the message in the viewer";
  EXPECT_TRUE(fs::exists(printer().jobs()[2].pdfFile));
}

// With a length of 20, wrap on gives "aaaa bbbb cccc dddd" (19 characters) and "eeee ffff". A
// quoted line repeats "SS> " on its continuation and the prefix is not counted, which the
// 23-character line "SS> gggg hhhh iiii jjjj" shows. Reply 1 comes from the pass with wrap on and
// reply 2 from the pass with wrap off, where the lines stay whole.
TEST_F(EditorTest, WithWordWrapOnParagraphsArePostedAsLinesOfTheSetLength) {
  OpenSample();
  Show("001", 1);
  packetState().Settings.MaxLineLength = 20;
  for (const bool wrap : {true, false}) {
    packetState().Settings.EditorWordWrap = wrap;
    AcceptReply(false);
    OpenEditor();
    EXPECT_EQ(editor->WordWrap(), wrap);
    Type("aaaa bbbb cccc dddd eeee ffff\nSS> gggg hhhh iiii jjjj kkkk");
    editor->Post1->trigger();
    EXPECT_TRUE(eventually([this] { return editor.isNull(); }));
  }
  EXPECT_EQ(Show("Replies", 1).text.lines,
            (std::vector<std::string>{"", "aaaa bbbb cccc dddd", "eeee ffff",
                                      "SS> gggg hhhh iiii jjjj", "SS> kkkk"}));
  EXPECT_EQ(Show("Replies", 2).text.lines,
            (std::vector<std::string>{"", "aaaa bbbb cccc dddd eeee ffff",
                                      "SS> gggg hhhh iiii jjjj kkkk"}));
}

// Editing a stored reply shows its text without the leading empty line, not marked as changed,
// still numbered 1 and still referring to message 10. Posting it replaces the reply, shows "Reply
// has been updated." and keeps the count at 1. The text read back has exactly one leading empty
// line.
TEST_F(EditorTest, AReplyIsChangedInPlaceWithoutGrowingItsLeadingEmptyLine) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  Type("First version.");
  editor->Post1->trigger();
  ASSERT_TRUE(eventually([this] { return editor.isNull(); }));

  Show("Replies", 1);
  StartEditOfReply(packetState(), packetState().Compose);
  ComposeRecord& c = packetState().Compose;
  c.ReplyTo = "SAM SYSOP";
  c.ReplySubject = "Re: Packet news";
  c.ReplyConf = "1";
  OpenEditor();
  EXPECT_EQ(Text(), QStringList{"First version."});
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(editor->IDX->text(), "1");
  EXPECT_EQ(Trimmed(editor->ReferNum->text()), "10") << "the message it answers";
  Type(" Changed.");
  messages().expect(MsgResult::Ok, "Reply has been updated.");
  editor->Post1->trigger();
  ASSERT_TRUE(eventually([this] { return editor.isNull(); }));
  EXPECT_EQ(RepliesPosted(), 1);
  EXPECT_EQ(Show("Replies", 1).text.lines,
            (std::vector<std::string>{"", "First version. Changed."}));
}

}  // namespace
}  // namespace ov::test
