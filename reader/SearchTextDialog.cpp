/*
 * The dialog opens with the last search text, all selected so that typing replaces it. Ok and
 * Enter accept and Cancel rejects. Accept and reject both end in done, which stores the edit's
 * text back in the packet state, so even a cancelled search keeps what was typed. AskSearchText
 * gives that text only on accept.
 */
#include "reader/SearchTextDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "components/SingleLineEdit.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"
#include "platform/Help.h"

namespace ov {

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SearchForm");
  SetHelpContext(this, kHelpContext);
  setWindowTitle("Search messages for text");
  setFixedSize(414, 104);

  Label1 = new QLabel("Text :", this);
  Label1->setObjectName("Label1");
  SearchEdit = new SingleLineEdit(this);
  SearchEdit->setObjectName("SearchEdit");
  Button2 = new QPushButton("&Ok", this);
  Button2->setObjectName("Button2");
  Button2->setDefault(true);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(SearchEdit, &QLineEdit::returnPressed, this, &TSearchForm::SearchEditKeyDown);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(SearchEdit, 0, 1, 1, 2);
  layout->addWidget(Button2, 1, 1, Qt::AlignRight);
  layout->addWidget(Button1, 1, 2);
  // The setting holds code page 437 text, so it is converted here and converted back in FormClose.
  SearchEdit->setText(FromCp437(packetState().Settings.SearchText));
  SearchEdit->selectAll();
}

void TSearchForm::SearchEditKeyDown() { accept(); }

// FormClose runs before the base class sets the result, so the text is stored whichever way the
// dialog closes.
void TSearchForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TSearchForm::FormClose() { packetState().Settings.SearchText = ToCp437(SearchEdit->text()); }

std::optional<std::string> AskSearchText(QWidget* parent) {
  TSearchForm form(parent);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  // The form still exists after exec, so its edit can be read again here.
  return ToCp437(form.SearchEdit->text());
}

}  // namespace ov
