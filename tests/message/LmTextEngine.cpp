// The text engine on a list of lines: find and replace, words, selections,
// case change, word count, go to line, date stamp and printing.
#include "message/LmTextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/ScriptedPrintService.h"
#include "tests/support/TestSupport.h"

// Lets gtest print a QString as its text in double quotes when an assertion on it fails, so a
// mismatch shows the two strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ov {

// Prints a TextPos as (line,column) in failure messages; it sits in namespace ov so lookup through
// the argument's namespace finds it for EXPECT_EQ on positions.
inline std::ostream& operator<<(std::ostream& out, const TextPos& pos) {
  return out << "(" << pos.line << "," << pos.column << ")";
}

namespace {

using test::messages;

// Records every task report; with `defaults` set it also handles them as a
// memo that monitors every task and has no event handlers.
class TaskLog : public LineBuffer {
 public:
  using LineBuffer::LineBuffer;

  // The report is appended before the cancel check, so reports.size() is already this report's
  // 1-based number. For example, cancelOnReport 2 fires during the first Running report that
  // follows Start. The default handling runs last, so it sees a CancelTask that was set for this
  // same report.
  void notifyTask(const tMemoStatusRec& status, TaskState state) override {
    reports.push_back({state, status});
    // cancelOnReport stays -1 unless cancelAtReport sets it, and a size is never -1, so by default
    // nothing is cancelled; cancelTarget is only dereferenced once a matching count is reached.
    if (cancelOnReport == int(reports.size())) cancelTarget->setCancelTask(true);
    if (defaults) defaults->DefaultTaskHandling(state, status);
  }

  // Keeps only the states, in arrival order, so a test can compare the whole sequence of a task,
  // for example Start, Running, End, at once.
  std::vector<TaskState> states() const {
    std::vector<TaskState> result;
    for (const auto& report : reports) result.push_back(report.first);
    return result;
  }

  // Walks from the newest report backwards, so a state reported more than once yields its latest
  // fields. The pointer points into reports and is invalid once reports is cleared or grows;
  // nullptr means the state never came.
  const tMemoStatusRec* last(TaskState state) const {
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->first == state) return &it->second;
    return nullptr;
  }

  // Every report since the last clear, in order; load() and some tests clear it so that only the
  // call under test is inspected.
  std::vector<std::pair<TaskState, tMemoStatusRec>> reports;
  // When null, reports are only recorded, so no message box can appear.
  LmTextEngine* defaults = nullptr;
  LmTextEngine* cancelTarget = nullptr;
  int cancelOnReport = -1;  // sets CancelTask while handling this (1-based) report
};

// Each test gets a fresh buffer and an engine bound to it; message boxes go through
// test::messages(), where answers are queued with expect() before the call that asks.
class TextEngineTest : public testing::Test {
 protected:
  // The anchor defaults to the caret, giving an empty selection. UpdateCaretInfo refreshes
  // CurrX/CurrY for the new caret, and the reports are cleared afterwards so that the setup
  // reports are not counted by the test.
  void load(const QString& content, TextPos caret = {}, std::optional<TextPos> anchor = {}) {
    text.setText(content);
    text.setSelection(anchor.value_or(caret), caret);
    engine.UpdateCaretInfo();
    text.reports.clear();
  }
  // Options default to none and direction to down, so a bare search(find) is a case-insensitive,
  // non-whole-word forward search without prompts or wrap.
  void search(const QString& find, tSearchOptions options = {}, tSearchDirection direction = sdDown) {
    engine.setFindStr(find);
    engine.setSearchOptions(options);
    engine.setSearchDirection(direction);
  }
  // Routes every report into the engine's DefaultTaskHandling, which is what shows the wrap,
  // not-found and replace prompts these tests answer.
  void withDefaults() { text.defaults = &engine; }
  // Both fields are set together because notifyTask dereferences cancelTarget as soon as the count
  // matches.
  void cancelAtReport(int report) {
    text.cancelTarget = &engine;
    text.cancelOnReport = report;
  }
  void expectSelection(TextPos anchor, TextPos caret) {
    EXPECT_EQ(text.anchor(), anchor);
    EXPECT_EQ(text.caret(), caret);
  }
  // Texts of the message boxes shown so far, in order; messages().clear() empties this list
  // between phases.
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> result;
    for (const auto& request : messages().shown()) result.push_back(request.text);
    return result;
  }

  TaskLog text;
  // It is declared after text, so the buffer is already constructed when the engine is given a
  // reference to it.
  LmTextEngine engine{text};
};

using S = TaskState;

// ---------------------------------------------------------------------------
// Words

