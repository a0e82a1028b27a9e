/*
 * Binds the Qt plain-text edit to the text engine. The private Host adapter turns document blocks
 * and the text cursor into the engine's lines and TextPos values, and each TLmeditor command
 * forwards to the engine. The engine reports tasks back through Host::notifyTask into the virtual
 * NotifyTask. TLmeditor also takes its own keys first and widens double-click selection. TLmMemo
 * sends each report of a monitored task to the event of the engine's stored state, using the
 * engine's default handling for EOF, Fail, Cancel and Error. TLmViewer adds quote colouring and an
 * end-of-text test for paging.
 */
#include "message/Lmedit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/PrintService.h"

namespace ov {

// The engine's view of the edit control: lines are the document's blocks.
class TLmeditor::Host : public LmTextHost {
 public:
  explicit Host(TLmeditor& edit) : edit_(edit) {}

  // Qt keeps one block even in an empty document, so isEmpty is checked to give the zero lines the
  // host contract asks for.
  int lineCount() const override {
    const QTextDocument* document = edit_.document();
    return document->isEmpty() ? 0 : document->blockCount();
  }

  // findBlockByNumber yields an invalid block for a number out of range, and an invalid block's
  // text is empty.
  QString lineText(int line) const override {
    return edit_.document()->findBlockByNumber(line).text();
  }

  bool isReadOnly() const override { return edit_.isReadOnly(); }
  TextPos caret() const override { return posOf(edit_.textCursor().position()); }
  TextPos anchor() const override { return posOf(edit_.textCursor().anchor()); }

  // The anchor is set first and the caret is set with KeepAnchor, so the caret stays the moving
  // end. For example, anchor (2,5) and caret (0,0) give a backward selection.
  void setSelection(TextPos anchor, TextPos caret) override {
    QTextCursor cursor(edit_.document());
    cursor.setPosition(positionOf(anchor));
    cursor.setPosition(positionOf(caret), QTextCursor::KeepAnchor);
    edit_.setTextCursor(cursor);
  }

  // textCursor() returns a copy, so it is set back to leave the widget's caret after the inserted
  // text.
  void replaceSelection(const QString& text) override {
    QTextCursor cursor = edit_.textCursor();
    cursor.insertText(text);
    edit_.setTextCursor(cursor);
  }

  int firstVisibleLine() const override { return edit_.firstVisibleBlock().blockNumber(); }

  // The scroll bar counts visual lines, not blocks, so the block's first visual line number is
  // used; the two differ once blocks wrap. An unknown line leaves the view where it is.
  void setFirstVisibleLine(int line) override {
    const QTextBlock block = edit_.document()->findBlockByNumber(line);
    if (block.isValid()) edit_.verticalScrollBar()->setValue(block.firstLineNumber());
  }

  void revealCaret() override { edit_.ensureCursorVisible(); }

  void notifyTask(const tMemoStatusRec& status, TaskState) override { edit_.NotifyTask(status); }

  // True tells the engine that the owner's replace handler has run; false when no handler is set.
  bool replaceByHandler() override {
    if (!edit_.onReplaceText_) return false;
    edit_.DoReplaceText();
    return true;
  }

 private:
  // The column is the offset from the block start. For example, position 12 in a block starting at
  // 10 is column 2.
  TextPos posOf(int position) const {
    const QTextBlock block = edit_.document()->findBlock(position);
    return {block.blockNumber(), position - block.position()};
  }

  // A negative line clamps to block 0, and a line past the end maps to the last caret place
  // (characterCount counts the final separator). A block's length includes its separator, so
  // column 99 in "abc" (length 4) lands at 3, the line end.
  int positionOf(TextPos pos) const {
    const QTextDocument* document = edit_.document();
    const QTextBlock block = document->findBlockByNumber(std::max(pos.line, 0));
    if (!block.isValid()) return document->characterCount() - 1;
    return block.position() + std::clamp(pos.column, 0, block.length() - 1);
  }

  TLmeditor& edit_;
};

// host_ is declared before engine_, so it is built before the engine takes its reference and is
// destroyed after it. The connection keeps CurrX, CurrY and CurrWord current after caret moves
// made by code, not only by keys and mouse.
TLmeditor::TLmeditor(QWidget* parent)
    : QPlainTextEdit(parent),
      host_(std::make_unique<Host>(*this)),
      engine_(std::make_unique<LmTextEngine>(*host_)) {
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateCaretInfo(); });
}

