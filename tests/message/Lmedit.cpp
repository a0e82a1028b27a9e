// The memo controls on screen: task reports and their default messages,
// events, editing keys, caret tracking, go to line, printing, and the
// viewer's quote colouring and end-of-text test.
#include "message/Lmedit.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <vector>

#include "platform/ScriptedPrintService.h"
#include "tests/support/TestSupport.h"

// Lets gtest print a QString as its quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ov {
namespace {

using test::messages;

QString numberedLines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// QTextCursor::Right crosses into the next block at a line end, so the column has to lie within
// the line.
void placeCaret(QPlainTextEdit& edit, int line, int column) {
  QTextCursor cursor(edit.document()->findBlockByNumber(line));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
  edit.setTextCursor(cursor);
}

class MemoTest : public testing::Test {
 protected:
  // A fixed monospaced font and size keep the layout and the printed font predictable. The widget
  // is shown so that key clicks, mouse clicks and cursorRect act on a laid-out view.
  MemoTest() {
    memo.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    memo.resize(400, 200);
    memo.show();
  }
  TLmMemo memo;
};

// ---------------------------------------------------------------------------
// Task reports and the memo's default handling

TEST_F(MemoTest, DefaultMessagesOfTheTaskReports) {
  struct Case {
    tMemoTasks task;
    TaskState state;
    int value;
    tSearchOptions options;
    const char* message;  // nullptr: no box
    MsgKind kind;
  };
  // Cancel shows a box only when soPrompt is set. Error always shows one, naming the task. For
  // searching, Fail shows the not-found box for Value 1 or 2 and nothing for 50, and Fail while
  // printing shows nothing. Start, Running and End never show a box.
  const Case cases[] = {
      {mtPrinting, TaskState::Cancel, 0, soPrompt, "Printing canceled", MsgKind::Information},
      {mtSearching, TaskState::Cancel, 0, soPrompt, "Search canceled", MsgKind::Information},
      {mtFormatting, TaskState::Cancel, 0, soPrompt, "Text format canceled", MsgKind::Information},
      {mtEnumerating, TaskState::Cancel, 0, soPrompt, "Word enumeration canceled", MsgKind::Information},
      {mtSearching, TaskState::Cancel, 0, {}, nullptr, MsgKind::Information},
      {mtPrinting, TaskState::Error, 0, {}, "Could not perform task!\r\nError printing text", MsgKind::Error},
      {mtSearching, TaskState::Error, 1, {}, "Could not perform task!\r\nError searching text", MsgKind::Error},
      {mtFormatting, TaskState::Error, 0, {}, "Could not perform task!\r\nError formating text", MsgKind::Error},
      {mtEnumerating, TaskState::Error, 0, {}, "Could not perform task!\r\nError enumerating words", MsgKind::Error},
      {mtSearching, TaskState::Fail, 1, {}, "The search string \"cat\" not found.", MsgKind::Information},
      {mtSearching, TaskState::Fail, 2, {}, "The search string \"cat\" not found.", MsgKind::Information},
      {mtSearching, TaskState::Fail, 50, {}, nullptr, MsgKind::Information},
      {mtPrinting, TaskState::Fail, 2, {}, nullptr, MsgKind::Information},
      {mtSearching, TaskState::Start, 0, soPrompt, nullptr, MsgKind::Information},
      {mtSearching, TaskState::Running, 0, soPrompt, nullptr, MsgKind::Information},
      {mtSearching, TaskState::End, 0, soPrompt, nullptr, MsgKind::Information},
  };
  // Every task is monitored, so each report reaches the default handling.
  memo.setMonitorTask(allMonitorTasks);
  memo.setFindStr(QStringLiteral("cat"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "no message");
    messages().clear();
    memo.setSearchOptions(c.options);
    // The Ok answer is queued only where a box is due.
    if (c.message) messages().expect(MsgResult::Ok);
    memo.ReportTask(c.task, c.state, {}, c.value, 0, 0, 0, 0);
    // taskState follows the last reported state, whether or not a box appears.
    EXPECT_EQ(memo.taskState(), c.state);
    if (!c.message) {
      EXPECT_TRUE(messages().shown().empty());
      continue;
    }
    ASSERT_EQ(messages().shown().size(), 1u);
    EXPECT_EQ(messages().shown()[0].text, c.message);
    EXPECT_EQ(messages().shown()[0].kind, c.kind);
    EXPECT_EQ(messages().shown()[0].buttons, MsgButtons::Ok);
  }
}

TEST_F(MemoTest, OnlyMonitoredTasksReachTheEventsAndAHandlerReplacesTheDefault) {
  memo.setPlainText(QStringLiteral("one\ntwo"));
  memo.setFindStr(QStringLiteral("cat"));

  // Only printing is monitored, so the failing search shows no not-found box.
  memo.setMonitorTask(monitorBit(mtPrinting));
  EXPECT_FALSE(memo.SearchText());  // not monitored: no "not found" box

  std::vector<TaskState> seen;
  // Each handler captures the list by reference and its own state by value, so the list holds the
  // order in which the events fired.
  auto record = [&seen](TaskState state) {
    return [&seen, state](QObject*, const tMemoStatusRec&) { seen.push_back(state); };
  };
  memo.setOnTaskStart(record(TaskState::Start));
  memo.setOnTaskRunning(record(TaskState::Running));
  memo.setOnTaskFail(record(TaskState::Fail));
  memo.setOnTaskEnd(record(TaskState::End));
  memo.setMonitorTask(monitorBit(mtSearching));
  placeCaret(memo, 0, 0);
  EXPECT_FALSE(memo.SearchText());
  EXPECT_EQ(seen, (std::vector<TaskState>{TaskState::Start, TaskState::Running, TaskState::Running,
                                          TaskState::Fail, TaskState::End}));
  // Once handlers are set, the events replace the default handling, so no box appears although the
  // search fails.
  EXPECT_TRUE(messages().shown().empty());
}

TEST_F(MemoTest, EmptyFindStringShowsTheErrorBox) {
  memo.setPlainText(QStringLiteral("cat"));
  memo.setMonitorTask(allMonitorTasks);
  messages().expect(MsgResult::Ok, "Could not perform task!\r\nError searching text");
  EXPECT_FALSE(memo.SearchText());
  EXPECT_EQ(messages().shown().size(), 1u);
}

// ---------------------------------------------------------------------------
// Searching in the widget

TEST_F(MemoTest, CtrlFFindsAndSelectsInTheWidget) {
  memo.setPlainText(QStringLiteral("one\ntwo cat\nthree"));
  memo.setMonitorTask(allMonitorTasks);
  memo.setFindStr(QStringLiteral("CAT"));
  placeCaret(memo, 0, 0);
  QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("cat"));
  EXPECT_EQ(memo.CurrY(), 2);
  EXPECT_EQ(memo.CurrX(), 8);