TEST(TextEngineWords, WordAtIndex) {
  const QString line = QStringLiteral("An x-ray, 1997 (ok)  end");
  struct Case { int index; const char* word; };
  // Digits belong to a word span, so index 10 yields 1997, and so does the hyphen inside x-ray.
  // Blanks, commas and parentheses give an empty span, as in index 2, 8, 15 and 19. Index 24
  // equals the line length and -1 lies before it, and both give an empty span.
  const Case cases[] = {
      {0, "An"}, {1, "An"}, {2, ""}, {3, "x-ray"}, {5, "x-ray"}, {8, ""}, {10, "1997"},
      {15, ""}, {16, "ok"}, {19, ""}, {21, "end"}, {23, "end"}, {24, ""}, {-1, ""},
  };
  for (const Case& c : cases) {
    const TextSpan span = wordSpanAt(line, c.index);
    EXPECT_EQ(line.mid(span.start, span.length), QString::fromLatin1(c.word)) << "index " << c.index;
  }
}

TEST(TextEngineWords, WordForDeleteTakesTheBlankBeforeIt) {
  struct Case { const char* line; int caret; const char* removed; };
  // The span is the word at or just before the caret plus one blank in front of it. Caret 9 is at
  // the end of "say hello", so it still takes " hello". A word at column 0 has no blank to take.
  const Case cases[] = {
      {"say hello world", 6, " hello"},   // inside the word
      {"say hello world", 4, " hello"},   // at its start
      {"say hello", 9, " hello"},         // at the line end
      {"hello world", 0, "hello"},        // at the line start: no blank before it
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    const QString line = QString::fromLatin1(c.line);
    const TextSpan span = wordForDeleteSpan(line, c.caret);
    EXPECT_EQ(line.mid(span.start, span.length), QString::fromLatin1(c.removed)) << c.line << " @" << c.caret;
  }
}

// The '>' must be the first quote mark within columns 1 to 14. Thirteen blanks put it at index 13,
// which is column 14 and counts; fourteen blanks put it at column 15, which does not. In the long
// line the '>' comes too late, and an empty line is never quoted.
TEST(TextEngineWords, QuotedLineHasItsFirstQuoteMarkInColumnOneToFourteen) {
  EXPECT_TRUE(isQuotedLine(QStringLiteral(">")));
  EXPECT_TRUE(isQuotedLine(QStringLiteral("JD> text")));
  EXPECT_TRUE(isQuotedLine(QString(13, QLatin1Char(' ')) + QStringLiteral("> x")));
  EXPECT_FALSE(isQuotedLine(QString(14, QLatin1Char(' ')) + QStringLiteral("> x")));
  EXPECT_FALSE(isQuotedLine(QStringLiteral("a line longer than fourteen > x")));
  EXPECT_FALSE(isQuotedLine(QString()));
}

// ---------------------------------------------------------------------------
// Finding in one line

