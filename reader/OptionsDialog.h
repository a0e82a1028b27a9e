#pragma once
// The options dialog: the reader's settings on six pages (user, folders,
// editor, viewer, what happens at open and at close). It works on the
// settings in force: creation copies them into the controls; Ok checks the
// controls, copies them back and keeps them in the registry. Nothing is
// stored otherwise, and no close is allowed while the folders typed are not
// usable.
#include <QDialog>

#include <optional>
#include <string>

#include "packet/ReaderUtils.h"
#include "reader/OptionsRules.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ov {

class SingleLineEdit;
class TResolutionFix;

class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8051;

  explicit TOptionsForm(QWidget* parent = nullptr);

  // The colour names the five colour boxes offer, in their order.
  static const char* const kColourNames[17];

  // Ok: checks and stores, false (with a message) when a field is wrong.
  bool ApplyOptions();

  void done(int result) override;

  QTabWidget* NoteBook = nullptr;
  QPushButton* Button1 = nullptr;  // Ok
  QPushButton* Button2 = nullptr;  // Cancel
  TResolutionFix* ResolutionFix1 = nullptr;
  // User
  SingleLineEdit* UserNameEdit = nullptr;
  SingleLineEdit* AliasEdit = nullptr;
  SingleLineEdit* UserNameAddress = nullptr;
  QCheckBox* AutosigCheck = nullptr;
  QPlainTextEdit* UserSigMemo = nullptr;
  // Directories
  SingleLineEdit* ZipEdit = nullptr;
  QPushButton* Button4 = nullptr;
  QCheckBox* InternalZip = nullptr;
  SingleLineEdit* MailEdit = nullptr;
  QPushButton* Button5 = nullptr;
  SingleLineEdit* RepEdit = nullptr;
  QPushButton* Button6 = nullptr;
  // Editor
  QComboBox* EditorHdrBox = nullptr;
  QLabel* EditorHdrSample = nullptr;
  QComboBox* EditorTextBox = nullptr;
  QLabel* EditorSample = nullptr;
  QPushButton* EditFontButton = nullptr;
  QCheckBox* EditWordWrap = nullptr;
  QCheckBox* Quote = nullptr;
  SingleLineEdit* QuoteHdrEdit = nullptr;
  SingleLineEdit* MaxLineEdit = nullptr;
  // Viewer
  QComboBox* ViewerHdrBkGrnd = nullptr;
  QLabel* vhdrcolorsample = nullptr;
  QComboBox* ViewerColorBox = nullptr;
  QLabel* ViewerSample = nullptr;
  QComboBox* QuoteColorBox = nullptr;
  QPushButton* ViewFontButton = nullptr;
  QCheckBox* ViewWordwrap = nullptr;
  // Open
  QCheckBox* AutoAttachCheck = nullptr;
  SingleLineEdit* AttachDirEdit = nullptr;
  QPushButton* AttachBtn = nullptr;
  QCheckBox* OpenMax = nullptr;
  QCheckBox* ShowInfo = nullptr;
  QCheckBox* ShowNewFiles = nullptr;
  QCheckBox* OpenMaxReader = nullptr;
  QCheckBox* ShowConfList = nullptr;
  QCheckBox* ShowMsgList = nullptr;
  QGroupBox* ReplyGroup = nullptr;
  QButtonGroup* ReplyButtons = nullptr;  // 0 Prompt, 1 Append, 2 Delete
  // Close
  QGroupBox* CloseGroup = nullptr;
  QButtonGroup* CloseButtons = nullptr;  // 0 Nothing to 3 Move/Rename packet
  SingleLineEdit* MovePacketEdit = nullptr;
  QPushButton* MoveToBtn = nullptr;
  QCheckBox* AutoDeleteAttached = nullptr;
  QCheckBox* TerminalCheck = nullptr;
  SingleLineEdit* TerminalEdit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* UserPage();
  QWidget* DirectoriesPage();
  QWidget* EditorPage();
  QWidget* ViewerPage();
  QWidget* OpenPage();
  QWidget* ClosePage();
  void ConnectHandlers();
  void SetHelpContexts();

  void FormCreate();
  void EditorHdrBoxChange();
  void EditorTextBoxChange();
  void ViewerHdrBkGrndChange();
  void ViewerColorBoxChange();
  void EditFontButtonClick();
  void ViewFontButtonClick();
  void MaxLineEditExit();
  void AutoAttachCheckClick();
  void CloseGroupClick();
  void InternalZipClick();
  void TerminalCheckClick();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void MoveToBtnClick();
  void AttachBtnClick();

  OptionsFields Fields() const;
  // Checks the fields (cleaning the folder fields shown) and shows the
  // first fault found.
  std::optional<OptionsFault> CheckFields(OptionsCheck check, OptionsFields& fields);
  // The field's folder differs from the one the dialog was opened with.
  bool TypedSinceOpened(OptionsField field) const;
  void ShowFields(const OptionsFields& fields);
  void ShowFault(const OptionsFault& fault);
  QWidget* FieldControl(OptionsField field) const;
  void PickInto(SingleLineEdit* edit, const char* prompt);
  void StoreOptions(const OptionsFields& fields);

  void FillColorCombo(QComboBox* combo);
  void ShowColour(QComboBox* box, TColor colour);
  // The colour chosen in the box; the one it was opened with when the box
  // shows a stored colour that it does not offer.
  TColor ChosenColour(QComboBox* box, TColor opened) const;
  void FontFromDialog(QLabel* sample, bool fixedPitchOnly);

  // The folder fields as the dialog opened, to tell a folder the user typed
  // from one the dialog was given.
  OptionsFields opened_;
  bool lineChecking_ = false;
};

// Runs the options dialog modally; true when Ok stored the settings.
bool RunOptionsDialog(QWidget* parent);

}  // namespace ov
