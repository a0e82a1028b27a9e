// A one-line field keeps only the first line of whatever is inserted.
#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include "components/SingleLineEdit.h"

namespace ov {
namespace {

// The cursor marks where the insert ends, which settles ambiguous cases: in the repeating case 3
// characters were added and the cursor is at 4, so the insert is "b\nc" from index 1, its first
// line "b" gives "abb" and the cursor lands at 2.
TEST(SingleLineEdit, KeepsTheFirstLineOfAnInsert) {
  struct Case {
    const char* name;
    QString before, after;
    int cursor;
    QString kept;
    int keptCursor;
  };
  const Case cases[] = {
      {"no break", "ab", "aXb", 2, "aXb", 2},
      {"paste in the middle", "ab", "aX\nYb", 4, "aXb", 2},
      {"CR LF", "", "X\r\nY", 4, "X", 1},
      {"lone CR", "ab", "abX\rY", 5, "abX", 3},
      {"insert that repeats the text after it", "ab", "ab\ncb", 4, "abb", 2},
      {"break first", "ab", "a\nXb", 3, "ab", 1},
      {"replacing a selection", "abcd", "aX\nYd", 4, "aXd", 2},
      {"text set with breaks", "old", "line one\nline two", 17, "line one", 8},
  };
  for (const Case& c : cases) {
    // Starts at -1 so a call that leaves the cursor unwritten fails the check.
    int cursor = -1;
    EXPECT_EQ(KeepFirstLineOfInsert(c.before, c.after, c.cursor, &cursor), c.kept) << c.name;
    EXPECT_EQ(cursor, c.keptCursor) << c.name;
  }
}

TEST(SingleLineEdit, PasteAndSetTextNeverHoldALineBreak) {
  SingleLineEdit edit;
  edit.setText("KEY");
  QApplication::clipboard()->setText(" WORD\nDROP 12");
  edit.paste();
  EXPECT_EQ(edit.text(), "KEY WORD");
  EXPECT_EQ(edit.cursorPosition(), 8);
  edit.setText("A\r\nB");
  EXPECT_EQ(edit.text(), "A");
}

}  // namespace
}  // namespace ov