  messages().expect(MsgResult::Ok, "The search string \"CAT\" not found.");
  QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(memo.textCursor().hasSelection());  // a failed search collapses the selection
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("one\ntwo cat\nthree"));
}

TEST_F(MemoTest, ReplaceHandlerAndFindNextHandlerTakeOver) {
  memo.setPlainText(QStringLiteral("cat dog"));
  memo.setFindStr(QStringLiteral("dog"));
  memo.setReplaceStr(QStringLiteral("x"));
  memo.setSearchOptions(soPrompt | soF3Next);
  QString seenSelection;
  // The handler runs with the match selected, and it replaces nothing, so the text stays as it
  // was.
  memo.setOnReplaceText([&](QObject* sender) {
    auto* edit = qobject_cast<TLmMemo*>(sender);
    seenSelection = edit->textCursor().selectedText();
  });
  placeCaret(memo, 0, 0);
  EXPECT_TRUE(memo.ReplaceText());  // no prompt: the handler decides
  EXPECT_EQ(seenSelection, QStringLiteral("dog"));
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("cat dog"));

  int findNextCalls = 0;
  // F3 calls this handler in place of the engine's find-next, and Escape sets the cancel flag.
  memo.setOnFindNext([&](QObject*) { ++findNextCalls; });
  QTest::keyClick(&memo, Qt::Key_F3);
  EXPECT_EQ(findNextCalls, 1);
  QTest::keyClick(&memo, Qt::Key_Escape);
  EXPECT_TRUE(memo.CancelTask());
}

TEST_F(MemoTest, ReplaceWithoutPromptReplacesInTheWidget) {
  memo.setPlainText(QStringLiteral("a cat and a cat"));
  memo.setFindStr(QStringLiteral("cat"));
  memo.setReplaceStr(QStringLiteral("lion"));
  placeCaret(memo, 0, 0);
  // Each replacement is a separate undo step, so a single undo brings back only the second cat.
  EXPECT_TRUE(memo.ReplaceText());
  EXPECT_TRUE(memo.ReplaceText());
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("a lion and a lion"));
  memo.document()->undo();
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("a lion and a cat"));
}

// ---------------------------------------------------------------------------
// Caret, go to line, keys

TEST_F(MemoTest, CaretInformationFollowsTheCursor) {
  memo.setPlainText(QStringLiteral("first\nan x-ray here"));
  // Column 5 is inside x-ray, so CurrX is 6 and CurrWord is the whole hyphenated word. Column 2 is
  // the blank after "an", so CurrWord is empty.
  placeCaret(memo, 1, 5);
  EXPECT_EQ(memo.CurrY(), 2);
  EXPECT_EQ(memo.CurrX(), 6);
  EXPECT_EQ(memo.CurrWord(), QStringLiteral("x-ray"));
  placeCaret(memo, 1, 2);
  EXPECT_EQ(memo.CurrWord(), QString());
}

