#pragma once
// The find and replace dialogs of the message windows. Like the system's
// own, they stay open beside the window they search in (not modal, above
// it): the owner presets the text and options, shows the dialog with
// Execute, and is told through OnFind (Find Next) and OnReplace (Replace and
// Replace All) what to do. The viewer has a find dialog, the editor a find
// and a replace dialog; TakeSearchFrom moves a dialog's text and options
// into the memo that runs the search.
#include <QDialog>
#include <QFlags>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ov {

class TLmeditor;

enum TFindOption : quint8 {
  frDown = 0x01,
  frMatchCase = 0x02,
  frWholeWord = 0x04,
  frFindNext = 0x08,    // the last button pressed was Find Next
  frReplace = 0x10,     // ... Replace
  frReplaceAll = 0x20,  // ... Replace All
};
using TFindOptions = QFlags<TFindOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFindDialog(QWidget* owner);

  QString FindText() const;
  void setFindText(const QString& text);
  // The check boxes and the direction, with the button last pressed.
  TFindOptions Options() const;
  void setOptions(TFindOptions options);

  // Shows the dialog (or brings it forward) above its owner; false when it
  // could not be shown.
  bool Execute();
  void CloseDialog();

  std::function<void()> OnFind;

  QLabel* FindLabel = nullptr;
  QLineEdit* FindEdit = nullptr;
  QCheckBox* WholeWordCheck = nullptr;
  QCheckBox* MatchCaseCheck = nullptr;
  QRadioButton* UpRadio = nullptr;
  QRadioButton* DownRadio = nullptr;
  QPushButton* FindNextBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  // For the replace dialog: the direction row is left out.
  TFindDialog(QWidget* owner, bool withDirection);
  void pressed(TFindOption button);
  virtual void updateButtons();

 private:
  void build(bool withDirection);

  TFindOptions lastButton_ = frFindNext;
};

class TReplaceDialog : public TFindDialog {
  Q_OBJECT

 public:
  explicit TReplaceDialog(QWidget* owner);

  QString ReplaceText() const;
  void setReplaceText(const QString& text);

  std::function<void()> OnReplace;

  QLabel* ReplaceLabel = nullptr;
  QLineEdit* ReplaceEdit = nullptr;
  QPushButton* ReplaceBtn = nullptr;
  QPushButton* ReplaceAllBtn = nullptr;

 protected:
  void updateButtons() override;
};

// The dialog's text (at most 255 characters) becomes the memo's FindStr; its
// match-case and whole-word boxes set soCase and soWholeword (the memo's
// other options stay); its direction becomes the memo's.
void TakeSearchFrom(const TFindDialog& dialog, TLmeditor& memo);

}  // namespace ov
