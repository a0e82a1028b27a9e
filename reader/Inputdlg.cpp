#include "reader/Inputdlg.h"

#include <QLabel>
#include <QPushButton>

#include "components/SingleLineEdit.h"

namespace ov {

TInbox::TInbox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("Inbox");
  setFixedSize(388, 113);

  InputPrompt = new QLabel(this);
  InputPrompt->setObjectName("InputPrompt");
  InputPrompt->setGeometry(8, 12, 297, 18);
  inputEdit = new SingleLineEdit(this);
  inputEdit->setObjectName("inputEdit");
  inputEdit->setGeometry(8, 36, 297, 24);
  Button2 = new QPushButton("&Ok", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(313, 8, 67, 27);
  Button2->setDefault(true);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(313, 42, 67, 27);

  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(inputEdit, &QLineEdit::textChanged, this, &TInbox::inputEditChange);
  FormCreate();
}

void TInbox::FormCreate() { Button2->setEnabled(false); }

void TInbox::inputEditChange(const QString& text) {
  if (!text.isEmpty()) Button2->setEnabled(true);
}

}  // namespace ov
