#pragma once
// The multi-line text controls of the message windows:
// - TLmeditor: a plain-text memo with caret tracking, find and replace, case
//   change, word counting, line/paragraph/word selection, go to line, date
//   stamp, printing of its lines and its own editing keys. Long operations
//   report their progress as tasks through NotifyTask.
// - TLmMemo: turns the task reports into seven events, with message boxes
//   (and the search wrap-around) as the default when an event is not set.
// - TLmViewer: the read-only message text, quoted lines in their own colour
//   until the first mouse press, and Eof() for paging with the space bar.
// The algorithms live in LmTextEngine; these classes apply them to the
// widget. A "line" is a text block (a paragraph) everywhere.
#include <QColor>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <functional>
#include <memory>

#include "message/LmTextEngine.h"

namespace ov {

using TNotifyEvent = std::function<void(QObject* Sender)>;
// A key pressed in the text, after the control's own keys (Ctrl+F, Ctrl+R,
// Ctrl+T, Ctrl+Y, F3, Esc, Insert); true when the handler used the key up.
using TKeyEvent = std::function<bool(QKeyEvent* Key)>;
using tTaskEvent = std::function<void(QObject* Sender, const tMemoStatusRec& Task)>;
using tTaskCancel = tTaskEvent;
using tTaskStart = tTaskEvent;
using tTaskRunning = tTaskEvent;
using tTaskEnd = tTaskEvent;
using tTaskEOF = tTaskEvent;
using tTaskFail = tTaskEvent;
using tTaskError = tTaskEvent;

class TLmeditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TLmeditor(QWidget* parent = nullptr);
  ~TLmeditor() override;

  bool CancelTask() const;
  void setCancelTask(bool cancel);
  int CurrX() const;  // 1-based column of the caret
  void setCurrX(int column);
  int CurrY() const;  // 1-based line of the caret
  void setCurrY(int line);
  QString CurrWord() const;  // the word at the caret
  void setCurrWord(const QString& word);
  tDblClickSel DblClickSel() const { return dblClickSel_; }
  void setDblClickSel(tDblClickSel selection) { dblClickSel_ = selection; }
  QString FindStr() const;
  void setFindStr(const QString& text);
  QString ReplaceStr() const;
  void setReplaceStr(const QString& text);
  tMonitorTasks MonitorTask() const { return monitorTask_; }
  void setMonitorTask(tMonitorTasks tasks) { monitorTask_ = tasks; }
  tSearchDirection SearchDirection() const;
  void setSearchDirection(tSearchDirection direction);
  tSearchOptions SearchOptions() const;
  void setSearchOptions(tSearchOptions options);
  tSearchMode SearchMode() const;
  void setSearchMode(tSearchMode mode);
  const TNotifyEvent& OnFindNext() const { return onFindNext_; }
  void setOnFindNext(TNotifyEvent handler) { onFindNext_ = std::move(handler); }
  const TNotifyEvent& OnReplaceText() const { return onReplaceText_; }
  void setOnReplaceText(TNotifyEvent handler) { onReplaceText_ = std::move(handler); }
  void setOnKeyDown(TKeyEvent handler) { onKeyDown_ = std::move(handler); }
  // After the double click has selected its word (or line, or paragraph).
  void setOnDblClick(TNotifyEvent handler) { onDblClick_ = std::move(handler); }

  // The state of the task that reported last.
  TaskState taskState() const;
  // The clock of the date stamp; an empty one is the system clock.
  void setClock(Clock clock);

  // Fills a status record, stores the state and calls NotifyTask.
  void ReportTask(tMemoTasks Task, TaskState State, const QString& Text, int Value,
                  int Position, int Line, int Column, int Count);
  virtual void NotifyTask(const tMemoStatusRec& Status);

  virtual void PrintLines();
  virtual void UpperCaseSelection();
  virtual void LowerCaseSelection();
  virtual int CountWords();
  virtual int CountParagraphWords(int LineNo);
  virtual bool SearchText();
  virtual bool ReplaceText();
  // Index is 0-based; false (and nothing moves) when there is no such line.
  virtual bool GotoLineIndex(int Index);
  virtual void InsertDateStamp();

