/*
 * The Carbon Copy Manager dialog keeps a list of extra recipients. Add asks for one name, Remove
 * deletes the selected one after asking, and Import appends every line of a chosen file.
 * AskCarbonCopies puts the primary recipient into Label2, runs the dialog modally and returns the
 * list only when it was accepted. Imported names and the returned names pass through code page 437
 * conversion at this boundary.
 */
#include "message/CarbonCopyManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TCarbonForm::TCarbonForm(QWidget* parent) : QDialog(parent) {
  setObjectName("CarbonForm");
  setWindowTitle("Carbon Copy Manager");
  Label1 = new QLabel("Primary reciever", this);  // spelt so
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  Button1 = Button(this, "Button1", "&Add");
  Button2 = Button(this, "Button2", "&Remove");
  Button3 = Button(this, "Button3", "&Import");
  Button4 = Button(this, "Button4", "&Ok");
  Button5 = Button(this, "Button5", "&Cancel");
  // Ok is the default button, so Enter accepts the dialog.
  Button4->setDefault(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {Button1, Button2, Button3}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(Button4);
  buttons->addWidget(Button5);
  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(Label2, 0, 1);
  layout->addWidget(ListBox1, 1, 0, 1, 2);
  // The button column spans both grid rows, and column 1 stretches so the recipient label and the
  // list take the spare width.
  layout->addLayout(buttons, 0, 2, 2, 1);
  layout->setColumnStretch(1, 1);
  resize(420, 260);

  connect(Button1, &QPushButton::clicked, this, &TCarbonForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TCarbonForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TCarbonForm::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
}

void TCarbonForm::Button1Click() {
  std::string name;
  // Input is limited to kShortStringMax characters. A cancelled prompt adds nothing, and a name
  // already in the list is added again.
  if (!AskForText("Send copy to", "Name", name, static_cast<int>(kShortStringMax))) return;
  ListBox1->addItem(QString::fromStdString(name));
}

void TCarbonForm::Button2Click() {
  const int position = ListBox1->currentRow();
  // Nothing is removed when no row is current or the current row is not selected.
  if (position < 0 || !ListBox1->currentItem()->isSelected()) return;
  const std::string name = ListBox1->item(position)->text().toStdString();
  if (!askYesNo("Remove \"" + name + "\" from carbon copy list")) return;
  // takeItem only detaches the item, so it is deleted here.
  delete ListBox1->takeItem(position);
  if (ListBox1->count() == 0) return;
  // The selection stays on the same row, or on the new last row: with three names, removing row 1
  // selects row 1, and removing row 2 selects row 1.
  ListBox1->setCurrentRow(position < ListBox1->count() ? position : ListBox1->count() - 1);
}

void TCarbonForm::Button3Click() {
  FileDialogRequest request;
  request.title = "Open Carbon Copy List";
  request.filter = "Carbon lists (*.cc);;All files (*)";
  const auto file = dialogService().openFile(request);
  if (!file) return;
  TextLineReader reader(*file);
  if (!reader.isOpen()) {
    showError("Could not read file " + *file);
    return;
  }
  while (auto line = reader.next()) ListBox1->addItem(FromCp437(*line));
}

std::vector<std::string> TCarbonForm::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < ListBox1->count(); ++i) names.push_back(ToCp437(ListBox1->item(i)->text()));
  return names;
}

std::optional<std::vector<std::string>> AskCarbonCopies(const std::string& primaryRecipient,
                                                        QWidget* parent) {
  TCarbonForm form(parent);
  form.Label2->setText(FromCp437(primaryRecipient));
  // Cancel gives nullopt, so the caller can tell a cancelled dialog from an empty list accepted
  // with Ok.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.Names();
}

}  // namespace ov
