#pragma once
// The input box: asks for one line of text. Ok stays disabled until
// something was typed (and is not disabled again); a pasted line break
// never reaches the answer.
#include <QDialog>

class QLabel;
class QPushButton;

namespace ov {

class SingleLineEdit;

class TInbox : public QDialog {
  Q_OBJECT

 public:
  explicit TInbox(QWidget* parent = nullptr);

  QLabel* InputPrompt = nullptr;
  SingleLineEdit* inputEdit = nullptr;
  QPushButton* Button2 = nullptr;  // "&Ok"
  QPushButton* Button1 = nullptr;  // "&Cancel"

  void inputEditChange(const QString& text);
  // Sets the prompt; the box grows so that every line of it shows whole.
  void SetPrompt(const QString& text);

 private:
  void FormCreate();
};

}  // namespace ov
