#pragma once
// The "Goto line" dialog TForm4, and the go-to-line command of the viewer
// and the editor that runs it on their memo.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ov {

class TLmeditor;

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);

  // Closing with Ok is allowed only while the field holds a whole number
  // other than -1; Cancel always closes.
  bool FormCloseQuery(bool withOk) const;
  void done(int result) override;

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

// "Line number "<text>" is to large" (spelt so: the reader's own text).
std::string LineTooLargeText(const QString& typed);

// The dialog preset with the memo's caret line; Ok moves the caret to the
// line typed, or shows the error box when there is no such line (the caret
// stays where it was).
void GotoLineWithDialog(TLmeditor& memo, QWidget* parent);

}  // namespace ov