TEST(TextEngineFindInLine, Table) {
  struct Case {
    const char* what;
    QString line;
    QString text;
    tSearchOptions options;
    bool forward;
    // For a forward search this is the index the scan starts at. For a backward search it is the
    // limit that a hit must end at or before.
    int fromOrLimit;
    int expected;
  };
  // The needle starts at index 301, 300 x's and a blank, so the search is not capped at 255
  // columns.
  const QString longLine = QString(300, QLatin1Char('x')) + QStringLiteral(" needle");
  // Whole word rejects a hit that is inside a longer word and goes on to the next one. In
  // "concatenate the cat" the hit at 3 is skipped for 16. In "x-ray ray" the hit at 2 follows a
  // hyphen, which counts as a word character. Backward with limit 10 in "cat cat cat" cannot take
  // 8, because 8+3=11 passes 10, so it returns 4. In "aaa" the hit at 1 ends exactly at 3. É is
  // not folded to é, because only ASCII letters fold.
  const Case cases[] = {
      {"case ignored by default", "Hello hello", "HELLO", {}, true, 0, 0},
      {"search starts at from", "Hello hello", "HELLO", {}, true, 1, 6},
      {"soCase", "Hello hello", "hello", soCase, true, 0, 6},
      {"soCase, no match", "Hello", "hello", soCase, true, 0, -1},
      {"only ASCII letters fold", QStringLiteral("\u00c9cole \u00e9cole"), QStringLiteral("\u00e9cole"), {}, true, 0, 6},
      {"whole word tries later hits in the line", "concatenate the cat", "cat", soWholeword, true, 0, 16},
      {"hyphen belongs to the word", "x-ray ray", "ray", soWholeword, true, 0, 6},
      {"no whole word", "x-ray xray", "ray", soWholeword, true, 0, -1},
      {"whole word of two words", "say hello world", "hello world", soWholeword, true, 0, 4},
      {"past column 255", longLine, "needle", {}, true, 0, 301},
      {"from beyond the end", "abc", "c", {}, true, 9, -1},
      {"empty text", "abc", "", {}, true, 0, -1},
      {"backward: last hit ending at limit", "cat cat cat", "cat", {}, false, 11, 8},
      {"backward: hit may not pass the limit", "cat cat cat", "cat", {}, false, 10, 4},
      {"backward: first hit", "cat cat cat", "cat", {}, false, 3, 0},
      {"backward: nothing before", "cat cat cat", "cat", {}, false, 2, -1},
      {"backward: overlapping hits", "aaa", "aa", {}, false, 3, 1},
      {"backward: whole word tries earlier hits", "cat concatenate", "cat", soWholeword, false, 15, 0},
      {"backward: soCase", "Cat cat", "Cat", soCase, false, 7, 0},
  };
  for (const Case& c : cases) {
    // Forward and backward take the same arguments but read the last one as a start or as a limit.
    const int found = c.forward ? findForward(c.line, c.text, c.options, c.fromOrLimit)
                                : findBackward(c.line, c.text, c.options, c.fromOrLimit);
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

// ---------------------------------------------------------------------------
// SearchText

TEST_F(TextEngineTest, SearchSelectsTheNextMatchFromTheCaret) {
  struct Case {
    const char* what;
    const char* content;
    TextPos anchor;
    TextPos caret;
    tSearchDirection direction;
    tSearchOptions options;
    const char* find;
    // nullopt means SearchText must return false.
    std::optional<TextPos> match;
  };
  // A forward search begins at the caret, so a match starting before it is skipped, as at column 0
  // in "from the caret on". A backward search must end at or before the selection's start, which
  // is why in "a a a" the selected middle a is passed over and "bc" in "abc" is not found from
  // column 1.
  const Case cases[] = {
      {"first match", "Cat cAT", {0, 0}, {0, 0}, sdDown, {}, "cat", TextPos{0, 0}},
      {"soCase", "Cat cat", {0, 0}, {0, 0}, sdDown, soCase, "cat", TextPos{0, 4}},
      {"from the caret on", "cat cat", {0, 1}, {0, 1}, sdDown, {}, "cat", TextPos{0, 4}},
      {"on a later line", "cat\ndog cat", {0, 1}, {0, 1}, sdDown, {}, "cat", TextPos{1, 4}},
      {"match on the last line", "x\ny\nfind me", {0, 0}, {0, 0}, sdDown, soRecurse, "find", TextPos{2, 0}},
      {"whole word", "concatenate\nthe cat", {0, 0}, {0, 0}, sdDown, soWholeword, "cat", TextPos{1, 4}},
      {"none after the caret", "cat dog", {0, 1}, {0, 1}, sdDown, {}, "cat", std::nullopt},
      {"backward from the caret", "cat cat\ncat", {1, 0}, {1, 0}, sdUp, {}, "cat", TextPos{0, 4}},
      {"backward skips the selected match", "a a a", {0, 2}, {0, 3}, sdUp, {}, "a", TextPos{0, 0}},
      {"backward ends before the caret", "abc", {0, 1}, {0, 1}, sdUp, {}, "bc", std::nullopt},
      {"backward whole word", "cat concatenate", {0, 15}, {0, 15}, sdUp, soWholeword, "cat", TextPos{0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(QString::fromLatin1(c.content), c.caret, c.anchor);
    search(QString::fromLatin1(c.find), c.options, c.direction);
    EXPECT_EQ(engine.SearchText(), c.match.has_value());
    if (c.match) {
      // A hit selects from its start to its end, with the caret at the end. For example, "cat" at
      // (1,4) leaves the caret at (1,7), so CurrY is 2 and CurrX is 8, both counted from 1.
      const TextPos end{c.match->line, c.match->column + int(qstrlen(c.find))};
      expectSelection(*c.match, end);
      EXPECT_EQ(engine.CurrY(), c.match->line + 1);
      EXPECT_EQ(engine.CurrX(), end.column + 1);
      EXPECT_EQ(text.states().back(), S::End);
      // A hit found without wrapping never reports Eof.
      EXPECT_EQ(text.last(S::Eof), nullptr);
    }
  }
}

// Each hit moves the caret past it, so repeated calls step through the matches. The cap of 10
// keeps a search that never fails from looping for ever. Upward, each hit's start becomes the
// limit of the next search.
TEST_F(TextEngineTest, RepeatedSearchesWalkEveryMatchInBothDirections) {
  load(QStringLiteral("a a\nb a"));
  search(QStringLiteral("a"));
  std::vector<TextPos> found;
  while (found.size() < 10 && engine.SearchText()) found.push_back(text.anchor());
  EXPECT_EQ(found, (std::vector<TextPos>{{0, 0}, {0, 2}, {1, 2}}));

  load(QStringLiteral("a a\nb a"), {1, 3});
  search(QStringLiteral("a"), {}, sdUp);
  found.clear();
  while (found.size() < 10 && engine.SearchText()) found.push_back(text.anchor());
  EXPECT_EQ(found, (std::vector<TextPos>{{1, 2}, {0, 2}, {0, 0}}));
}

TEST_F(TextEngineTest, SearchReportsStartRunningPerLineAndEnd) {
  load(QStringLiteral("one\ntwo\nthree cat"));
  search(QStringLiteral("cat"));
  ASSERT_TRUE(engine.SearchText());
  // Start, one Running per scanned line, then End: the match is on the third line, so there are
  // three Running reports.
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Running, S::Running, S::End}));
  // The third Running report is for the line holding the match: Line and Count are 3 and Value is
  // 100, as 3 of 3 lines have been scanned.
  const tMemoStatusRec& third = text.reports[3].second;
  EXPECT_EQ(third.Task, mtSearching);
  EXPECT_EQ(third.Text, QStringLiteral("three cat"));
  EXPECT_EQ(third.Line, 3);
  EXPECT_EQ(third.Count, 3);
  EXPECT_EQ(third.Value, 100);
  EXPECT_EQ(text.reports[4].second.Position, 14);  // "one\ntwo\n" + "three "
}

TEST_F(TextEngineTest, SearchWithoutMatchFailsAtTheEnd) {
  load(QStringLiteral("one\ntwo"));
  search(QStringLiteral("cat"));
  EXPECT_FALSE(engine.SearchText());
  // Running only reaches the end of the text; Fail comes before End, and its Value holds
  // kSearchEndOfText.
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Running, S::Fail, S::End}));
  EXPECT_EQ(text.last(S::Fail)->Value, kSearchEndOfText);
}