TEST_F(MemoTest, GotoLineIndexMovesToTheLineAndShowsIt) {
  memo.setPlainText(numberedLines(200));
  placeCaret(memo, 0, 3);
  // Both indexes are out of range, so the cursor stays at position 3.
  EXPECT_FALSE(memo.GotoLineIndex(-1));
  EXPECT_FALSE(memo.GotoLineIndex(200));
  EXPECT_EQ(memo.textCursor().position(), 3);

  ASSERT_TRUE(memo.GotoLineIndex(150));
  EXPECT_EQ(memo.textCursor().blockNumber(), 150);
  EXPECT_EQ(memo.textCursor().positionInBlock(), 0);
  EXPECT_EQ(memo.CurrY(), 151);
  // The view scrolls so that the cursor's rectangle lies inside the viewport.
  EXPECT_TRUE(memo.viewport()->rect().contains(memo.cursorRect()));
}

TEST_F(MemoTest, EditingKeys) {
  memo.setPlainText(QStringLiteral("say hello world\nsecond\nlast"));
  placeCaret(memo, 0, 6);
  // Ctrl+T at column 6 removes " hello", the word together with the blank before it.
  QTest::keyClick(&memo, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("say world\nsecond\nlast"));

  placeCaret(memo, 2, 1);
  QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);  // the last line
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("say world\nsecond"));

  placeCaret(memo, 1, 6);
  QTest::keyClick(&memo, Qt::Key_Insert);
  EXPECT_TRUE(memo.overwriteMode());
  // In overwrite mode a character typed at the line end is inserted, and one typed inside the line
  // replaces the character there: "second" becomes "secondX", then "SecondX".
  QTest::keyClicks(&memo, QStringLiteral("X"));  // at the line end: inserted
  placeCaret(memo, 1, 0);
  QTest::keyClicks(&memo, QStringLiteral("S"));  // inside the line: replaces
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("say world\nSecondX"));
  QTest::keyClick(&memo, Qt::Key_Insert);
  EXPECT_FALSE(memo.overwriteMode());
}

TEST_F(MemoTest, DoubleClickSelectsLineOrParagraph) {
  memo.setPlainText(QStringLiteral("first\n   second line here\n\nafter"));
  QTextCursor target(memo.document()->findBlockByNumber(1));
  target.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
  const QPoint point = memo.cursorRect(target).center();

  memo.setDblClickSel(dcsLine);
  QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, point);
  // The line is selected from its first non-blank to its end.
  EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("second line here"));

  memo.setDblClickSel(dcsParagragh);
  QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, point);
  EXPECT_EQ(memo.textCursor().selectedText(),
            QStringLiteral("first\u2029   second line here\u2029"));
}

// ---------------------------------------------------------------------------
// Printing

class PrinterGuard {
 public:
  // Installs the scripted printer for this test. The destructor resets it to null, so no later
  // test reaches the destroyed printer.
  PrinterGuard() { setPrintService(&printer); }
  ~PrinterGuard() { setPrintService(nullptr); }
  ScriptedPrintService printer;
};

TEST_F(MemoTest, PrintLinesPrintsInTheMemoFontOrReportsAMissingPrinter) {
  PrinterGuard guard;
  memo.setPlainText(QStringLiteral("one\n\tthree"));
  memo.PrintLines();
  ASSERT_EQ(guard.printer.jobs().size(), 1u);
  const auto& job = guard.printer.jobs()[0];
  // The job uses the memo's own font family and point size. The tab in the second line is sent as
  // is.
  EXPECT_EQ(job.request.fontFamily, "DejaVu Sans Mono");
  EXPECT_EQ(job.request.pointSize, 10);
  EXPECT_EQ(job.lines, (std::vector<std::string>{"one", "\tthree"}));
  EXPECT_TRUE(job.finished);

  memo.setMonitorTask(allMonitorTasks);
  // The next job fails to start, so the error box is shown and no second job is recorded.
  guard.printer.failNextStart();
  messages().expect(MsgResult::Ok, "Could not perform task!\r\nError printing text");
  memo.PrintLines();
  EXPECT_EQ(guard.printer.jobs().size(), 1u);
}

// ---------------------------------------------------------------------------
// The viewer

QColor quoteColourOf(const QPlainTextEdit& edit, int line) {
  const QTextBlock block = edit.document()->findBlockByNumber(line);
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (range.format.hasProperty(QTextFormat::ForegroundBrush) && range.start == 0 &&
        range.length == block.length() - 1)
      return range.format.foreground().color();
  }
  return {};
}

