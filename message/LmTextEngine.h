#pragma once
// The text engine behind the memo controls: find and replace, case change,
// word counting, line, paragraph and word selection, go to line, date stamp
// and printing of lines. Every long operation (a "task") reports its progress
// through the host, which may ask it to stop by setting CancelTask.
//
// The engine never touches a widget: it sees the text as lines (text blocks,
// that is paragraphs) and a caret through LmTextHost, so it runs on an edit
// control as well as on a plain list of lines (LineBuffer).
#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>

namespace ov {

class TextPrintJob;

enum tDblClickSel : quint8 { dcsWord, dcsLine, dcsParagragh };
enum tSearchDirection : quint8 { sdUp, sdDown };
enum tSearchMode : quint8 { smFind, smReplace };

enum RSearchOptions : quint8 {
  soCase = 0x01,
  soWholeword = 0x02,
  soRecurse = 0x04,  // at the end of the text, offer to go on from the other end
  soF3Next = 0x08,   // F3 finds the next occurrence, Esc cancels a running task
  soPrompt = 0x10,   // ask before each replacement and report cancels
};
using tSearchOptions = QFlags<RSearchOptions>;
Q_DECLARE_OPERATORS_FOR_FLAGS(tSearchOptions)

enum tMemoTasks : quint8 { mtPrinting, mtSearching, mtFormatting, mtEnumerating };
// A set of tasks, one bit per task (bit 0x1 for mtPrinting ...).
using tMonitorTasks = quint8;
constexpr tMonitorTasks monitorBit(tMemoTasks task) { return tMonitorTasks(1u << task); }
constexpr tMonitorTasks allMonitorTasks = 0x0F;

enum class TaskState : quint8 { Start = 0, Running = 1, End = 2, Eof = 3, Fail = 4, Cancel = 5, Error = 6 };

// Handed to every task notification. Positions count one character per line
// break, as the edit control does.
struct tMemoStatusRec {
  tMemoTasks Task = mtPrinting;
  qint32 Value = 0;    // percent done; for Error the error code
  QString Text;        // line, word or character worked on, or the error text
  qint32 Position = 0; // 0-based character position in the text
  qint32 Line = 0;
  qint32 Column = 0;
  qint32 Count = 0;    // lines searched, words counted, characters converted, line printed
};

// Error codes of the search tasks.
constexpr qint32 kEmptyFindString = 1;
constexpr qint32 kEmptyReplaceString = 2;
// Value of the Fail report when a search reached the end of the text.
constexpr qint32 kSearchEndOfText = 2;

// round(part * 100 / whole), 0 when whole is 0.
int percentOf(qint64 part, qint64 whole);

// A place in the text: 0-based line (text block) and column.
struct TextPos {
  int line = 0;
  int column = 0;
  friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

struct TextSpan {
  int start = 0;
  int length = 0;
};

// Word characters are '-', digits and ASCII letters ("x-ray" is one word).
bool isWordChar(QChar c);
// The run of word characters holding the character at index; empty when that
// character is no word character or the index is outside the line.
TextSpan wordSpanAt(const QString& line, int index);
// The run of non-blank characters holding the character at index ("john@example.com."
// whole): what a double click selects. Empty on a blank or outside the line.
TextSpan blankDelimitedSpanAt(const QString& line, int index);
// From the blank left of the caret (or the line start) to the end of the run
// of word characters at the caret.
TextSpan wordForDeleteSpan(const QString& line, int caret);
// Blanks are spaces and control characters, as a left trim removes them.
int firstNonBlank(const QString& line);  // -1 for a blank line
bool isBlankLine(const QString& line);
// A quoted line in the viewer: its first '>' stands in column 1 to 14.
bool isQuotedLine(const QString& line);

// Only ASCII letters change case; every other character stays as it is.
QString asciiUpper(QString text);

// Occurrences of text in one line under soCase and soWholeword (other options
// are ignored); -1 when there is none.
// findForward: the first occurrence starting at or after from.
int findForward(const QString& line, const QString& text, tSearchOptions options, int from);
// findBackward: the last occurrence that ends at or before limit.
int findBackward(const QString& line, const QString& text, tSearchOptions options, int limit);

// "Mon. Jan. 5 1998 at 3:07 PM"
QString formatDateStamp(const QDateTime& when);
using Clock = std::function<QDateTime()>;

// What the engine needs from the text it works on.
class LmTextHost {
 public:
  virtual ~LmTextHost() = default;

  // An empty text has no lines.
  virtual int lineCount() const = 0;
  virtual QString lineText(int line) const = 0;
  virtual bool isReadOnly() const { return false; }

  // The caret is the moving end of the selection, the anchor its fixed end;
  // both are the same place when nothing is selected.
  virtual TextPos caret() const = 0;
  virtual TextPos anchor() const = 0;
  virtual void setSelection(TextPos anchor, TextPos caret) = 0;
  // Replaces the selection (may hold '\n'); the caret ends after the new text.
  virtual void replaceSelection(const QString& text) = 0;

  virtual int firstVisibleLine() const { return 0; }
  virtual void setFirstVisibleLine(int /*line*/) {}
  virtual void revealCaret() {}

  // Every task report; the engine's task state is already set.
  virtual void notifyTask(const tMemoStatusRec& status, TaskState state) = 0;
  // A replacement handler of the host's own; false when there is none.
  virtual bool replaceByHandler() { return false; }
};

class LmTextEngine {
 public:
  explicit LmTextEngine(LmTextHost& host);