// An empty find string is refused by both SearchText and ReplaceText, and ReplaceText also refuses
// an empty replace string. Each case gives a single Error report with no Start or End, and the
// text is left unchanged.
TEST_F(TextEngineTest, EmptyFindOrReplaceStringIsAnErrorReport) {
  struct Case { const char* find; const char* replace; bool replacing; qint32 code; const char* message; };
  const Case cases[] = {
      {"", "x", false, kEmptyFindString, "empty find string"},
      {"", "x", true, kEmptyFindString, "empty find string"},
      {"cat", "", true, kEmptyReplaceString, "empty replace string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    load(QStringLiteral("cat"));
    search(QString::fromLatin1(c.find));
    engine.setReplaceStr(QString::fromLatin1(c.replace));
    EXPECT_FALSE(c.replacing ? engine.ReplaceText() : engine.SearchText());
    ASSERT_EQ(text.states(), std::vector<S>{S::Error});
    EXPECT_EQ(text.reports[0].second.Task, mtSearching);
    EXPECT_EQ(text.reports[0].second.Value, c.code);
    EXPECT_EQ(text.reports[0].second.Text, QString::fromLatin1(c.message));
    EXPECT_EQ(text.text(), QStringLiteral("cat"));
  }
}

// Report 1 is Start and report 2 is the first Running report. Setting CancelTask there stops the
// scan before line two, so Cancel and End follow at once and the caret stays where it was.
TEST_F(TextEngineTest, CancelStopsTheScanAndReportsCancel) {
  load(QStringLiteral("one\ntwo\ncat"));
  search(QStringLiteral("cat"));
  cancelAtReport(2);  // while the first line is reported
  EXPECT_FALSE(engine.SearchText());
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Cancel, S::End}));
  // The flag is cleared once the task ends, so the next command is not cancelled.
  EXPECT_FALSE(engine.CancelTask());
  expectSelection({0, 0}, {0, 0});
}

// ---------------------------------------------------------------------------
// Wrap-around (soRecurse) with the memo's default handling

TEST_F(TextEngineTest, WrapAroundAsksAndSearchesFromTheStart) {
  // The caret is on the last line, so the first pass reaches the end without a hit. The default
  // handling asks with Ok/Cancel, and Ok restarts from the top, where cat is at (0,0).
  withDefaults();
  load(QStringLiteral("cat\nno"), {1, 0});
  search(QStringLiteral("cat"), soRecurse | soPrompt);
  messages().expect(MsgResult::Ok);
  EXPECT_TRUE(engine.SearchText());
  EXPECT_EQ(shownTexts(), std::vector<std::string>{"Continue searching for \"cat\" from the start of text."});
  EXPECT_EQ(messages().shown()[0].buttons, MsgButtons::OkCancel);
  expectSelection({0, 0}, {0, 3});
}

// An upward search from (0,0) at once meets the start of the text. Its wrapped pass takes the
// whole last line as its range, so "cat" at column 2 of "z cat" is found even though it is after
// the old caret.
TEST_F(TextEngineTest, WrapAroundUpwardSearchesTheWholeLastLine) {
  withDefaults();
  load(QStringLiteral("x\ny\nz cat"));
  search(QStringLiteral("cat"), soRecurse | soPrompt, sdUp);
  messages().expect(MsgResult::Ok);
  EXPECT_TRUE(engine.SearchText());
  EXPECT_EQ(shownTexts(), std::vector<std::string>{"Continue searching for \"cat\" from the end of text."});
  expectSelection({2, 2}, {2, 5});
}