TLmeditor::~TLmeditor() = default;

bool TLmeditor::CancelTask() const { return engine_->CancelTask(); }
void TLmeditor::setCancelTask(bool cancel) { engine_->setCancelTask(cancel); }
int TLmeditor::CurrX() const { return engine_->CurrX(); }
void TLmeditor::setCurrX(int column) { engine_->setCurrX(column); }
int TLmeditor::CurrY() const { return engine_->CurrY(); }
void TLmeditor::setCurrY(int line) { engine_->setCurrY(line); }
QString TLmeditor::CurrWord() const { return engine_->CurrWord(); }
void TLmeditor::setCurrWord(const QString& word) { engine_->setCurrWord(word); }
QString TLmeditor::FindStr() const { return engine_->FindStr(); }
void TLmeditor::setFindStr(const QString& text) { engine_->setFindStr(text); }
QString TLmeditor::ReplaceStr() const { return engine_->ReplaceStr(); }
void TLmeditor::setReplaceStr(const QString& text) { engine_->setReplaceStr(text); }
tSearchDirection TLmeditor::SearchDirection() const { return engine_->SearchDirection(); }
void TLmeditor::setSearchDirection(tSearchDirection direction) { engine_->setSearchDirection(direction); }
tSearchOptions TLmeditor::SearchOptions() const { return engine_->SearchOptions(); }
void TLmeditor::setSearchOptions(tSearchOptions options) { engine_->setSearchOptions(options); }
tSearchMode TLmeditor::SearchMode() const { return engine_->SearchMode(); }
void TLmeditor::setSearchMode(tSearchMode mode) { engine_->setSearchMode(mode); }
TaskState TLmeditor::taskState() const { return engine_->taskState(); }
void TLmeditor::setClock(Clock clock) { engine_->setClock(std::move(clock)); }

// The engine stores State before the host is notified, which is how NotifyTask overrides learn the
// state through taskState().
void TLmeditor::ReportTask(tMemoTasks Task, TaskState State, const QString& Text, int Value,
                           int Position, int Line, int Column, int Count) {
  tMemoStatusRec status;
  status.Task = Task;
  status.Value = Value;
  status.Text = Text;
  status.Position = Position;
  status.Line = Line;
  status.Column = Column;
  status.Count = Count;
  engine_->ReportTask(State, status);
}

// Does nothing here; TLmMemo overrides it to turn reports into events.
void TLmeditor::NotifyTask(const tMemoStatusRec&) {}

// The title falls back to the window title when the document has none. The job may be null when no
// printer opened, and the engine reports that as an error. The job lives until the engine's
// PrintLines returns.
void TLmeditor::PrintLines() {
  TextPrintRequest request;
  request.title = (documentTitle().isEmpty() ? window()->windowTitle() : documentTitle()).toStdString();
  request.fontFamily = font().family().toStdString();
  request.pointSize = font().pointSizeF();
  request.bold = font().bold();
  request.italic = font().italic();
  const std::unique_ptr<TextPrintJob> job = printService().beginTextJob(request);
  engine_->PrintLines(job.get());
}

void TLmeditor::UpperCaseSelection() { engine_->UpperCaseSelection(); }
void TLmeditor::LowerCaseSelection() { engine_->LowerCaseSelection(); }
int TLmeditor::CountWords() { return engine_->CountWords(); }
int TLmeditor::CountParagraphWords(int LineNo) { return engine_->CountParagraphWords(LineNo); }
bool TLmeditor::SearchText() { return engine_->SearchText(); }
bool TLmeditor::ReplaceText() { return engine_->ReplaceText(); }
bool TLmeditor::GotoLineIndex(int Index) { return engine_->GotoLineIndex(Index); }
void TLmeditor::InsertDateStamp() { engine_->InsertDateStamp(); }
void TLmeditor::UpdateCaretInfo() { engine_->UpdateCaretInfo(); }
QString TLmeditor::WordAt(int Column, int LineNo) const { return engine_->WordAt(Column, LineNo); }
void TLmeditor::SelectLine(int LineNo) { engine_->SelectLine(LineNo); }
void TLmeditor::SelectParagraph(int LineNo) { engine_->SelectParagraph(LineNo); }
void TLmeditor::SelectWordForDelete(int Column, int LineNo) {
  engine_->SelectWordForDelete(Column, LineNo);
}

