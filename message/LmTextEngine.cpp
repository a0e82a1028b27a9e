/*
 * Carries out text commands on a host that holds the lines, the selection and the view: selection,
 * deletion, find and replace, case change, word counting, printing and a date stamp. Tasks report
 * progress through ReportTask as Start, Running, Cancel, Error, Eof, Fail and End, each handed to
 * the host; DefaultTaskHandling turns Eof, Fail, Cancel and Error into dialogs and the search
 * wrap-around. UpdateCaretInfo keeps the caret 1-based in currX_ and currY_, where searches and
 * the date stamp start. cancelTask_ is polled between steps. LineBuffer holds text as lines split
 * at '\n', with an anchor and a caret.
 */
#include "message/LmTextEngine.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/MessageService.h"
#include "platform/PrintService.h"

namespace ov {

namespace {

const QChar kQuote = QLatin1Char('"');

// Any code unit up to a space is blank, so tabs and control characters separate words, and lines
// of them are blank lines.
bool isBlankChar(QChar c) { return c.unicode() <= ' '; }

QChar upperChar(QChar c) {
  // Only ASCII letters change case, by 32 code points ('a' at 97 becomes 'A' at 65); anything else
  // stays, so a text keeps its length.
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

QChar lowerChar(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

bool isNumber(const QString& word) {
  return std::all_of(word.begin(), word.end(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A match stands as a word when no word character touches it on either side.
bool standsAsWord(const QString& line, int start, int length) {
  // '-' is a word character here, so in "co-op" neither "co" nor "op" stands as a word.
  const int end = start + length;
  const bool freeLeft = start == 0 || !isWordChar(line.at(start - 1));
  const bool freeRight = end >= line.size() || !isWordChar(line.at(end));
  return freeLeft && freeRight;
}

std::pair<QString, QString> comparable(const QString& line, const QString& text,
                                       tSearchOptions options) {
  // Folding touches ASCII letters only and keeps every index, so a hit in the folded copies sits
  // at the same place in the original line, where standsAsWord looks.
  if (options.testFlag(soCase)) return {line, text};
  return {asciiUpper(line), asciiUpper(text)};
}

tMemoStatusRec statusOf(tMemoTasks task) {
  tMemoStatusRec status;
  status.Task = task;
  return status;
}

std::string quoted(const QString& text) { return (kQuote + text + kQuote).toStdString(); }

const char* cancelMessage(tMemoTasks task) {
  switch (task) {
    case mtPrinting: return "Printing canceled";
    case mtSearching: return "Search canceled";
    case mtFormatting: return "Text format canceled";
    case mtEnumerating: return "Word enumeration canceled";
  }
  return "";
}

const char* errorMessage(tMemoTasks task) {
  switch (task) {
    case mtPrinting: return "Error printing text";
    case mtSearching: return "Error searching text";
    case mtFormatting: return "Error formating text";
    case mtEnumerating: return "Error enumerating words";
  }
  return "";
}

}  // namespace

int percentOf(qint64 part, qint64 whole) {
  // A zero whole gives 0 instead of dividing; otherwise the share is rounded to the nearest
  // percent: 1 of 3 gives 33, 2 of 3 gives 67.
  if (whole == 0) return 0;
  return int(qRound64(double(part) * 100.0 / double(whole)));
}

bool isWordChar(QChar c) {
  // Word characters are ASCII letters, digits and '-'; an underscore, an apostrophe or a non-ASCII
  // letter ends a word.
  const char16_t u = c.unicode();
  return u == u'-' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
         (u >= u'a' && u <= u'z');
}

TextSpan wordSpanAt(const QString& line, int index) {
  // The index is 0-based; outside the line or off a word character the span is empty at the index.
  // In "well-known fact", index 2 gives {0, 10}.
  if (index < 0 || index >= line.size() || !isWordChar(line.at(index))) return {index, 0};
  int start = index;
  while (start > 0 && isWordChar(line.at(start - 1))) --start;
  int end = index;
  while (end < line.size() && isWordChar(line.at(end))) ++end;
  return {start, end - start};
}

TextSpan blankDelimitedSpanAt(const QString& line, int index) {
  // Only blanks end this span, so punctuation stays in it: in "see a.b, now", index 5 gives {4,
  // 4}, the text "a.b,".
  if (index < 0 || index >= line.size() || isBlankChar(line.at(index))) return {index, 0};
  int start = index;
  while (start > 0 && !isBlankChar(line.at(start - 1))) --start;
  int end = index;
  while (end < line.size() && !isBlankChar(line.at(end))) ++end;
  return {start, end - start};
}

TextSpan wordForDeleteSpan(const QString& line, int caret) {
  // Backward the span runs over any non-blank, forward only over word characters. In "say hello,
  // world" with the caret at 6 it is {3, 6}, " hello", leaving the comma.
  caret = std::clamp(caret, 0, int(line.size()));
  int start = caret;
  while (start > 0 && !isBlankChar(line.at(start - 1))) --start;
  if (start > 0) --start;  // the blank goes with the word
  int end = caret;
  while (end < line.size() && isWordChar(line.at(end))) ++end;
  return {start, end - start};
}

int firstNonBlank(const QString& line) {
  for (int i = 0; i < line.size(); ++i) {
    if (!isBlankChar(line.at(i))) return i;
  }
  // -1 marks an empty or all-blank line, which isBlankLine relies on.
  return -1;
}

bool isBlankLine(const QString& line) { return firstNonBlank(line) < 0; }

bool isQuotedLine(const QString& line) {
  const auto quoteMark = line.indexOf(QLatin1Char('>'));
  // A '>' at index 0 to 13 marks the line quoted whatever stands before it, so "a > b" counts too;
  // a first '>' at 14 or later does not.
  return quoteMark >= 0 && quoteMark < 14;
}

QString asciiUpper(QString text) {
  for (QChar& c : text) c = upperChar(c);
  return text;
}

int findForward(const QString& line, const QString& text, tSearchOptions options, int from) {
  // An empty string never matches. Under soWholeword hits touching word characters are skipped and
  // the search goes on from the next index: "cat" in "cat concat cat" from 1 skips 7 and returns
  // 11.
  if (text.isEmpty()) return -1;
  const auto [haystack, needle] = comparable(line, text, options);
  for (auto hit = haystack.indexOf(needle, std::max(from, 0)); hit >= 0;
       hit = haystack.indexOf(needle, hit + 1)) {
    if (!options.testFlag(soWholeword) || standsAsWord(line, int(hit), int(needle.size())))
      return int(hit);
  }
  return -1;
}

int findBackward(const QString& line, const QString& text, tSearchOptions options, int limit) {
  if (text.isEmpty()) return -1;
  const auto [haystack, needle] = comparable(line, text, options);
  // A match must end at or before limit, so its start is at most limit less its length: in
  // "abcabc" with limit 5, "abc" is found at 0, not at 3.
  const qsizetype lastStart = std::clamp(limit, 0, int(line.size())) - needle.size();
  if (lastStart < 0) return -1;
  // lastIndexOf reads a negative start as "from the end", so stop at 0 ourselves.
  for (auto hit = haystack.lastIndexOf(needle, lastStart); hit >= 0;
       hit = hit > 0 ? haystack.lastIndexOf(needle, hit - 1) : -1) {
    if (!options.testFlag(soWholeword) || standsAsWord(line, int(hit), int(needle.size())))
      return int(hit);
  }
  return -1;
}

QString formatDateStamp(const QDateTime& when) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate date = when.date();
  const QTime time = when.time();
  // A 12-hour clock with 12 for both midnight and noon: hour 0 gives 12 AM, hour 14 minute 5 gives
  // 2:05 PM; the year is padded to four digits.
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1. %2. %3 %4 at %5:%6 %7")
      .arg(QLatin1String(kDays[date.dayOfWeek() - 1]))
      .arg(QLatin1String(kMonths[date.month() - 1]))
      .arg(date.day())
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(hour12)
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// ---------------------------------------------------------------------------
// LmTextEngine

LmTextEngine::LmTextEngine(LmTextHost& host)
    : host_(host), clock_([] { return QDateTime::currentDateTime(); }) {}

void LmTextEngine::setClock(Clock clock) {
  // An empty clock falls back to the current time, so clock_ is never empty when InsertDateStamp
  // calls it.
  clock_ = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

void LmTextEngine::ReportTask(TaskState state, const tMemoStatusRec& status) {
  // A Cancel report clears the request first, so the next task starts uncancelled; the state is
  // kept in taskState_ before the host hears of it.
  if (state == TaskState::Cancel) cancelTask_ = false;
  taskState_ = state;
  // A failed search leaves nothing selected, with the caret at the end of what was selected.
  if (status.Task == mtSearching && state == TaskState::Fail && host_.anchor() != host_.caret()) {
    const TextPos end = std::max(host_.anchor(), host_.caret());
    host_.setSelection(end, end);
  }
  host_.notifyTask(status, state);
}

void LmTextEngine::UpdateCaretInfo() {
  const TextPos caret = host_.caret();
  // Searches, line moves and the date stamp read these 1-based copies, not the host's caret, so a
  // caret move that skips this call leaves them stale.
  currX_ = caret.column + 1;
  currY_ = caret.line + 1;
  currWord_ = WordAt(currX_, currY_);
}

QString LmTextEngine::WordAt(int column, int lineNo) const {
  // Column and line are 1-based; a missing line or a column off a word gives an empty word.
  if (!hasLine(lineNo - 1)) return {};
  const QString line = host_.lineText(lineNo - 1);
  const TextSpan span = wordSpanAt(line, column - 1);
  return line.mid(span.start, span.length);
}

qint64 LmTextEngine::lineStartPosition(int line) const {
  qint64 position = 0;
  const int end = std::min(line, host_.lineCount());
  for (int i = 0; i < end; ++i) position += host_.lineText(i).size() + 1;
  return position;
}

// ---------------------------------------------------------------------------
// Caret movement and selection

bool LmTextEngine::GotoLineIndex(int index) {
  if (!hasLine(index)) return false;
  // The difference is taken from currY_, not the host's caret; on the same line the caret is left
  // where it is.
  const int lineDifference = index - (currY_ - 1);
  if (lineDifference != 0) {
    const int firstVisible = host_.firstVisibleLine();
    host_.setSelection({index, 0}, {index, 0});
    // Keep the caret on the same row of the view.
    host_.setFirstVisibleLine(std::clamp(firstVisible + lineDifference, 0, host_.lineCount() - 1));
    host_.revealCaret();
  }
  UpdateCaretInfo();
  return true;
}

void LmTextEngine::SelectLine(int lineNo) {
  // A line number below 1 selects the first line; a blank line changes nothing, and the selection
  // leaves the leading blanks out.
  const int index = std::max(lineNo, 1) - 1;
  if (!hasLine(index)) return;
  const QString line = host_.lineText(index);
  const int start = firstNonBlank(line);
  if (start < 0) return;
  host_.setSelection({index, start}, {index, int(line.size())});
  UpdateCaretInfo();
}

void LmTextEngine::SelectParagraph(int lineNo) {
  const int index = lineNo - 1;
  // A paragraph is the run of non-blank lines around the given line; a blank or missing line
  // selects nothing.
  if (!hasLine(index) || isBlankLine(host_.lineText(index))) return;
  int first = index;
  while (first > 0 && !isBlankLine(host_.lineText(first - 1))) --first;
  int last = index;
  while (last + 1 < host_.lineCount() && !isBlankLine(host_.lineText(last + 1))) ++last;
  // The selection takes the line break of the paragraph's last line too.
  const TextPos end = last + 1 < host_.lineCount()
                          ? TextPos{last + 1, 0}
                          : TextPos{last, int(host_.lineText(last).size())};
  // The first visible line is put back after the selection, so the view keeps its top line.
  const int firstVisible = host_.firstVisibleLine();
  host_.setSelection({first, 0}, end);
  host_.setFirstVisibleLine(firstVisible);
  UpdateCaretInfo();
}

void LmTextEngine::SelectWordForDelete(int column, int lineNo) {
  const int index = lineNo - 1;
  if (!hasLine(index)) return;
  const TextSpan span = wordForDeleteSpan(host_.lineText(index), column - 1);
  host_.setSelection({index, span.start}, {index, span.start + span.length});
  UpdateCaretInfo();
}

void LmTextEngine::DeleteSelection() {
  if (host_.isReadOnly() || host_.anchor() == host_.caret()) return;
  host_.replaceSelection({});
  UpdateCaretInfo();
}

void LmTextEngine::DeleteLine(int index) {
  if (host_.isReadOnly() || !hasLine(index)) return;
  const int count = host_.lineCount();
  const int length = int(host_.lineText(index).size());
  // A sole line is emptied but stays; a middle line goes with its own break: of lines a, b, c,
  // index 1 removes "b" and the break after it.
  if (count == 1) {
    host_.setSelection({0, 0}, {0, length});
  } else if (index + 1 < count) {
    host_.setSelection({index, 0}, {index + 1, 0});
  } else {
    // The last line goes with the line break before it.
    host_.setSelection({index - 1, int(host_.lineText(index - 1).size())}, {index, length});
  }
  host_.replaceSelection({});
  UpdateCaretInfo();
}

// ---------------------------------------------------------------------------
// Find and replace

bool LmTextEngine::searchPreconditions(bool needReplaceString) {
  // A pending cancel is dropped before each search. The empty-string cases report only an Error,
  // with no Start or End.
  cancelTask_ = false;
  tMemoStatusRec status = statusOf(mtSearching);
  if (findStr_.isEmpty()) {
    status.Value = kEmptyFindString;
    status.Text = QStringLiteral("empty find string");
  } else if (needReplaceString && replaceStr_.isEmpty()) {
    status.Value = kEmptyReplaceString;
    status.Text = QStringLiteral("empty replace string");
  } else {
    return true;
  }
  ReportTask(TaskState::Error, status);
  return false;
}

bool LmTextEngine::SearchText() {
  if (!searchPreconditions(false)) return false;
  return finishSearch(scan());
}

bool LmTextEngine::ReplaceText() {
  // Read-only text returns false with no report at all.
  if (host_.isReadOnly()) return false;
  if (!searchPreconditions(true)) return false;
  // From here FindNext and the wrap-around in DefaultTaskEOF replace rather than search.
  mode_ = smReplace;
  const ScanOutcome outcome = scan();
  if (outcome.end == ScanEnd::Found) {
    // The host may replace the match itself; when replaceByHandler returns false the engine does
    // it.
    if (!host_.replaceByHandler()) replaceSelectedMatch();
    UpdateCaretInfo();
  }
  return finishSearch(outcome);
}

void LmTextEngine::replaceSelectedMatch() {
  // Answering No leaves the match selected and unchanged, yet ReplaceText still counts it as
  // found.
  if (options_.testFlag(soPrompt)) {
    const std::string question = "Replace this occurrence of " + quoted(findStr_) + " with " +
                                 quoted(replaceStr_) + ".";
    if (messageDlg(question, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes) return;
  }
  // Start is taken before the replacement moves the selection; going down, the next search starts
  // where replaceSelection left the caret.
  const TextPos start = std::min(host_.anchor(), host_.caret());
  host_.replaceSelection(replaceStr_);
  // The next search goes on beyond the new text, never into it.
  if (direction_ == sdUp) host_.setSelection(start, start);
}

void LmTextEngine::FindNext() {
  for (;;) {
    if (cancelTask_) {
      cancelTask_ = false;
      return;
    }
    const bool found = mode_ == smReplace ? ReplaceText() : SearchText();
    // The loop goes on only after a find, with both soF3Next and soPrompt set and a Yes to the
    // question.
    if (!found || !options_.testFlag(soF3Next) || !options_.testFlag(soPrompt)) return;
    const std::string question = "Find next occurrence of " + quoted(findStr_) + ".";
    if (messageDlg(question, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes) return;
  }
}

// Ends a find or replace command: a cancel or the end of the text is reported,
// then End. The end of the text offers one wrap-around per command (soRecurse);
// a search started while that report is handled never offers another, so a
// text without the string ends in "not found" instead of searching forever.
bool LmTextEngine::finishSearch(const ScanOutcome& outcome) {
  bool found = false;
  if (outcome.end == ScanEnd::Found) {
    found = wrappedFound_ = true;
  } else if (outcome.end == ScanEnd::Cancelled) {
    ReportTask(TaskState::Cancel, outcome.status);
  } else if (options_.testFlag(soRecurse) && !wrapping_) {
    // While the Eof report is handled, DefaultTaskEOF may move the caret to the start or end and
    // search again; that nested search sees wrapping_ set, cannot wrap a second time, and passes
    // its find back through wrappedFound_.
    wrapping_ = true;
    wrappedFound_ = false;
    ReportTask(TaskState::Eof, outcome.status);
    wrapping_ = false;
    found = wrappedFound_;
  } else {
    tMemoStatusRec status = outcome.status;
    status.Value = kSearchEndOfText;
    ReportTask(TaskState::Fail, status);
  }
  // End follows every outcome, a find included, after any Cancel, Eof or Fail report.
  ReportTask(TaskState::End, outcome.status);
  return found;
}

LmTextEngine::ScanOutcome LmTextEngine::scan() {
  return direction_ == sdDown ? scanForward() : scanBackward();
}

TextPos LmTextEngine::searchOrigin() const { return {std::max(currY_ - 1, 0), std::max(currX_ - 1, 0)}; }

// How much of the caret line just before the caret is selected: a backward
// search starts in front of the selection, so that it never finds the
// occurrence it has just selected again.
int LmTextEngine::selectedBeforeOrigin(TextPos origin) const {
  const TextPos anchor = host_.anchor();
  const TextPos caret = host_.caret();
  const TextPos start = std::min(anchor, caret);
  if (anchor == caret || std::max(anchor, caret) != origin || start.line != origin.line) return 0;
  // With columns 4 to 7 of the caret line selected and the caret at 7, this gives 3, and the
  // search ends at column 4.
  return origin.column - start.column;
}

void LmTextEngine::selectMatch(int line, int column) {
  host_.setSelection({line, column}, {line, column + int(findStr_.size())});
  host_.revealCaret();
  UpdateCaretInfo();
}

LmTextEngine::ScanOutcome LmTextEngine::scanForward() {
  ScanOutcome outcome{ScanEnd::EndOfText, statusOf(mtSearching)};
  ReportTask(TaskState::Start, outcome.status);
  const int count = host_.lineCount();
  const TextPos origin = searchOrigin();
  qint64 position = lineStartPosition(origin.line);
  tMemoStatusRec& status = outcome.status;
  for (int line = origin.line, searched = 1; line < count; ++line, ++searched) {
    if (cancelTask_) {
      outcome.end = ScanEnd::Cancelled;
      return outcome;
    }
    const QString text = host_.lineText(line);
    // Only the caret line starts at the caret; a caret past the line's end searches nothing of it
    // but still reports the line.
    const int from = line == origin.line ? std::min(origin.column, int(text.size())) : 0;
    status.Value = percentOf(line + 1, count);
    status.Text = text;
    status.Position = qint32(position + from);
    status.Line = line + 1;
    status.Column = from + 1;
    status.Count = searched;
    ReportTask(TaskState::Running, status);
    const int hit = findForward(text, findStr_, options_, from);
    if (hit >= 0) {
      status.Position = qint32(position + hit);
      status.Column = hit + 1;
      selectMatch(line, hit);
      outcome.end = ScanEnd::Found;
      return outcome;
    }
    // Adding the line break too keeps position at the start of the next line.
    position += text.size() + 1;
  }
  return outcome;
}

LmTextEngine::ScanOutcome LmTextEngine::scanBackward() {
  ScanOutcome outcome{ScanEnd::EndOfText, statusOf(mtSearching)};
  ReportTask(TaskState::Start, outcome.status);
  const int count = host_.lineCount();
  if (count == 0) return outcome;
  const TextPos origin = searchOrigin();
  const int startLine = std::min(origin.line, count - 1);
  const int startLimit =
      origin.line < count ? origin.column - selectedBeforeOrigin(origin) : INT_MAX;
  qint64 position = lineStartPosition(startLine);
  tMemoStatusRec& status = outcome.status;
  for (int line = startLine, searched = 1; line >= 0; --line, ++searched) {
    if (cancelTask_) {
      outcome.end = ScanEnd::Cancelled;
      return outcome;
    }
    const QString text = host_.lineText(line);
    const int limit = line == startLine ? std::clamp(startLimit, 0, int(text.size())) : int(text.size());
    status.Value = percentOf(count - line, count);
    status.Text = text;
    status.Position = qint32(position + limit);
    status.Line = line + 1;
    status.Column = limit + 1;
    status.Count = searched;
    ReportTask(TaskState::Running, status);
    const int hit = findBackward(text, findStr_, options_, limit);
    if (hit >= 0) {
      status.Position = qint32(position + hit);
      status.Column = hit + 1;
      selectMatch(line, hit);
      outcome.end = ScanEnd::Found;
      return outcome;
    }
    // Stepping back by the previous line and its break keeps position at the start of the next
    // line searched.
    if (line > 0) position -= host_.lineText(line - 1).size() + 1;
  }
  return outcome;
}

// ---------------------------------------------------------------------------
// Case change, word count, printing, date stamp

void LmTextEngine::UpperCaseSelection() { convertSelectionCase(true); }
void LmTextEngine::LowerCaseSelection() { convertSelectionCase(false); }

// The selected text is gathered across lines joined by '\n', converted one character at a time
// with a Running report each, and written back in one replacement only when no cancel came.
void LmTextEngine::convertSelectionCase(bool upper) {
  const TextPos anchor = host_.anchor();
  const TextPos caret = host_.caret();
  if (host_.isReadOnly() || anchor == caret) return;
  cancelTask_ = false;
  const TextPos start = std::min(anchor, caret);
  const TextPos end = std::max(anchor, caret);
  const int firstVisible = host_.firstVisibleLine();
  tMemoStatusRec status = statusOf(mtFormatting);
  ReportTask(TaskState::Start, status);

  QString text = host_.lineText(start.line).mid(start.column);
  for (int line = start.line + 1; line <= end.line; ++line)
    text += QLatin1Char('\n') + host_.lineText(line);
  // Cut what follows the end column: lines "hello" and "world" selected from {0, 2} to {1, 3} give
  // "llo\nworld", cut by 2 to "llo\nwor".
  text.truncate(text.size() - (host_.lineText(end.line).size() - end.column));

  const qint64 startPosition = lineStartPosition(start.line) + start.column;
  TextPos at = start;
  bool cancelled = false;
  for (int i = 0; i < text.size() && !cancelled; ++i) {
    text[i] = upper ? upperChar(text.at(i)) : lowerChar(text.at(i));
    status.Value = percentOf(i + 1, text.size());
    status.Text = text.at(i);
    status.Position = qint32(startPosition + i);
    status.Line = at.line + 1;
    status.Column = at.column + 1;
    status.Count = i + 1;
    ReportTask(TaskState::Running, status);
    at = text.at(i) == QLatin1Char('\n') ? TextPos{at.line + 1, 0} : TextPos{at.line, at.column + 1};
    // A cancel requested while the Running report is handled stops the loop before the next
    // character, leaving the text untouched.
    cancelled = cancelTask_;
  }
  if (cancelled) {
    ReportTask(TaskState::Cancel, status);
  } else {
    host_.setSelection(start, end);
    host_.replaceSelection(text);
  }
  // ASCII case change keeps every length, so the old anchor and caret still mark the same text, in
  // the same direction.
  host_.setSelection(anchor, caret);
  host_.setFirstVisibleLine(firstVisible);
  UpdateCaretInfo();
  ReportTask(TaskState::End, status);
}

int LmTextEngine::CountWords() {
  cancelTask_ = false;
  if (host_.lineCount() == 0) return 0;
  return countWordsInLines(0, host_.lineCount() - 1);
}

int LmTextEngine::CountParagraphWords(int lineNo) {
  cancelTask_ = false;
  const int index = lineNo - 1;
  // The paragraph is found as in SelectParagraph; a blank or missing line counts 0 with no report.
  if (!hasLine(index) || isBlankLine(host_.lineText(index))) return 0;
  int first = index;
  while (first > 0 && !isBlankLine(host_.lineText(first - 1))) --first;
  int last = index;
  while (last + 1 < host_.lineCount() && !isBlankLine(host_.lineText(last + 1))) ++last;
  return countWordsInLines(first, last);
}

// A word is counted where it starts; a run of digits alone is a number, not a word.
int LmTextEngine::countWordsInLines(int first, int last) {
  tMemoStatusRec status = statusOf(mtEnumerating);
  ReportTask(TaskState::Start, status);
  int words = 0;
  qint64 position = lineStartPosition(first);
  for (int line = first; line <= last; ++line) {
    const QString text = host_.lineText(line);
    for (int i = 0; i < text.size(); ++i) {
      // A word is taken only at its first character. In "abc 12 x-1" two words count: "12" is a
      // number, while "x-1" is a word.
      if (!isWordChar(text.at(i)) || (i > 0 && isWordChar(text.at(i - 1)))) continue;
      const TextSpan span = wordSpanAt(text, i);
      const QString word = text.mid(span.start, span.length);
      if (isNumber(word)) continue;
      ++words;
      status.Value = percentOf(line - first + 1, last - first + 1);
      status.Text = word;
      status.Position = qint32(position + i);
      status.Line = line;
      status.Column = i + 1;
      status.Count = words;
      ReportTask(TaskState::Running, status);
      // A cancel is seen only after a word is reported; the words so far are returned.
      if (cancelTask_) {
        ReportTask(TaskState::Cancel, status);
        ReportTask(TaskState::End, status);
        return words;
      }
    }
    position += text.size() + 1;
  }
  ReportTask(TaskState::End, status);
  return words;
}

void LmTextEngine::PrintLines(TextPrintJob* job) {
  cancelTask_ = false;
  tMemoStatusRec status = statusOf(mtPrinting);
  ReportTask(TaskState::Start, status);
  // Without a print job, Error and End are reported and nothing is printed.
  if (!job) {
    status.Text = QStringLiteral("no printer could be opened");
    ReportTask(TaskState::Error, status);
    ReportTask(TaskState::End, status);
    return;
  }
  const int count = host_.lineCount();
  qint64 position = 0;
  bool cancelled = false;
  bool failed = false;
  for (int line = 0; line < count && !cancelled && !failed; ++line) {
    if (cancelTask_) {
      cancelled = true;
      break;
    }
    const QString text = host_.lineText(line);
    // The first line that fails to print stops the loop; the job is then aborted and its error
    // text reported.
    failed = !job->printLine(text.toStdString());
    if (failed) break;
    status.Value = percentOf(line + 1, count);
    status.Text = text;
    status.Position = qint32(position);
    status.Line = line;
    status.Count = line;
    ReportTask(TaskState::Running, status);
    position += text.size() + 1;
  }
  if (cancelled) {
    job->abort();
    ReportTask(TaskState::Cancel, status);
  } else if (failed || !job->finish()) {
    if (failed) job->abort();
    status.Text = QString::fromStdString(job->errorText());
    ReportTask(TaskState::Error, status);
  }
  ReportTask(TaskState::End, status);
}

void LmTextEngine::InsertDateStamp() {
  const int index = currY_ - 1;
  // An empty text with the caret on the first line still takes a stamp.
  const bool emptyText = host_.lineCount() == 0 && index == 0;
  if (host_.isReadOnly() || !(hasLine(index) || emptyText)) return;
  const int length = emptyText ? 0 : int(host_.lineText(index).size());
  // The stamp goes in at the caret column, clamped to the line, with the time from clock_ and a
  // space after it.
  const TextPos at{index, std::clamp(currX_ - 1, 0, length)};
  host_.setSelection(at, at);
  host_.replaceSelection(formatDateStamp(clock_()) + QLatin1Char(' '));
  UpdateCaretInfo();
}

// ---------------------------------------------------------------------------
// Default task handling

void LmTextEngine::DefaultTaskHandling(TaskState state, const tMemoStatusRec& status) {
  // Only Eof, Fail, Cancel and Error have a default action; Start, Running and End need none.
  switch (state) {
    case TaskState::Eof: DefaultTaskEOF(status); break;
    case TaskState::Fail: DefaultTaskFail(status); break;
    case TaskState::Cancel: DefaultTaskCancel(status); break;
    case TaskState::Error: DefaultTaskError(status); break;
    case TaskState::Start:
    case TaskState::Running:
    case TaskState::End: break;
  }
}

void LmTextEngine::DefaultTaskEOF(const tMemoStatusRec&) {
  const bool down = direction_ == sdDown;
  // With soPrompt the user may decline, and finishSearch then returns false.
  if (options_.testFlag(soPrompt)) {
    const std::string from = down ? "from the start of text." : "from the end of text.";
    const std::string question =
        mode_ == smReplace ? "Continue replacing text " + quoted(findStr_) + " with " +
                                 quoted(replaceStr_) + ", " + from
                           : "Continue searching for " + quoted(findStr_) + " " + from;
    if (messageDlg(question, MsgKind::Confirmation, MsgButtons::OkCancel) != MsgResult::Ok)
      return;
  }
  // Going up, the search starts behind the last character, so that the last
  // line is searched whole.
  const int lastLine = std::max(host_.lineCount() - 1, 0);
  // Going up, the search restarts behind the last character: a last line "xyz" gives {last, 3}; an
  // empty text gives {0, 0}.
  const TextPos restart =
      down ? TextPos{} : TextPos{lastLine, host_.lineCount() ? int(host_.lineText(lastLine).size()) : 0};
  host_.setSelection(restart, restart);
  host_.revealCaret();
  UpdateCaretInfo();
  if (mode_ == smReplace) {
    ReplaceText();
  } else {
    SearchText();
  }
}

void LmTextEngine::DefaultTaskFail(const tMemoStatusRec& status) {
  // Only search failures whose Value is 1 or 2 show the message; other failures pass silently.
  if (status.Task != mtSearching || (status.Value != 1 && status.Value != 2)) return;
  messageDlg("The search string " + quoted(findStr_) + " not found.", MsgKind::Information);
}

void LmTextEngine::DefaultTaskCancel(const tMemoStatusRec& status) {
  if (options_.testFlag(soPrompt)) messageDlg(cancelMessage(status.Task), MsgKind::Information);
}

void LmTextEngine::DefaultTaskError(const tMemoStatusRec& status) {
  showError(std::string("Could not perform task!\r\n") + errorMessage(status.Task));
}

// ---------------------------------------------------------------------------
// LineBuffer

LineBuffer::LineBuffer(const QString& text) { setText(text); }

void LineBuffer::setText(const QString& text) {
  // Splitting keeps empty parts: "a\n" gives "a" and "", and an empty text one empty line. The
  // selection and the first visible line go back to the start.
  lines_ = text.split(QLatin1Char('\n'));
  anchor_ = caret_ = {};
  firstVisible_ = 0;
}

int LineBuffer::lineCount() const {
  // The single empty line of an empty text counts as no line, yet stays in lines_, so positions
  // can still be clamped onto it.
  return lines_.size() == 1 && lines_.front().isEmpty() ? 0 : int(lines_.size());
}

QString LineBuffer::lineText(int line) const {
  return line >= 0 && line < lines_.size() ? lines_.at(line) : QString();
}

TextPos LineBuffer::clamped(TextPos pos) const {
  // split returns at least one part, so lines_ is never empty and the line index is never -1 here.
  pos.line = std::clamp(pos.line, 0, int(lines_.size()) - 1);
  pos.column = std::clamp(pos.column, 0, int(lines_.at(pos.line).size()));
  return pos;
}

void LineBuffer::setSelection(TextPos anchor, TextPos caret) {
  anchor_ = clamped(anchor);
  caret_ = clamped(caret);
}

int LineBuffer::offsetOf(TextPos pos) const {
  int offset = 0;
  for (int i = 0; i < pos.line; ++i) offset += int(lines_.at(i).size()) + 1;
  return offset + pos.column;
}

TextPos LineBuffer::posOf(int offset) const {
  int line = 0;
  // An offset equal to a line's length stays on that line, before its break: with lines "ab" and
  // "cde", offset 2 gives {0, 2} and offset 3 gives {1, 0}.
  while (line + 1 < lines_.size() && offset > lines_.at(line).size()) {
    offset -= int(lines_.at(line).size()) + 1;
    ++line;
  }
  return {line, offset};
}

QString LineBuffer::selectedText() const {
  const int start = offsetOf(std::min(anchor_, caret_));
  const int end = offsetOf(std::max(anchor_, caret_));
  return text().mid(start, end - start);
}

void LineBuffer::replaceSelection(const QString& inserted) {
  const int start = offsetOf(std::min(anchor_, caret_));
  const int end = offsetOf(std::max(anchor_, caret_));
  // The whole text is rebuilt and split again, so line breaks in the inserted text become new
  // lines.
  lines_ = text().replace(start, end - start, inserted).split(QLatin1Char('\n'));
  // Anchor and caret both land after the inserted text: inserting "X" at offset 1 leaves them at
  // offset 2.
  anchor_ = caret_ = posOf(start + int(inserted.size()));
}

}  // namespace ov