// Two Ok answers are queued: one for the wrap question and one for the not-found box. There is a
// single Eof, so a second miss ends the command instead of asking again.
TEST_F(TextEngineTest, WrapAroundRunsOncePerCommand) {
  withDefaults();
  load(QStringLiteral("one\ntwo"), {1, 1});
  search(QStringLiteral("cat"), soRecurse | soPrompt);
  messages().expect(MsgResult::Ok);
  messages().expect(MsgResult::Ok);
  EXPECT_FALSE(engine.SearchText());
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Continue searching for \"cat\" from the start of text.",
                                                    "The search string \"cat\" not found."}));
  const std::vector<S> states = text.states();
  EXPECT_EQ(std::count(states.begin(), states.end(), S::Eof), 1);

  // Without soPrompt the wrap is silent, and still happens only once.
  messages().clear();
  load(QStringLiteral("one\ntwo"), {1, 1});
  search(QStringLiteral("cat"), soRecurse);
  messages().expect(MsgResult::Ok);
  EXPECT_FALSE(engine.SearchText());
  EXPECT_EQ(shownTexts(), std::vector<std::string>{"The search string \"cat\" not found."});
}

TEST_F(TextEngineTest, WrapAroundCancelledByTheUserStops) {
  withDefaults();
  load(QStringLiteral("cat\nno"), {1, 0});
  search(QStringLiteral("cat"), soRecurse | soPrompt);
  messages().expect(MsgResult::Cancel);
  EXPECT_FALSE(engine.SearchText());
  EXPECT_EQ(text.states().back(), S::End);
  EXPECT_EQ(engine.CurrY(), 2);
}

// ---------------------------------------------------------------------------
// ReplaceText and find next

TEST_F(TextEngineTest, ReplaceAsksForEachOccurrence) {
  load(QStringLiteral("cat cat\ncat"));
  search(QStringLiteral("cat"), soPrompt);
  engine.setReplaceStr(QStringLiteral("lion"));
  messages().expect(MsgResult::Yes);
  EXPECT_TRUE(engine.ReplaceText());
  EXPECT_EQ(engine.SearchMode(), smReplace);
  EXPECT_EQ(text.text(), QStringLiteral("lion cat\ncat"));
  expectSelection({0, 4}, {0, 4});

  messages().expect(MsgResult::No);
  EXPECT_TRUE(engine.ReplaceText());
  EXPECT_EQ(text.text(), QStringLiteral("lion cat\ncat"));
  expectSelection({0, 5}, {0, 8});  // declined: the match stays selected

  messages().expect(MsgResult::Yes);
  EXPECT_TRUE(engine.ReplaceText());
  EXPECT_EQ(text.text(), QStringLiteral("lion cat\nlion"));
  EXPECT_EQ(shownTexts().front(), "Replace this occurrence of \"cat\" with \"lion\".");
  EXPECT_EQ(messages().shown().front().buttons, MsgButtons::YesNo);
}

// After "a" becomes "aa" the caret lies behind the inserted text, so the new a's are not matched
// again: "a b a" takes exactly two replacements. The cap stops the loop if it ever did.
TEST_F(TextEngineTest, ReplaceGoesOnBehindTheNewText) {
  load(QStringLiteral("a b a"));
  search(QStringLiteral("a"));
  engine.setReplaceStr(QStringLiteral("aa"));
  int replaced = 0;
  while (engine.ReplaceText() && replaced < 10) ++replaced;
  EXPECT_EQ(replaced, 2);
  EXPECT_EQ(text.text(), QStringLiteral("aa b aa"));
}

// Upward, each replacement leaves the next search limited to the text before the inserted "xx".
// Two x's give exactly two replacements instead of running on through the growing text.
TEST_F(TextEngineTest, ReplaceBackwardNeverMeetsItsOwnTextAgain) {
  load(QStringLiteral("x x"), {0, 3});
  search(QStringLiteral("x"), {}, sdUp);
  engine.setReplaceStr(QStringLiteral("xx"));
  int replaced = 0;
  while (engine.ReplaceText() && replaced < 10) ++replaced;
  EXPECT_EQ(replaced, 2);
  EXPECT_EQ(text.text(), QStringLiteral("xx xx"));
}

// Two answers are queued in order: Ok for the wrap question, whose text names both strings, and
// Yes for the occurrence that is found afterwards.
TEST_F(TextEngineTest, ReplaceWrapAroundAsksWithBothStrings) {
  withDefaults();
  load(QStringLiteral("cat\nno"), {1, 0});
  search(QStringLiteral("cat"), soRecurse | soPrompt);
  engine.setReplaceStr(QStringLiteral("dog"));
  messages().expect(MsgResult::Ok);
  messages().expect(MsgResult::Yes);
  EXPECT_TRUE(engine.ReplaceText());
  EXPECT_EQ(shownTexts().front(), "Continue replacing text \"cat\" with \"dog\", from the start of text.");
  EXPECT_EQ(text.text(), QStringLiteral("dog\nno"));
}