void TLmeditor::DoFindNext() {
  if (onFindNext_) {
    onFindNext_(this);
  } else {
    engine_->FindNext();
  }
}

void TLmeditor::DoReplaceText() {
  if (onReplaceText_) onReplaceText_(this);
}

// CurrX and CurrY are 1-based, while DeleteLine takes a 0-based index, hence the minus one. Ctrl+T
// selects from the blank left of the caret to the end of its word, then deletes that selection.
bool TLmeditor::handleControlKey(int key) {
  switch (key) {
    case Qt::Key_F: SearchText(); return true;
    case Qt::Key_R: ReplaceText(); return true;
    case Qt::Key_T:
      SelectWordForDelete(CurrX(), CurrY());
      engine_->DeleteSelection();
      return true;
    case Qt::Key_Y: engine_->DeleteLine(CurrY() - 1); return true;
    default: return false;
  }
}

// The keypad modifier is masked so that Ctrl with a keypad key still counts as Ctrl. F3 and Esc do
// not return, so under soF3Next they still reach onKeyDown_ and the base class. Insert toggles
// overwrite only with no modifier.
void TLmeditor::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier && handleControlKey(event->key())) {
    event->accept();
    return;
  }
  if (SearchOptions().testFlag(soF3Next)) {
    if (event->key() == Qt::Key_F3) DoFindNext();
    if (event->key() == Qt::Key_Escape) setCancelTask(true);
  }
  // Shift+Insert and Ctrl+Insert stay paste and copy.
  if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
    setOverwriteMode(!overwriteMode());
    event->accept();
    return;
  }
  if (onKeyDown_ && onKeyDown_(event)) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TLmeditor::keyReleaseEvent(QKeyEvent* event) {
  UpdateCaretInfo();
  QPlainTextEdit::keyReleaseEvent(event);
}

// Caret info is read after the base class has moved the caret to the click.
void TLmeditor::mousePressEvent(QMouseEvent* event) {
  QPlainTextEdit::mousePressEvent(event);
  UpdateCaretInfo();
}

void TLmeditor::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  UpdateCaretInfo();
}

// The order matters: the base class selects its own word, which is then widened from blank to
// blank and loses one trailing space. Line and paragraph modes reselect by CurrY, which the
// cursorPositionChanged connection has updated. onDblClick runs last and sees the final selection.
void TLmeditor::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  // The toolkit's word stops at punctuation ("john" of "john@example.com");
  // a word here runs from blank to blank, so an address is selected whole.
  if (dblClickSel_ == dcsWord) selectBlankDelimitedWordAt(event->position().toPoint());
  dropTrailingBlankOfSelection();
  if (dblClickSel_ == dcsLine) SelectLine(CurrY());
  if (dblClickSel_ == dcsParagragh) SelectParagraph(CurrY());
  if (onDblClick_) onDblClick_(this);
}

