/*
 * Builds the find and replace dialogs and moves their contents into a memo. The find dialog lays
 * out a grid with a named button column, and the replace dialog is built on top of it with the
 * direction box hidden, adding its own row and two buttons into that same grid and column. Each
 * button records itself as the last one pressed before it calls the owner's OnFind or OnReplace,
 * so Options read inside that callback names the button. TakeSearchFrom then copies the text,
 * case, whole-word and direction settings into the memo.
 */
#include "message/FindDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "message/Lmedit.h"
#include "packet/ReaderUtils.h"

namespace ov {

// The public constructor always shows the Up/Down box; TReplaceDialog uses the protected one with
// false.
TFindDialog::TFindDialog(QWidget* owner) : TFindDialog(owner, true) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStringLiteral("Find"));
}

TFindDialog::TFindDialog(QWidget* owner, bool withDirection)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  // Not modal, so the owner window keeps taking input while the dialog stays on top of it.
  setModal(false);
  build(withDirection);
}

void TFindDialog::build(bool withDirection) {
  FindLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  // The same bound TakeSearchFrom cuts the text to.
  FindEdit->setMaxLength(static_cast<int>(kShortStringMax));
  FindLabel->setBuddy(FindEdit);
  WholeWordCheck = new QCheckBox(QStringLiteral("Match &whole word only"), this);
  WholeWordCheck->setObjectName(QStringLiteral("WholeWordCheck"));
  MatchCaseCheck = new QCheckBox(QStringLiteral("Match &case"), this);
  MatchCaseCheck->setObjectName(QStringLiteral("MatchCaseCheck"));
  UpRadio = new QRadioButton(QStringLiteral("&Up"), this);
  UpRadio->setObjectName(QStringLiteral("UpRadio"));
  DownRadio = new QRadioButton(QStringLiteral("&Down"), this);
  DownRadio->setObjectName(QStringLiteral("DownRadio"));
  // Down is the starting direction, so a fresh dialog's Options include frDown.
  DownRadio->setChecked(true);
  FindNextBtn = new QPushButton(QStringLiteral("&Find Next"), this);
  FindNextBtn->setObjectName(QStringLiteral("FindNextBtn"));
  FindNextBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  // Row 0 holds the find field, row 1 is left free for the replace dialog's label and field, row 2
  // holds the check boxes and row 3 the direction; the buttons take column 2 across rows 0 to 3.
  auto* grid = new QGridLayout(this);
  grid->addWidget(FindLabel, 0, 0);
  grid->addWidget(FindEdit, 0, 1);
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(WholeWordCheck);
  boxes->addWidget(MatchCaseCheck);
  grid->addLayout(boxes, 2, 0, 1, 2);
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(UpRadio);
  directionRow->addWidget(DownRadio);
  grid->addWidget(direction, 3, 1);
  // A hidden box still exists, so Options still reads its radio buttons.
  direction->setVisible(withDirection);
  auto* buttons = new QVBoxLayout;
  // TReplaceDialog finds this column by this name to insert its buttons; with another name,
  // findChild would return null.
  buttons->setObjectName(QStringLiteral("buttons"));
  buttons->addWidget(FindNextBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 4, 1);

  connect(FindEdit, &QLineEdit::textChanged, this, [this] { updateButtons(); });
  connect(FindNextBtn, &QPushButton::clicked, this, [this] {
    // Recorded before the callback, so Options called inside OnFind carries frFindNext.
    pressed(frFindNext);
    if (OnFind) OnFind();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &TFindDialog::CloseDialog);
  // The field starts empty, so Find Next starts disabled.
  updateButtons();
}

QString TFindDialog::FindText() const { return FindEdit->text(); }

void TFindDialog::setFindText(const QString& text) { FindEdit->setText(text); }

TFindOptions TFindDialog::Options() const {
  // lastButton_ holds one button flag, and the boxes are ORed onto it. For example, Replace with
  // Down and Match case checked gives 0x10|0x01|0x02 = 0x13.
  TFindOptions options = lastButton_;
  if (DownRadio->isChecked()) options |= frDown;
  if (MatchCaseCheck->isChecked()) options |= frMatchCase;
  if (WholeWordCheck->isChecked()) options |= frWholeWord;
  return options;
}

void TFindDialog::setOptions(TFindOptions options) {
  // Both radio buttons are set explicitly, and button bits in options are ignored. For example,
  // setOptions(frDown) checks Down and clears both check boxes.
  DownRadio->setChecked(options.testFlag(frDown));
  UpRadio->setChecked(!options.testFlag(frDown));
  MatchCaseCheck->setChecked(options.testFlag(frMatchCase));
  WholeWordCheck->setChecked(options.testFlag(frWholeWord));
}

void TFindDialog::pressed(TFindOption button) { lastButton_ = button; }

void TFindDialog::updateButtons() { FindNextBtn->setEnabled(!FindEdit->text().isEmpty()); }

// A repeated call only brings the dialog forward, with the old text selected so that typing
// replaces it.
bool TFindDialog::Execute() {
  show();
  raise();
  activateWindow();
  FindEdit->setFocus();
  FindEdit->selectAll();
  return isVisible();
}

// Hidden, not destroyed, so the text and options are still there at the next Execute.
void TFindDialog::CloseDialog() { hide(); }

TReplaceDialog::TReplaceDialog(QWidget* owner) : TFindDialog(owner, false) {
  setObjectName(QStringLiteral("ReplaceDialog"));
  setWindowTitle(QStringLiteral("Replace"));
  ReplaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
  ReplaceEdit = new QLineEdit(this);
  ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
  ReplaceEdit->setMaxLength(static_cast<int>(kShortStringMax));
  ReplaceLabel->setBuddy(ReplaceEdit);
  ReplaceBtn = new QPushButton(QStringLiteral("&Replace"), this);
  ReplaceBtn->setObjectName(QStringLiteral("ReplaceBtn"));
  ReplaceAllBtn = new QPushButton(QStringLiteral("Replace &All"), this);
  ReplaceAllBtn->setObjectName(QStringLiteral("ReplaceAllBtn"));
  // This relies on build having made the grid the dialog's layout, with row 1 left free.
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addWidget(ReplaceLabel, 1, 0);
  grid->addWidget(ReplaceEdit, 1, 1);
  auto* buttons = findChild<QVBoxLayout*>(QStringLiteral("buttons"));
  // Positions 1 and 2 place the two buttons between Find Next and Cancel.
  buttons->insertWidget(1, ReplaceBtn);
  buttons->insertWidget(2, ReplaceAllBtn);
  // The replace dialog searches down.
  setOptions(frDown);
  connect(ReplaceBtn, &QPushButton::clicked, this, [this] {
    pressed(frReplace);
    if (OnReplace) OnReplace();
  });
  // Both buttons call OnReplace; the owner tells them apart by frReplace or frReplaceAll in
  // Options.
  connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] {
    pressed(frReplaceAll);
    if (OnReplace) OnReplace();
  });
  // Runs again now that the replace buttons exist, so they also start disabled.
  updateButtons();
}

QString TReplaceDialog::ReplaceText() const { return ReplaceEdit->text(); }

void TReplaceDialog::setReplaceText(const QString& text) { ReplaceEdit->setText(text); }

void TReplaceDialog::updateButtons() {
  TFindDialog::updateButtons();
  // ReplaceBtn is null until this class's constructor has made it.
  if (!ReplaceBtn) return;
  const bool any = !FindEdit->text().isEmpty();
  ReplaceBtn->setEnabled(any);
  ReplaceAllBtn->setEnabled(any);
}

void TakeSearchFrom(const TFindDialog& dialog, TLmeditor& memo) {
  const TFindOptions options = dialog.Options();
  memo.setFindStr(dialog.FindText().left(static_cast<int>(kShortStringMax)));
  // The memo's current options are read first, so only the two flags below change.
  tSearchOptions search = memo.SearchOptions();
  search.setFlag(soCase, options.testFlag(frMatchCase));
  search.setFlag(soWholeword, options.testFlag(frWholeWord));
  memo.setSearchOptions(search);
  // In the replace dialog the hidden box was preset to Down, so it searches down unless setOptions
  // changes it.
  memo.setSearchDirection(options.testFlag(frDown) ? sdDown : sdUp);
}

}  // namespace ov