class ViewerTest : public testing::Test {
 protected:
  ViewerTest() {
    viewer.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    // Without wrapping each line is one row, so the scroll bar moves a line per step.
    viewer.setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  // Sizes the view to the given rows plus half a row, plus the frame and document margins on both
  // edges. With 5 the sixth row is only partly visible. Processing events makes the layout and the
  // scroll range current before Eof is checked.
  void showLines(const QString& text, int visibleLines) {
    viewer.setPlainText(text);
    const int lineHeight = QFontMetrics(viewer.font()).lineSpacing();
    viewer.resize(400, visibleLines * lineHeight + lineHeight / 2 + 2 * viewer.frameWidth() +
                           2 * int(viewer.document()->documentMargin()));
    viewer.show();
    QCoreApplication::processEvents();
  }
  TLmViewer viewer;
};

TEST_F(ViewerTest, QuotedLinesTakeTheQuoteColourUntilAMousePress) {
  const QStringList lines = {
      QStringLiteral(">column 1"),
      QString(13, QLatin1Char(' ')) + QStringLiteral("> column 14"),
      QString(14, QLatin1Char(' ')) + QStringLiteral("> column 15"),
      QStringLiteral("JD> initials"),
      QStringLiteral("  > > nested"),
      QStringLiteral("plain text, then > later"),
  };
  const bool quoted[] = {true, true, false, true, true, false};
  viewer.setPlainText(lines.join(QLatin1Char('\n')));
  EXPECT_FALSE(viewer.QuoteColor() != QColor(255, 0, 0));
  EXPECT_FALSE(quoteColourOf(viewer, 0).isValid());  // colouring is off until switched on

  viewer.setQuoteColoring(true);
  for (int i = 0; i < lines.size(); ++i)
    EXPECT_EQ(quoteColourOf(viewer, i), quoted[i] ? QColor(255, 0, 0) : QColor()) << "line " << i;

  // A new colour is applied at once to the lines that are already coloured.
  viewer.setQuoteColor(QColor(0, 0, 255));
  EXPECT_EQ(quoteColourOf(viewer, 0), QColor(0, 0, 255));

  viewer.show();
  // A mouse press switches colouring off and strips every line's colour; switching it on again
  // restores the colours.
  QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_FALSE(viewer.quoteColoring());
  for (int i = 0; i < lines.size(); ++i) EXPECT_FALSE(quoteColourOf(viewer, i).isValid()) << "line " << i;

  viewer.setQuoteColoring(true);  // the next message loaded
  EXPECT_TRUE(quoteColourOf(viewer, 0).isValid());
}

TEST_F(ViewerTest, EofWhenTheLastLineIsShownWhole) {
  // Empty text is always at the end.
  showLines(QString(), 5);
  EXPECT_TRUE(viewer.Eof());

  showLines(numberedLines(20), 5);
  QScrollBar* bar = viewer.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 1);
  EXPECT_FALSE(viewer.Eof());
  // A step short of the maximum, the last line is not yet shown whole, so Eof stays false.
  bar->setValue(bar->maximum() - 1);  // one line short of the last line
  EXPECT_FALSE(viewer.Eof());
  bar->setValue(bar->maximum());
  EXPECT_TRUE(viewer.Eof());

  // Blank lines after the text need not be paged through.
  showLines(QStringLiteral("one\ntwo") + QString(30, QLatin1Char('\n')), 5);
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_TRUE(viewer.Eof());
}

TEST_F(ViewerTest, ViewerTextCannotBeEdited) {
  viewer.setPlainText(QStringLiteral("keep this\nand this"));
  viewer.show();
  placeCaret(viewer, 1, 2);
  // Each editing path is tried: deleting the line and the word, the case change, the date stamp
  // and the replace. The text stays the same throughout.
  QTest::keyClick(&viewer, Qt::Key_Y, Qt::ControlModifier);
  QTest::keyClick(&viewer, Qt::Key_T, Qt::ControlModifier);
  viewer.selectAll();
  viewer.UpperCaseSelection();
  viewer.InsertDateStamp();
  viewer.setFindStr(QStringLiteral("this"));
  viewer.setReplaceStr(QStringLiteral("that"));
  EXPECT_FALSE(viewer.ReplaceText());
  EXPECT_EQ(viewer.toPlainText(), QStringLiteral("keep this\nand this"));

  placeCaret(viewer, 0, 0);
  // Finding still works in the viewer and selects the match, "this" at (0,5).
  EXPECT_TRUE(viewer.SearchText());  // finding still works
  EXPECT_EQ(viewer.textCursor().selectedText(), QStringLiteral("this"));
}

}  // namespace
}  // namespace ov
