/*
 * Builds the "Goto line" dialog and runs it on a memo. done is overridden so that Ok leaves the
 * dialog open until FormCloseQuery accepts the field. GotoLineWithDialog presets the field, runs
 * the dialog modally, turns the 1-based number into the memo's 0-based index, and shows the error
 * text when the memo cannot move there.
 */
#include "message/Gotodlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "message/Lmedit.h"
#include "platform/MessageService.h"

namespace ov {

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Goto line"));
  Label1 = new QLabel(QStringLiteral("Enter line number"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  OkBtn = new QPushButton(QStringLiteral("&Ok"), this);
  OkBtn->setObjectName(QStringLiteral("OkBtn"));
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Label1);
  column->addWidget(Edit1);
  column->addLayout(buttons);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TForm4::FormCloseQuery(bool withOk) const {
  if (!withOk) return true;
  bool number = false;
  const int value = Edit1->text().toInt(&number);
  // "12" passes; "", "abc" and "-1" are refused. Other negative numbers and 0 pass here and are
  // caught by GotoLineWithDialog.
  return number && value != -1;
}

void TForm4::done(int result) {
  // Returning without calling QDialog::done keeps exec running, so a bad number can be corrected
  // in place.
  if (!FormCloseQuery(result == QDialog::Accepted)) return;
  QDialog::done(result);
}

std::string LineTooLargeText(const QString& typed) {
  return "Line number \"" + typed.toStdString() + "\" is to large";
}

void GotoLineWithDialog(TLmeditor& memo, QWidget* parent) {
  TForm4 dialog(parent);
  // Selected, so that the number typed takes the preset's place.
  dialog.Edit1->setText(QString::number(memo.CurrY()));
  dialog.Edit1->selectAll();
  if (dialog.exec() != QDialog::Accepted) return;
  const QString typed = dialog.Edit1->text();
  // The dialog lets only a whole number through; 0 and below name no line.
  const qlonglong line = typed.toLongLong();
  // 0 and below stop before GotoLineIndex is called. For example, typing 5 asks for index 4.
  const bool moved = line >= 1 && memo.GotoLineIndex(static_cast<int>(line - 1));
  // The message quotes the text as typed, for example "0".
  if (!moved) showError(LineTooLargeText(typed));
}

}  // namespace ov