  // Settings and caret information.
  const QString& FindStr() const { return findStr_; }
  void setFindStr(const QString& text) { findStr_ = text; }
  const QString& ReplaceStr() const { return replaceStr_; }
  void setReplaceStr(const QString& text) { replaceStr_ = text; }
  tSearchOptions SearchOptions() const { return options_; }
  void setSearchOptions(tSearchOptions options) { options_ = options; }
  tSearchDirection SearchDirection() const { return direction_; }
  void setSearchDirection(tSearchDirection direction) { direction_ = direction; }
  tSearchMode SearchMode() const { return mode_; }
  void setSearchMode(tSearchMode mode) { mode_ = mode; }
  bool CancelTask() const { return cancelTask_; }
  void setCancelTask(bool cancel) { cancelTask_ = cancel; }
  int CurrX() const { return currX_; }
  void setCurrX(int column) { currX_ = column; }
  int CurrY() const { return currY_; }
  void setCurrY(int line) { currY_ = line; }
  const QString& CurrWord() const { return currWord_; }
  void setCurrWord(const QString& word) { currWord_ = word; }
  TaskState taskState() const { return taskState_; }
  void setClock(Clock clock);

  // Stores the state, fills the status record and notifies the host. A Cancel
  // report clears CancelTask; a failed search collapses the selection to its end.
  void ReportTask(TaskState state, const tMemoStatusRec& status);

  // CurrX, CurrY (1-based column and line of the caret) and CurrWord.
  void UpdateCaretInfo();
  // The word holding the 1-based column of the 1-based line.
  QString WordAt(int column, int lineNo) const;

  // Index is 0-based; false when there is no such line.
  bool GotoLineIndex(int index);
  void SelectLine(int lineNo);
  void SelectParagraph(int lineNo);
  void SelectWordForDelete(int column, int lineNo);
  void DeleteSelection();
  void DeleteLine(int index);

  bool SearchText();
  bool ReplaceText();
  // F3 without a find-next handler of the host's own.
  void FindNext();

  void UpperCaseSelection();
  void LowerCaseSelection();
  int CountWords();
  int CountParagraphWords(int lineNo);
  // job is nullptr when no printer could be opened; that is reported as an error.
  void PrintLines(TextPrintJob* job);
  void InsertDateStamp();

  // What a memo does with a report when no event handler of its owner takes it.
  void DefaultTaskHandling(TaskState state, const tMemoStatusRec& status);
  void DefaultTaskEOF(const tMemoStatusRec& status);
  void DefaultTaskFail(const tMemoStatusRec& status);
  void DefaultTaskCancel(const tMemoStatusRec& status);
  void DefaultTaskError(const tMemoStatusRec& status);

 private:
  enum class ScanEnd { Found, EndOfText, Cancelled };
  struct ScanOutcome {
    ScanEnd end = ScanEnd::EndOfText;
    tMemoStatusRec status;
  };

  bool searchPreconditions(bool needReplaceString);
  ScanOutcome scan();
  ScanOutcome scanForward();
  ScanOutcome scanBackward();
  TextPos searchOrigin() const;
  int selectedBeforeOrigin(TextPos origin) const;
  void selectMatch(int line, int column);
  bool finishSearch(const ScanOutcome& outcome);
  void replaceSelectedMatch();
  void convertSelectionCase(bool upper);
  int countWordsInLines(int first, int last);
  qint64 lineStartPosition(int line) const;
  bool hasLine(int index) const { return index >= 0 && index < host_.lineCount(); }

  LmTextHost& host_;
  Clock clock_;
  QString findStr_;
  QString replaceStr_;
  QString currWord_;
  tSearchOptions options_;
  tSearchDirection direction_ = sdDown;
  tSearchMode mode_ = smFind;
  TaskState taskState_ = TaskState::Start;
  bool cancelTask_ = false;
  int currX_ = 1;
  int currY_ = 1;
  // Set while a search's end-of-text report is handled: the search started
  // from there is the one wrap-around of the command.
  bool wrapping_ = false;
  bool wrappedFound_ = false;
};

// Lines and a caret in memory: the engine's host for text that is not on
// screen, and for tests.
class LineBuffer : public LmTextHost {
 public:
  explicit LineBuffer(const QString& text = {});

  QString text() const { return lines_.join(QLatin1Char('\n')); }
  void setText(const QString& text);
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  QString selectedText() const;

  int lineCount() const override;
  QString lineText(int line) const override;
  bool isReadOnly() const override { return readOnly_; }
  TextPos caret() const override { return caret_; }
  TextPos anchor() const override { return anchor_; }
  void setSelection(TextPos anchor, TextPos caret) override;
  void replaceSelection(const QString& text) override;
  int firstVisibleLine() const override { return firstVisible_; }
  void setFirstVisibleLine(int line) override { firstVisible_ = line; }
  void notifyTask(const tMemoStatusRec&, TaskState) override {}

 private:
  int offsetOf(TextPos pos) const;
  TextPos posOf(int offset) const;
  TextPos clamped(TextPos pos) const;

  QStringList lines_;
  TextPos anchor_;
  TextPos caret_;
  int firstVisible_ = 0;
  bool readOnly_ = false;
};

}  // namespace ov
