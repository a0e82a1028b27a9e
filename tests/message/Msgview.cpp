// The message viewer window on a packet in the work folder, with a fake
// main window: header panel, QWKE layout, killed and over-long messages,
// reloading, the read mark, activation and closing.
#include "message/Msgview.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <cstdlib>
#include <vector>

#include "packet/IndexFile.h"
#include "platform/Cp437.h"
#include "platform/FontNames.h"
#include "tests/message/ViewerFixture.h"

// Tests the message viewer window against a packet written to the temporary folder, with a fake
// main window that records the calls and flags the viewer sends it. Each test opens a packet,
// builds the form with makeForm, then calls show with a conference and message number. The tests
// then read the widgets, the shared position state and messages.dat back. This PrintTo sits at
// global scope beside QString, so argument-dependent lookup lets Google Test print QString values
// in failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ov {
namespace {

using ViewerTest = test::ViewerWindowTest;


// Message 12 refers to 11 and has status '*', which the panel shows as private. IDX and Total
// place it 2 of 2. The viewer leaves its record and header in the shared position state, clears
// ViewerLoading and asks the main window for one menu update.
TEST_F(ViewerTest, ShowsTheCurrentMessageUnderItsHeader) {
  builder::Message second = message(12, {"Hello John,", "", "JS> quoted line", "Bye"});
  second.reference = 11;
  second.status = '*';
  openPacket(onePacket({message(11, {"First"}), second}));
  makeForm();
  show(1, 2);

  EXPECT_EQ(text(), "Hello John,\n\nJS> quoted line\nBye");
  EXPECT_TRUE(form->Memo1->quoteColoring());
  EXPECT_EQ(form->DateTime->text(), "Monday January 15 2024 at 12:00 PM");
  EXPECT_EQ(form->UpFrom->text(), "JANE SENDER");
  EXPECT_EQ(form->UpTo->text(), "JOHN READER");
  EXPECT_EQ(form->Subject->text(), "Subject 12");
  EXPECT_EQ(form->MSGNum->text(), "12");
  EXPECT_EQ(form->ReferNum->text(), "11");
  EXPECT_EQ(form->Status->text(), "  (PRIVATE)");
  EXPECT_EQ(form->Conf->text(), "General");
  EXPECT_EQ(form->IDX->text(), "2");
  EXPECT_EQ(form->Total->text(), "2");
  EXPECT_EQ(form->windowTitle(), "Msg Viewer ");
  EXPECT_EQ(state().Position.ConferenceMessageCount, 2);
  EXPECT_EQ(state().Position.ShownMessageRecord, form->ShownBlock());
  EXPECT_EQ(GetField(state().Position.HeaderBuffer, QwkField::Subject).substr(0, 10), "Subject 12");
  EXPECT_FALSE(state().Operation.ViewerLoading);
  EXPECT_FALSE(frame.infoPanelRed);
  EXPECT_FALSE(frame.paperclip.has_value()) << "a plain packet leaves the paperclip alone";
  EXPECT_EQ(frame.menuUpdates, 1);
}

TEST_F(ViewerTest, HeaderBytesReachTheScreenAsCodePage437) {
  // 0x81 and 0x9B are u-umlaut and the cent sign in code page 437; as UTF-8
  // they would be no characters at all.
  builder::Message odd = message(1, {"Text"});
  // The literals are split so the letters after each escape are not read as more hex digits.
  odd.subject = "\x81" "ber";
  odd.date = "01\x9B" "15-24";
  openPacket(onePacket({odd}));
  makeForm();
  show(1, 1);
  EXPECT_EQ(form->Subject->text(), QString::fromUtf8("\u00FC" "ber"));
  EXPECT_EQ(form->DateTime->text(), QString::fromUtf8("01\u00A2" "15-24 (12:00)"));
}

// Boards draw with the low bytes of code page 437: the viewer shows their
// pictures, not empty boxes, in a fixed-pitch font so that box drawing
// lines up.
TEST_F(ViewerTest, LowBytesShowAsGlyphsInAFixedPitchFont) {
  // 0x03, 0x01, 0x02 and 0x10 become a heart, two faces and a right pointer, while the tab stays a
  // tab. Although the settings name System, the memo uses kFixedPitchFamily.
  openPacket(onePacket({message(1, {"\x03 love \x01\x02", "\x10 next\tcolumn"})}));
  state().Settings.ViewerFont.Name = "System";
  makeForm();
  show(1, 1);
  EXPECT_EQ(text(), QString::fromUtf8("\u2665 love \u263A\u263B\n\u25BA next\tcolumn"));
  EXPECT_EQ(form->Memo1->font().family(), kFixedPitchFamily);
  EXPECT_TRUE(QFontInfo(form->Memo1->font()).fixedPitch());
}

// With the toreader.ext AREA line, the To, From and Subject lines leave the body for the panel
// untrimmed, and the Date line is dropped. The conference row spells out the area's flags and the
// attached file, the paperclip lights, and the title reads public.
TEST_F(ViewerTest, QwkePacketMovesHeaderLinesIntoThePanel) {
  builder::Packet packet =
      onePacket({message(5, {"To: John Reader <john@example.org>", "From: Jane Sender",
                             "Subject: A subject far longer than twenty-five characters",
                             "Date: Mon, 15 Jan 2024 12:00:00", "Body text"})});
  packet.toReaderExt = {"AREA 001 aI&"};
  openPacket(packet);
  state().Packet.AttachedFiles[0] = {"PHOTO.JPG", 1, 5};
  makeForm();
  show(1, 1);

  EXPECT_EQ(text(), "Body text");
  EXPECT_EQ(form->UpTo->text(), "John Reader <john@example.org>");
  EXPECT_EQ(form->UpFrom->text(), "Jane Sender");
  EXPECT_EQ(form->Subject->text(), "A subject far longer than twenty-five characters");
  EXPECT_EQ(state().Position.BodyTo, "John Reader <john@example.org>");
  EXPECT_EQ(form->Conf->text(), "General     Internet Allows attached files   PHOTO.JPG");
  EXPECT_EQ(frame.paperclip, std::optional<bool>(true));
  EXPECT_EQ(form->windowTitle(), " (PUBLIC)");

  // In this layout the conference row sits 3 pixels under the subject, the panel is 81 plus that
  // row and a 6-pixel margin, and the reference, status and two labels are hidden.
  EXPECT_EQ(form->Panel1->height(), 81 + form->Conf->height() + 6);
  EXPECT_EQ(form->Conf->y(), form->Subject->y() + form->Subject->height() + 3);
  EXPECT_EQ(form->Conf->x(), form->Subject->x());
  EXPECT_EQ(form->Label8->y(), form->Label4->y() + form->Label4->height() + 3);
  for (const PanelText* hidden : {form->ReferNum, form->Status, form->Label6, form->Label7})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

  // The long subject takes its row to the panel's edge and is cut only there.
  form->show();
  // At 900 wide the whole subject shows. At 250 it still ends 6 pixels inside the panel but is
  // shortened, and the tooltip keeps the full text.
  form->resize(900, 300);
  EXPECT_EQ(form->Subject->geometry().right() + 1, form->Panel1->width() - 6);
  EXPECT_EQ(form->Subject->shownText(), form->Subject->text());
  form->resize(250, 300);
  EXPECT_EQ(form->Subject->geometry().right() + 1, form->Panel1->width() - 6);
  EXPECT_NE(form->Subject->shownText(), form->Subject->text());
  EXPECT_EQ(form->Subject->toolTip(), form->Subject->text());
}

// ViewerTextColor, white here, becomes the text colour over the red killed view and the base
// colour of a live one. The font colour, black, colours live text.
TEST_F(ViewerTest, KilledMessageIsShownInRedBehindTheBanner) {
  builder::Message killed = message(1, {"Gone"});
  killed.active = false;
  openPacket(onePacket({killed, message(2, {"Alive"})}));
  state().Settings.ViewerTextColor = 0xFFFFFF;
  state().Settings.ViewerFont.Color = 0x000000;
  makeForm();

  show(1, 1);
  EXPECT_TRUE(text().startsWith(QString(11, ' ') + QString(41, '*')));
  EXPECT_TRUE(text().contains("This message has been deleted."));
  EXPECT_TRUE(text().endsWith("\nGone"));
  EXPECT_EQ(form->Memo1->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(form->Memo1->palette().color(QPalette::Text), QColor(255, 255, 255));

  show(1, 2);
  EXPECT_EQ(text(), "Alive");
  EXPECT_EQ(form->Memo1->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(form->Memo1->palette().color(QPalette::Text), QColor(0, 0, 0));
}

// 700 lines of 99 characters and a line end exceed kViewerBodyLimit, so the memo holds exactly
// that many characters and the main window's information panel turns red. Showing the same message
// keeps it red; the next message clears it.
TEST_F(ViewerTest, OverLongMessageIsCutAndTurnsTheInformationPanelRed) {
  openPacket(onePacket({message(1, std::vector<std::string>(700, std::string(99, 'x'))),
                        message(2, {"Short"})}));
  makeForm();

  show(1, 1);
  EXPECT_TRUE(form->MessageCut());
  EXPECT_TRUE(frame.infoPanelRed);
  EXPECT_EQ(text().size(), static_cast<qsizetype>(kViewerBodyLimit));

  show(1, 1);  // the same message again: still cut, though not reloaded
  EXPECT_TRUE(frame.infoPanelRed);

  show(1, 2);
  EXPECT_FALSE(frame.infoPanelRed);
}

// Showing the message already on screen keeps edits to the memo but turns quote colouring back on.
// In the Replies conference the message is reloaded every time, and the caption reads Reply Number
// with MSGNum hidden until conference 1 is shown again.
TEST_F(ViewerTest, UnchangedMessageIsNotReloadedExceptInTheRepliesConference) {
  openPacket(onePacket({message(1, {"Original"})}));
  makeForm();
  show(1, 1);
  form->Memo1->setPlainText("changed on screen");
  form->Memo1->setQuoteColoring(false);  // a click in the text
  show(1, 1);
  EXPECT_EQ(text(), "changed on screen");
  EXPECT_TRUE(form->Memo1->quoteColoring()) << "shown again, the quotes get their colour back";

  // A reply appended to messages.dat and listed in replies.NDX.
  builder::Message reply = message(2, {"My reply"});
  reply.conference = 2;
  // encodeReply gives the header block then the body blocks. The first kBlockSize bytes become the
  // header, AppendMessage reports the block it wrote, and that block is listed in replies.NDX.
  const std::string blocks = builder::encodeReply(reply);
  QwkHeader header;
  std::copy_n(blocks.begin(), kBlockSize, header.begin());
  int32_t block = 0;
  ASSERT_TRUE(AppendMessage(state().Packet.MessagesFile, header, blocks.substr(kBlockSize), block));
  ASSERT_TRUE(AppendIndexEntry((test::tempDir() / "replies.NDX").string(), block, 2));
  // A second mail conference line makes conference 2 the Replies conference that show(2, 1)
  // reaches.
  state().Packet.MailConferences.push_back(PseudoConferenceLine("Replies"));

  show(2, 1);
  EXPECT_EQ(text(), "My reply");
  EXPECT_EQ(form->Label5->text(), "Reply Number :");
  EXPECT_GE(form->Label5->width(), form->Panel1->fontMetrics().horizontalAdvance("Reply Number :"))
      << "the whole caption shows";
  EXPECT_TRUE(form->MSGNum->isHidden());
  EXPECT_EQ(form->Conf->text(), "Replies   2 Chat");
  form->Memo1->setPlainText("changed on screen");
  show(2, 1);
  EXPECT_EQ(text(), "My reply");

  show(1, 1);
  EXPECT_EQ(form->Label5->text(), "Number:");
  EXPECT_FALSE(form->MSGNum->isHidden());
}

// Index records that point past messages.dat or at the packet header, or that hold no block, each
// give an empty body, block 0, a blank From in the panel and 25 blanks in the header buffer, with
// a read error expected about Messages.DAT. A record beyond the file gives an empty body and no
// message.
TEST_F(ViewerTest, BrokenIndexRecordShowsAMessageAndAnEmptyBody) {
  openPacket(onePacket({message(1, {"Good"})}));
  const std::string index = (test::tempDir() / "001.ndx").string();
  ASSERT_TRUE(AppendIndexEntry(index, 9999, 1));  // past the end of messages.dat
  ASSERT_TRUE(AppendIndexEntry(index, 1, 1));     // the packet's own header block
  test::writeFileBytes(index, test::readFileBytes(index) + std::string(5, '\0'));  // no block
  makeForm();

  for (int32_t record : {2, 3, 4}) {
    SCOPED_TRACE(record);
    show(1, 1);
    ASSERT_EQ(text(), "Good");
    test::messages().expect(MsgResult::Ok, "Could not read file - Messages.DAT");
    show(1, record);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(form->ShownBlock(), 0);
    EXPECT_EQ(form->UpFrom->text(), "");
    EXPECT_EQ(GetField(state().Position.HeaderBuffer, QwkField::From), std::string(25, ' '));
    EXPECT_FALSE(form->MarkMessageRead(form->ShownBlock() - 1));
  }

  show(1, 5);  // no such record: nothing to complain about
  EXPECT_EQ(text(), "");
}

// Only the read-mark byte of the shown message's header block becomes 'R'. The killed byte put
// into the header buffer is not written, and the buffer itself is not marked. Arguments -1 and 0
// are refused and change nothing.
TEST_F(ViewerTest, ReadMarkChangesOnlyByte125OfTheShownMessage) {
  openPacket(onePacket({message(1, {"One"}), message(2, {"Two"}), message(3, {"Three"})}));
  makeForm();
  show(1, 2);
  const std::string before = messagesDat();
  const int32_t block = form->ShownBlock();
  ASSERT_GE(block, 2);
  // Whatever the header buffer holds by now, only the mark is written.
  state().Position.HeaderBuffer[kActiveOffset] = kKilledMessage;

  EXPECT_TRUE(form->MarkMessageRead(block - 1));

  std::string expected = before;
  expected[static_cast<std::size_t>(block - 1) * kBlockSize + kReadMarkOffset] = 'R';
  EXPECT_EQ(messagesDat(), expected);
  EXPECT_FALSE(IsMarkedRead(state().Position.HeaderBuffer)) << "the header buffer is left as read";

  for (int32_t below : {-1, 0}) EXPECT_FALSE(form->MarkMessageRead(below));
  EXPECT_EQ(messagesDat(), expected);
}

// Each message replaces the text of the last one in place: its own lines,
// its quoted lines in the quote colour, the caret at the top, and nothing
// of the replaced text kept for undo.
TEST_F(ViewerTest, EachMessageReplacesTheTextOfTheLast) {
  openPacket(onePacket({message(1, {"Plain", "lines", "only"}),
                        message(2, {"> quoted first", "then plain"}),
                        message(3, {"Hi,", "", "AB> quoted third"})}));
  state().Settings.ViewerQuoteColor = 0x0000FF;
  makeForm();
  // A paragraph counts as quoted when its first format run is red, the colour 0x0000FF gives, so
  // the setting is read with red in its low byte.
  const auto quoteColours = [this] {
    std::vector<bool> quoted;
    for (QTextBlock block = form->Memo1->document()->begin(); block.isValid();
         block = block.next()) {
      const auto formats = block.layout()->formats();
      quoted.push_back(!formats.isEmpty() &&
                       formats.front().format.foreground().color() == QColor(255, 0, 0));
    }
    return quoted;
  };
  struct Step {
    int32_t message;
    const char* text;
    std::vector<bool> quoted;
  };
  const Step steps[] = {
      {1, "Plain\nlines\nonly", {false, false, false}},
      {2, "> quoted first\nthen plain", {true, false}},
      {3, "Hi,\n\nAB> quoted third", {false, false, true}},
      {1, "Plain\nlines\nonly", {false, false, false}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message);
    show(1, step.message);
    // Leaving the caret at the end lets the later check show that loading puts it back at the top.
    form->Memo1->moveCursor(QTextCursor::End);
    EXPECT_EQ(text(), step.text);
    EXPECT_EQ(quoteColours(), step.quoted);
  }
  show(1, 2);
  EXPECT_EQ(form->Memo1->textCursor().position(), 0) << "the caret starts at the top";
  EXPECT_FALSE(form->Memo1->document()->isUndoAvailable());
}

// Two hundred messages shown in turn read the conference index once, and Total takes its count
// from it.
TEST_F(ViewerTest, PagingThroughAConferenceReadsItsIndexOnce) {
  std::vector<builder::Message> messages;
  for (uint32_t n = 1; n <= 200; ++n) messages.push_back(message(n, {"Text " + std::to_string(n)}));
  openPacket(onePacket(messages));
  makeForm();
  for (int32_t n = 1; n <= 200; ++n) {
    show(1, n);
    ASSERT_EQ(text(), QString("Text %1").arg(n));
  }
  EXPECT_EQ(form->IndexLoadCount(), 1);
  EXPECT_EQ(form->Total->text(), "200");
}

// Activation alone leaves the memo as it is. With ViewerReload set and the shown record cleared,
// it reloads the message and tells the main window viewerReloaded once, and the two activations
// add two menu updates.
TEST_F(ViewerTest, ActivationReloadsWhatTheEditorChanged) {
  openPacket(onePacket({message(1, {"Text"})}));
  makeForm();
  show(1, 1);
  form->Memo1->setPlainText("stale");
  const int updates = frame.menuUpdates;

  form->FormActivate();
  EXPECT_EQ(text(), "stale");

  // The editor rewrote the message: it asks for a reload and a new read.
  state().Windows.ViewerReload = true;
  state().Position.ShownMessageRecord = 0;
  form->FormActivate();
  EXPECT_EQ(text(), "Text");
  EXPECT_EQ(frame.calls, std::vector<std::string>{"viewerReloaded"});
  EXPECT_EQ(frame.menuUpdates, updates + 2);
}

// Each popup item only forwards its command to the main window, in order. Close schedules the
// form's deletion, which runs when deferred deletes are sent, nulling the QPointer, and the main
// window hears viewerClosed last.
TEST_F(ViewerTest, PopupCommandsGoToTheMainWindowAndCloseFreesTheViewer) {
  openPacket(onePacket({message(1, {"Text"})}));
  makeForm();
  for (QAction* item : {form->Next1, form->Prev1, form->Reply1, form->New1, form->Print1,
                        form->Search1, form->OpenPacket1, form->ClosePacket1,
                        form->ExitMailreader1})
    item->trigger();
  EXPECT_EQ(frame.calls,
            (std::vector<std::string>{"nextMessage", "previousMessage", "replyToMessage",
                                      "newMessage", "printMessage", "searchMessages", "openPacket",
                                      "closePacket", "exitReader"}));

  form->Close1->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(frame.calls.back(), "viewerClosed");
}

// Writes viewer.png into OVQWK_SCREENSHOT_DIR when that is set.
TEST_F(ViewerTest, ScreenshotOfAQuotedMessage) {
  const char* folder = std::getenv("OVQWK_SCREENSHOT_DIR");
  if (!folder) GTEST_SKIP() << "OVQWK_SCREENSHOT_DIR is not set";
  builder::Message quoted = message(
      1, {"Hi Jane,", "", "JS> Did the new packet reach you?", "JS> Mine came through fine.",
          "", "It did, thanks. The viewer shows quotes in their own colour:", "",
          " > > a second level of quoting", "", "Regards,", "John"});
  quoted.subject = "New packet";
  quoted.reference = 7;
  openPacket(onePacket({quoted}));
  state().Settings.ViewerFont = {"DejaVu Sans Mono", 10, 0x000000, false, false};
  state().Settings.ViewerTextColor = 0xFFFFFF;
  state().Settings.ViewerQuoteColor = 0x008000;
  state().Settings.ViewerHeaderColor = 0xC0C0C0;
  makeForm();
  // The form is shown and events processed so the grab captures a laid-out window.
  form->show();
  show(1, 1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QString::fromLocal8Bit(folder) + "/viewer.png"));
}

}  // namespace
}  // namespace ov