  void UpdateCaretInfo();
  QString WordAt(int Column, int LineNo) const;
  void SelectLine(int LineNo);
  void SelectParagraph(int LineNo);
  void SelectWordForDelete(int Column, int LineNo);

  // F3: the find-next handler when one is set, else the next find or replace.
  virtual void DoFindNext();

 protected:
  virtual void DoReplaceText();
  LmTextEngine& engine() { return *engine_; }

  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class Host;

  bool handleControlKey(int key);
  void dropTrailingBlankOfSelection();
  // Selects the blank-delimited word under the point of the viewport.
  void selectBlankDelimitedWordAt(const QPoint& at);

  std::unique_ptr<Host> host_;
  std::unique_ptr<LmTextEngine> engine_;
  tMonitorTasks monitorTask_ = 0;
  tDblClickSel dblClickSel_ = dcsWord;
  TNotifyEvent onFindNext_;
  TNotifyEvent onReplaceText_;
  TKeyEvent onKeyDown_;
  TNotifyEvent onDblClick_;
};

class TLmMemo : public TLmeditor {
  Q_OBJECT

 public:
  explicit TLmMemo(QWidget* parent = nullptr);

  void setOnTaskCancel(tTaskCancel handler) { onTaskCancel_ = std::move(handler); }
  void setOnTaskStart(tTaskStart handler) { onTaskStart_ = std::move(handler); }
  void setOnTaskRunning(tTaskRunning handler) { onTaskRunning_ = std::move(handler); }
  void setOnTaskEnd(tTaskEnd handler) { onTaskEnd_ = std::move(handler); }
  void setOnTaskEOF(tTaskEOF handler) { onTaskEOF_ = std::move(handler); }
  void setOnTaskFail(tTaskFail handler) { onTaskFail_ = std::move(handler); }
  void setOnTaskError(tTaskError handler) { onTaskError_ = std::move(handler); }

  // Reports of the tasks in MonitorTask go to the event of their state.
  void NotifyTask(const tMemoStatusRec& Status) override;

 protected:
  virtual void DoTaskEOF(const tMemoStatusRec& Task);
  virtual void DoTaskError(const tMemoStatusRec& Task);
  virtual void DoTaskCancel(const tMemoStatusRec& Task);
  virtual void DoTaskFail(const tMemoStatusRec& Task);
  virtual void DoTaskStart(const tMemoStatusRec& Task);
  virtual void DoTaskRunning(const tMemoStatusRec& Task);
  virtual void DoTaskEnd(const tMemoStatusRec& Task);

 private:
  tTaskCancel onTaskCancel_;
  tTaskStart onTaskStart_;
  tTaskRunning onTaskRunning_;
  tTaskEnd onTaskEnd_;
  tTaskEOF onTaskEOF_;
  tTaskFail onTaskFail_;
  tTaskError onTaskError_;
};

// Draws quoted lines (first '>' in column 1 to 14) in the quote colour while
// it is active.
class QuoteHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit QuoteHighlighter(QTextDocument* document);

  bool isActive() const { return active_; }
  void setActive(bool active);
  QColor quoteColor() const { return quoteFormat_.foreground().color(); }
  void setQuoteColor(const QColor& color);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat quoteFormat_;
  bool active_ = false;
};

class TLmViewer : public TLmMemo {
  Q_OBJECT

 public:
  explicit TLmViewer(QWidget* parent = nullptr);

  // True while the end of the text is on screen: the last line holding text
  // is shown whole, or the view cannot scroll further down.
  bool Eof() const;

  QColor QuoteColor() const { return highlighter_->quoteColor(); }
  void setQuoteColor(const QColor& color) { highlighter_->setQuoteColor(color); }
  // The viewer window switches the colouring on for each message it loads;
  // the first mouse press in the text switches it off.
  bool quoteColoring() const { return highlighter_->isActive(); }
  void setQuoteColoring(bool on) { highlighter_->setActive(on); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QuoteHighlighter* highlighter_;
};

}  // namespace ov
