#pragma once
// A one-line edit field that never holds a line break: of text pasted,
// dropped or set with line breaks in it, only the first line is kept, so a
// pasted line break can never add a second line (a second door command) to
// what the field answers.
#include <QLineEdit>

namespace ov {

// `after` is `before` with text inserted in front of `cursor` (the caret's
// place after the insertion). When the inserted text holds a line break, the
// answer is `before` with only the first line of that text inserted, and
// newCursor the caret's place after it; otherwise `after` unchanged.
QString KeepFirstLineOfInsert(const QString& before, const QString& after, int cursor,
                              int* newCursor = nullptr);

class SingleLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit SingleLineEdit(QWidget* parent = nullptr);

 private:
  void keepFirstLine(const QString& text);
  QString before_;
};

}  // namespace ov
