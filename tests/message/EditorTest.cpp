#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <filesystem>
#include <string>

#include "message/EditorInserts.h"
#include "message/FindDialogs.h"
#include "message/Gotodlg.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyFile.h"
#include "tests/message/EditorFixture.h"
#include "tools/TextFiles.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

int RepliesPosted() { return packetState().Packet.ReplyCount; }

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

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

TEST_F(EditorTest, TextThatCannotBePostedStaysInTheOpenEditor) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  Type("Precious words.");
  packetState().Packet.ReplyFile.close();

  messages().expect(MsgResult::Ok, "Could not create SAM SYSOP");
  editor->Post1->trigger();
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
  const LoadedMessage reply = Show("Replies", 1);
  EXPECT_EQ(reply.text.lines, (std::vector<std::string>{"", "Precious words."}));
}

TEST_F(EditorTest, QwkePanelShowsTheConferenceLineBelowTheSubject) {
  OpenSample(true);
  Show("001", 1);
  AcceptReply(false);
  packetState().Compose.ComposeAreaFlags = AreaFlagsOf("aXE");
  packetState().Compose.LongTo = "Sam Sysop of the Board";
  OpenEditor();

  for (QWidget* hidden : {static_cast<QWidget*>(editor->ReferNum), static_cast<QWidget*>(editor->Status),
                          static_cast<QWidget*>(editor->Label6), static_cast<QWidget*>(editor->Label7)})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_GT(editor->Conf->y(), editor->Subject->y());
  EXPECT_EQ(editor->Conf->x(), editor->Subject->x());
  EXPECT_EQ(editor->Label8->x(), editor->Label4->x());
  EXPECT_EQ(editor->windowTitle(), "Msg Editor (PUBLIC)");
  EXPECT_EQ(editor->Conf->text(), "General Chat     EchoMail General ");
  EXPECT_EQ(editor->UpTo->text(), "Sam Sysop of the Board");
}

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

  const fs::path binary = tempDir() / "binary.txt";
  writeFileBytes(binary, std::string("text\0more", 9));
  dialogs().expect(Kind::OpenFile, binary.string());
  messages().expect(MsgResult::Ok, kNonAsciiText);
  editor->Importtextfile1->trigger();
  EXPECT_EQ(Text().size(), 4);
}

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

TEST_F(EditorTest, PrintingTwoCopiesToFileSavesOnceAsksOnceAndPrintsTwice) {
  OpenSample();
  Show("001", 1);
  AcceptReply(false);
  OpenEditor();
  editor->Memo1->setPlainText("Thanks, Sam.\nSee you.");

  printer().setPdfFolder(tempDir().string());
  printer().expectPrintDialog(PrintChoice{2, true});
  const fs::path saved = tempDir() / "msg.txt";
  dialogs().expect(Kind::SaveFile, saved.string());
  messages().expect(MsgResult::Yes, "Finished printing to file. Send Msg to printer also?");
  editor->PrintMessageText();

  ASSERT_EQ(printer().jobs().size(), 2u);
  const std::vector<std::string>& lines = printer().jobs()[0].lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "     Thanks, Sam.");
  EXPECT_EQ(lines.back(), "     See you.");
  bool headingOfShown = false;
  for (const std::string& line : lines)
    headingOfShown = headingOfShown || line.find("SAM SYSOP") != std::string::npos;
  EXPECT_TRUE(headingOfShown) << "the heading describes the message in the viewer";
  EXPECT_TRUE(fs::exists(printer().jobs()[1].pdfFile));
  const std::string file = readFileBytes(saved);
  EXPECT_NE(file.find("Subj: Packet news"), std::string::npos) << file;
  EXPECT_TRUE(file.ends_with("Thanks, Sam.\r\nSee you.\r\n")) << file;
}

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