TEST_F(TextEngineTest, ReplaceLeavesReadOnlyTextAlone) {
  load(QStringLiteral("cat"));
  text.setReadOnly(true);
  search(QStringLiteral("cat"));
  engine.setReplaceStr(QStringLiteral("dog"));
  EXPECT_FALSE(engine.ReplaceText());
  EXPECT_EQ(text.text(), QStringLiteral("cat"));
}

// With soF3Next|soPrompt, FindNext asks before moving on. Yes to the first question goes on to the
// second cat and No to the second question stops there, so the selection ends at (0,4)-(0,7).
TEST_F(TextEngineTest, FindNextAsksBeforeEachFurtherOccurrence) {
  load(QStringLiteral("cat cat cat"));
  search(QStringLiteral("cat"), soF3Next | soPrompt);
  messages().expect(MsgResult::Yes);
  messages().expect(MsgResult::No);
  engine.FindNext();
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Find next occurrence of \"cat\".",
                                                    "Find next occurrence of \"cat\"."}));
  expectSelection({0, 4}, {0, 7});

  // Without soPrompt, F3 finds one occurrence and asks nothing.
  messages().clear();
  // The caret is now at (0,7) from the last match, so the single unprompted step selects the third
  // cat.
  search(QStringLiteral("cat"), soF3Next);
  engine.FindNext();
  expectSelection({0, 8}, {0, 11});
}

// ---------------------------------------------------------------------------
// Selections, deleting, go to line

TEST_F(TextEngineTest, GotoLineIndexBounds) {
  struct Case { const char* content; int index; bool moves; };
  // Indexes count from 0 and must lie below the line count. Empty text refuses even index 0.
  const Case cases[] = {
      {"a\nb\nc", -1, false}, {"a\nb\nc", 0, true}, {"a\nb\nc", 2, true},
      {"a\nb\nc", 3, false},  {"", 0, false},       {"", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.content) + " goto " + std::to_string(c.index));
    load(QString::fromLatin1(c.content), {0, 1});
    EXPECT_EQ(engine.GotoLineIndex(c.index), c.moves);
    if (c.moves) {
      // Going to another line puts the caret at column 0. Index 0 is the caret's own line, and the
      // caret keeps column 1 there.
      EXPECT_EQ(text.caret(), (TextPos{c.index, c.index == 0 ? 1 : 0}));
      EXPECT_EQ(engine.CurrY(), c.index + 1);
    } else {
      EXPECT_EQ(engine.CurrY(), 1);
    }
  }
}

