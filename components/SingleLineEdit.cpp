/*
 * Keeps a QLineEdit to one line by checking each text change. keepFirstLine remembers the last
 * text without a break in before_. When a change brings a line break, KeepFirstLineOfInsert
 * compares the new text with that remembered text to find the inserted part and keeps only the
 * first line of it. The field is then reset to the result, with the caret placed after the kept
 * insertion.
 */
#include "components/SingleLineEdit.h"

#include <algorithm>

namespace ov {
namespace {

qsizetype firstBreak(const QString& text) {
  const qsizetype lf = text.indexOf(QLatin1Char('\n'));
  const qsizetype cr = text.indexOf(QLatin1Char('\r'));
  // Whichever of LF or CR comes first ends the first line; -1 when there is neither.
  if (lf < 0) return cr;
  if (cr < 0) return lf;
  return std::min(lf, cr);
}

qsizetype commonPrefix(const QString& a, const QString& b, qsizetype limit) {
  qsizetype n = 0;
  while (n < limit && a.at(n) == b.at(n)) ++n;
  return n;
}

}  // namespace

QString KeepFirstLineOfInsert(const QString& before, const QString& after, int cursor,
                              int* newCursor) {
  if (newCursor) *newCursor = cursor;
  if (firstBreak(after) < 0) return after;
  QString kept = after.left(firstBreak(after));  // fallback: the first line of everything
  if (cursor >= 0 && cursor <= after.size()) {
    // What follows the caret was there before; what precedes it up to the
    // first difference from the old text is the inserted part.
    const qsizetype suffix = after.size() - cursor;
    // If more text follows the caret than existed before, the change was not a plain insertion,
    // and the fallback of the first line of everything is used.
    if (suffix <= before.size()) {
      // For example, with before "ab", after "aX\nYb" and cursor 4: suffix is 1, limit is min(4,
      // 1) = 1, prefix is 1, inserted "X\nY" is cut to "X", kept is "aXb" and the caret goes to 2.
      const qsizetype limit = std::min<qsizetype>(cursor, before.size() - suffix);
      const qsizetype prefix = commonPrefix(before, after, limit);
      QString inserted = after.mid(prefix, cursor - prefix);
      if (firstBreak(inserted) >= 0) inserted.truncate(firstBreak(inserted));
      kept = after.left(prefix) + inserted + after.right(suffix);
      // A break that lies outside the insertion still cuts the result.
      if (firstBreak(kept) >= 0) kept.truncate(firstBreak(kept));
      if (newCursor) *newCursor = static_cast<int>(std::min(prefix + inserted.size(), kept.size()));
      return kept;
    }
  }
  if (newCursor) *newCursor = static_cast<int>(kept.size());
  return kept;
}

SingleLineEdit::SingleLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &SingleLineEdit::keepFirstLine);
}

void SingleLineEdit::keepFirstLine(const QString& text) {
  if (firstBreak(text) < 0) {
    before_ = text;
    return;
  }
  int cursor = 0;
  // The caret position is read after the insertion, as KeepFirstLineOfInsert expects.
  const QString kept = KeepFirstLineOfInsert(before_, text, cursorPosition(), &cursor);
  // Updated before setText, so the textChanged that setText emits finds no break and only stores
  // the same text again.
  before_ = kept;
  setText(kept);  // emits textChanged again, now without a break
  setCursorPosition(cursor);
}

}  // namespace ov