// cursorForPosition gives the nearest place between characters. A click on the right half of 'n'
// in "john" gives the index after 'n', so the index steps back when the click lies left of that
// place. A click on a blank keeps the base class's selection.
void TLmeditor::selectBlankDelimitedWordAt(const QPoint& at) {
  const QTextCursor nearest = cursorForPosition(at);
  const QTextBlock block = nearest.block();
  int index = nearest.positionInBlock();
  // The nearest caret place lies right of the character clicked when the
  // click fell on that character's right half.
  if (index > 0 && at.x() < cursorRect(nearest).left()) --index;
  const TextSpan span = blankDelimitedSpanAt(block.text(), index);
  if (span.length == 0) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + span.start);
  cursor.setPosition(block.position() + span.start + span.length, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

// Removes one trailing space and keeps the selection's direction. For example, "word " selected
// from 10 to 15 with the caret at 15 becomes 10 to 14 with the caret at 14.
void TLmeditor::dropTrailingBlankOfSelection() {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection() || !cursor.selectedText().endsWith(QLatin1Char(' '))) return;
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd() - 1;
  const bool caretAtEnd = cursor.position() > cursor.anchor();
  cursor.setPosition(caretAtEnd ? start : end);
  cursor.setPosition(caretAtEnd ? end : start, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

// ---------------------------------------------------------------------------
// TLmMemo

TLmMemo::TLmMemo(QWidget* parent) : TLmeditor(parent) {}

// The base handler runs first. Reports of tasks whose bit is not in MonitorTask stop here; for
// example, MonitorTask 0x02 lets only mtSearching through. The state comes from the engine,
// because NotifyTask gets none.
void TLmMemo::NotifyTask(const tMemoStatusRec& Status) {
  TLmeditor::NotifyTask(Status);
  if (!(MonitorTask() & monitorBit(Status.Task))) return;
  switch (taskState()) {
    case TaskState::Start: DoTaskStart(Status); break;
    case TaskState::Running: DoTaskRunning(Status); break;
    case TaskState::End: DoTaskEnd(Status); break;
    case TaskState::Eof: DoTaskEOF(Status); break;
    case TaskState::Fail: DoTaskFail(Status); break;
    case TaskState::Cancel: DoTaskCancel(Status); break;
    case TaskState::Error: DoTaskError(Status); break;
  }
}

// EOF, Error, Cancel and Fail fall back to the engine's defaults when no event is set; Start,
// Running and End then do nothing.
void TLmMemo::DoTaskEOF(const tMemoStatusRec& Task) {
  if (onTaskEOF_) {
    onTaskEOF_(this, Task);
  } else {
    engine().DefaultTaskEOF(Task);
  }
}

void TLmMemo::DoTaskError(const tMemoStatusRec& Task) {
  if (onTaskError_) {
    onTaskError_(this, Task);
  } else {
    engine().DefaultTaskError(Task);
  }
}

void TLmMemo::DoTaskCancel(const tMemoStatusRec& Task) {
  if (onTaskCancel_) {
    onTaskCancel_(this, Task);
  } else {
    engine().DefaultTaskCancel(Task);
  }
}

void TLmMemo::DoTaskFail(const tMemoStatusRec& Task) {
  if (onTaskFail_) {
    onTaskFail_(this, Task);
  } else {
    engine().DefaultTaskFail(Task);
  }
}

void TLmMemo::DoTaskStart(const tMemoStatusRec& Task) {
  if (onTaskStart_) onTaskStart_(this, Task);
}

void TLmMemo::DoTaskRunning(const tMemoStatusRec& Task) {
  if (onTaskRunning_) onTaskRunning_(this, Task);
}

void TLmMemo::DoTaskEnd(const tMemoStatusRec& Task) {
  if (onTaskEnd_) onTaskEnd_(this, Task);
}

// ---------------------------------------------------------------------------
// QuoteHighlighter and TLmViewer

QuoteHighlighter::QuoteHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  // Quotes are red until setQuoteColor changes them; the highlighter starts inactive.
  quoteFormat_.setForeground(QColor(255, 0, 0));
}

// rehighlight redraws every block, so it runs only when the state changes.
void QuoteHighlighter::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  rehighlight();
}

// An inactive highlighter draws no quote colour, so only an active one needs redrawing.
void QuoteHighlighter::setQuoteColor(const QColor& color) {
  if (quoteColor() == color) return;
  quoteFormat_.setForeground(color);
  if (active_) rehighlight();
}

// A quoted line is coloured whole, from column 0 to its end.
void QuoteHighlighter::highlightBlock(const QString& text) {
  if (active_ && isQuotedLine(text)) setFormat(0, int(text.size()), quoteFormat_);
}

// QSyntaxHighlighter takes the document as its parent, so the document owns highlighter_.
TLmViewer::TLmViewer(QWidget* parent)
    : TLmMemo(parent), highlighter_(new QuoteHighlighter(document())) {
  setReadOnly(true);
  // A read-only memo still has a caret the keys can move, for find and go to line.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// Any mouse press switches quote colouring off, after the base handling of the press.
void TLmViewer::mousePressEvent(QMouseEvent* event) {
  TLmMemo::mousePressEvent(event);
  setQuoteColoring(false);
}

// A scroll bar at its maximum means the view cannot go further down.
bool TLmViewer::Eof() const {
  const QScrollBar* scrollBar = verticalScrollBar();
  if (scrollBar->value() >= scrollBar->maximum()) return true;
  // Blank lines at the end need not be seen.
  QTextBlock last = document()->lastBlock();
  while (last.isValid() && isBlankLine(last.text())) last = last.previous();
  // A text of only blank lines counts as fully seen.
  if (!last.isValid()) return true;
  // Block geometry is in document coordinates; contentOffset moves it into the viewport before its
  // bottom is compared with the viewport height.
  const QRectF shown = blockBoundingGeometry(last).translated(contentOffset());
  return shown.bottom() <= viewport()->height();
}

}  // namespace ov