TEST_F(TextEngineTest, GotoLineKeepsTheCaretRowOfTheView) {
  load(QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7\n8\n9"), {2, 0});
  text.setFirstVisibleLine(1);
  ASSERT_TRUE(engine.GotoLineIndex(6));
  EXPECT_EQ(text.firstVisibleLine(), 5);
  ASSERT_TRUE(engine.GotoLineIndex(0));
  EXPECT_EQ(text.firstVisibleLine(), 0);
}

TEST_F(TextEngineTest, SelectLineAndParagraph) {
  const QString content = QStringLiteral("first para\n   indented line\n\n   \nlast para");
  struct Case { const char* what; bool paragraph; int lineNo; TextPos anchor; TextPos caret; };
  // Line numbers count from 1 (2 picks the line at index 1), and 0 also picks the first line. A
  // line selection starts at its first non-blank, (1,3), and runs to the line end, (1,16). A
  // paragraph selection runs from the start of the paragraph's first line through its last line
  // break, up to (2,0). At the end of the text there is no break, so it ends at (4,9). Blank or
  // missing lines leave the selection as it was.
  const Case cases[] = {
      {"line from its first non-blank", false, 2, {1, 3}, {1, 16}},
      {"line 0 is the first line", false, 0, {0, 0}, {0, 10}},
      {"blank line selects nothing", false, 4, {0, 1}, {0, 1}},
      {"line past the end selects nothing", false, 9, {0, 1}, {0, 1}},
      {"paragraph with its last line break", true, 1, {0, 0}, {2, 0}},
      {"paragraph at the end of the text", true, 5, {4, 0}, {4, 9}},
      {"blank line is no paragraph", true, 3, {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(content, {0, 1});
    if (c.paragraph) {
      engine.SelectParagraph(c.lineNo);
    } else {
      engine.SelectLine(c.lineNo);
    }
    expectSelection(c.anchor, c.caret);
  }
}

TEST_F(TextEngineTest, DeleteLineTable) {
  struct Case { const char* content; int index; const char* after; };
  // Indexes count from 0. Removing the last line also drops the break before it, removing the only
  // line leaves empty text, and an index past the end changes nothing.
  const Case cases[] = {
      {"a\nb\nc", 1, "a\nc"}, {"a\nb\nc", 0, "b\nc"}, {"a\nb\nc", 2, "a\nb"},
      {"only", 0, ""},        {"a\nb", 5, "a\nb"},
  };
  for (const Case& c : cases) {
    load(QString::fromLatin1(c.content));
    engine.DeleteLine(c.index);
    EXPECT_EQ(text.text(), QString::fromLatin1(c.after)) << c.content << " delete " << c.index;
  }
}

// ---------------------------------------------------------------------------
// Case change

TEST_F(TextEngineTest, CaseChangeTouchesExactlyTheSelection) {
  // The selection runs backwards from caret (1,3) to anchor (0,2). Only ASCII letters change case,
  // so é stays as it is. Both positions are kept afterwards.
  load(QStringLiteral("abc d\u00e9f\nghi jkl"), {1, 3}, TextPos{0, 2});
  engine.UpperCaseSelection();
  EXPECT_EQ(text.text(), QStringLiteral("abC D\u00e9F\nGHI jkl"));
  expectSelection({0, 2}, {1, 3});
  EXPECT_EQ(text.states().front(), S::Start);
  EXPECT_EQ(text.states().back(), S::End);
  const auto* lastRunning = text.last(S::Running);
  // 9 equals the selected characters with the line break counted: 5 from "c déf", 1 break and 3
  // from "ghi".
  EXPECT_EQ(lastRunning->Count, 9);
  EXPECT_EQ(lastRunning->Value, 100);
  EXPECT_EQ(lastRunning->Line, 2);
  EXPECT_EQ(lastRunning->Column, 3);

  engine.LowerCaseSelection();
  EXPECT_EQ(text.text(), QStringLiteral("abc d\u00e9f\nghi jkl"));
}

// Report 3 is the second Running report, so the cancel comes in the middle of the change. The text
// still comes out unchanged and the reversed selection stays as loaded.
TEST_F(TextEngineTest, CaseChangeCancelledLeavesTheText) {
  load(QStringLiteral("abcdef"), {0, 0}, TextPos{0, 6});
  cancelAtReport(3);
  engine.UpperCaseSelection();
  EXPECT_EQ(text.text(), QStringLiteral("abcdef"));
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Running, S::Cancel, S::End}));
  expectSelection({0, 6}, {0, 0});

  text.reports.clear();
  // With an empty selection there is nothing to change, and no task is reported at all.
  load(QStringLiteral("abc"), {0, 1});
  engine.UpperCaseSelection();
  EXPECT_TRUE(text.reports.empty());
  EXPECT_EQ(text.text(), QStringLiteral("abc"));
}

// ---------------------------------------------------------------------------
// Word count

TEST_F(TextEngineTest, CountWordsTable) {
  struct Case { const char* content; int words; };
  // Of the six tokens in the second case only 1997 is dropped, so a token with a letter, such as
  // 1997a, still counts. A lone hyphen counts as a word, which gives 3 for "a - b", while dots
  // alone do not.
  const Case cases[] = {
      {"Hello world", 2},
      {"An x-ray in 1997, or 1997a.", 5},   // numbers are not words
      {"the end\nthe start", 4},             // a word repeated across lines counts again
      {"go go go", 3},
      {"  ...  \n\n", 0},
      {"a - b", 3},
  };
  for (const Case& c : cases) {
    load(QString::fromLatin1(c.content));
    EXPECT_EQ(engine.CountWords(), c.words) << c.content;
  }
  // Empty text gives 0 without even a Start report.
  load(QString());
  EXPECT_EQ(engine.CountWords(), 0);
  EXPECT_TRUE(text.reports.empty());
}

TEST_F(TextEngineTest, CountWordsReportsEachWord) {
  // The 3 is skipped, so there are three Running reports, one per word. reports[2] is for "two":
  // Count is the words so far, 2, and Position 6 is "one\n" (4) plus the two leading blanks.
  load(QStringLiteral("one\n  two 3 four"));
  EXPECT_EQ(engine.CountWords(), 3);
  ASSERT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Running, S::Running, S::End}));
  const tMemoStatusRec& two = text.reports[2].second;
  EXPECT_EQ(two.Task, mtEnumerating);
  EXPECT_EQ(two.Text, QStringLiteral("two"));
  EXPECT_EQ(two.Line, 1);
  EXPECT_EQ(two.Column, 3);
  EXPECT_EQ(two.Position, 6);
  EXPECT_EQ(two.Count, 2);
  EXPECT_EQ(two.Value, 100);
}

TEST_F(TextEngineTest, CountParagraphWordsAndCancel) {
  load(QStringLiteral("one two\nthree\n\nfour five six seven"));
  EXPECT_EQ(engine.CountParagraphWords(2), 3);
  EXPECT_EQ(engine.CountParagraphWords(4), 4);
  text.reports.clear();
  EXPECT_EQ(engine.CountParagraphWords(3), 0);
  EXPECT_TRUE(text.reports.empty());

  // reports is empty here, so report 2 is the Running report for "one". That word is already
  // counted, so 1 is returned, and CancelTask is cleared afterwards.
  cancelAtReport(2);
  EXPECT_EQ(engine.CountWords(), 1);
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Cancel, S::End}));
  EXPECT_FALSE(engine.CancelTask());
}

// ---------------------------------------------------------------------------
// Date stamp

TEST(TextEngineDateStamp, FormatTable) {
  struct Case { QDateTime when; const char* stamp; };
  // The stamp uses a three-letter day and month, each followed by a dot, an unpadded day and a
  // 12-hour clock with an unpadded hour. 0:05 becomes 12:05 AM and 12:00 becomes 12:00 PM.
  const Case cases[] = {
      {QDateTime(QDate(1998, 1, 5), QTime(15, 7)), "Mon. Jan. 5 1998 at 3:07 PM"},
      {QDateTime(QDate(2024, 12, 31), QTime(0, 5)), "Tue. Dec. 31 2024 at 12:05 AM"},
      {QDateTime(QDate(2000, 7, 16), QTime(12, 0)), "Sun. Jul. 16 2000 at 12:00 PM"},
      {QDateTime(QDate(2001, 9, 1), QTime(11, 59)), "Sat. Sep. 1 2001 at 11:59 AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDateStamp(c.when), QString::fromLatin1(c.stamp));
}

TEST_F(TextEngineTest, DateStampGoesInAtTheCaret) {
  // The fixed clock makes the inserted stamp predictable.
  engine.setClock([] { return QDateTime(QDate(1998, 1, 5), QTime(15, 7)); });
  load(QStringLiteral("x\nabcd"), {1, 2});
  engine.InsertDateStamp();
  // The stamp and one trailing blank go in at the caret (1,2), between "ab" and "cd".
  EXPECT_EQ(text.text(), QStringLiteral("x\nabMon. Jan. 5 1998 at 3:07 PM cd"));

  load(QString());
  engine.InsertDateStamp();
  EXPECT_EQ(text.text(), QStringLiteral("Mon. Jan. 5 1998 at 3:07 PM "));

  load(QStringLiteral("abcd"), {0, 2});
  text.setReadOnly(true);
  engine.InsertDateStamp();
  EXPECT_EQ(text.text(), QStringLiteral("abcd"));
}

// ---------------------------------------------------------------------------
// Printing

TEST_F(TextEngineTest, PrintLinesSendsEveryLine) {
  ScriptedPrintService printer;
  load(QStringLiteral("first\n\nthird"));
  auto job = printer.beginTextJob({});
  engine.PrintLines(job.get());
  ASSERT_EQ(printer.jobs().size(), 1u);
  EXPECT_EQ(printer.jobs()[0].lines, (std::vector<std::string>{"first", "", "third"}));
  EXPECT_TRUE(printer.jobs()[0].finished);
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Running, S::Running, S::End}));
  const tMemoStatusRec* last = text.last(S::Running);
  EXPECT_EQ(last->Task, mtPrinting);
  EXPECT_EQ(last->Line, 2);
  EXPECT_EQ(last->Count, 2);
  EXPECT_EQ(last->Value, 100);
}

TEST_F(TextEngineTest, PrintLinesFailureAndCancel) {
  ScriptedPrintService printer;
  load(QStringLiteral("a\nb\nc"));

  // A null job gives Start, Error and End and no Running report.
  engine.PrintLines(nullptr);  // no printer
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Error, S::End}));

  text.reports.clear();
  // The job fails after one line: there is one Running report, then Error, and the job ends
  // aborted instead of finished.
  printer.failNextJobAfter(1);
  auto failing = printer.beginTextJob({});
  engine.PrintLines(failing.get());
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Error, S::End}));
  EXPECT_TRUE(printer.jobs().back().aborted);
  EXPECT_FALSE(printer.jobs().back().finished);

  text.reports.clear();
  // The first line has already gone out when report 2 sets the cancel flag, so the job is aborted
  // holding one line.
  cancelAtReport(2);
  auto cancelled = printer.beginTextJob({});
  engine.PrintLines(cancelled.get());
  EXPECT_EQ(text.states(), (std::vector<S>{S::Start, S::Running, S::Cancel, S::End}));
  EXPECT_EQ(printer.jobs().back().lines.size(), 1u);
  EXPECT_TRUE(printer.jobs().back().aborted);
}

}  // namespace
}  // namespace ov
