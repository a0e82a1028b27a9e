/*
 * Builds the extract dialog around destination_, its single folder value. FormCreate seeds it from
 * the packet's AttachedDir or the data folder, and typing and the folder picker both update it.
 * Extract is enabled only while destination_ names an existing folder. Cancel rejects; Extract
 * accepts only once the folder is found to exist.
 */
#include "reader/ExtractDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/AppPaths.h"
#include "components/PathHelpers.h"
#include "packet/PacketState.h"
#include "platform/DialogService.h"
#include "platform/Help.h"

namespace ov {

namespace {

constexpr const char* kPickPrompt = "Select destination directory :";

QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TExtractForm::TExtractForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ExtractForm");
  setWindowTitle("Extract attached file");
  SetHelpContext(this, kHelpContext);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  auto* frame = new QGroupBox(this);
  Name = ValueLabel(frame, "Name");
  Size = ValueLabel(frame, "Size");
  Date = ValueLabel(frame, "Date");
  Edit1 = new QLineEdit(frame);
  Edit1->setObjectName("Edit1");
  Button2 = new QPushButton("...", frame);
  Button2->setObjectName("Button2");
  Button2->setToolTip("Display directory selection box");
  Button2->setFixedWidth(28);
  DeleteAttached = new QCheckBox("Delete from mail packet", frame);
  DeleteAttached->setObjectName("DeleteAttached");

  auto* grid = new QGridLayout(frame);
  int row = 0;
  // Each caption goes in column 0, and its value spans columns 1 and 2, so values line up with the
  // Destination edit and its button.
  for (auto [caption, value] : {std::pair{"Name", Name}, {"Size", Size}, {"Date", Date}}) {
    grid->addWidget(new QLabel(caption, frame), row, 0);
    grid->addWidget(value, row++, 1, 1, 2);
  }
  grid->addWidget(new QLabel("Destination", frame), row, 0);
  grid->addWidget(Edit1, row, 1);
  grid->addWidget(Button2, row++, 2);
  grid->addWidget(DeleteAttached, row, 1, 1, 2);
  grid->setColumnStretch(1, 1);

  ExtractBtn = new QPushButton("&Extract", this);
  ExtractBtn->setObjectName("ExtractBtn");
  ExtractBtn->setDefault(true);
  // Starts disabled; FormCreate enables it once the initial destination is found to exist.
  ExtractBtn->setEnabled(false);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ExtractBtn);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  // The width is the fixed design width; the height grows to the layout's size hint when that
  // exceeds 145.
  resize(kClientSize.width(), std::max(kClientSize.height(), sizeHint().height()));

  connect(Edit1, &QLineEdit::textChanged, this, &TExtractForm::Edit1Change);
  connect(Button2, &QPushButton::clicked, this, &TExtractForm::Button2Click);
  connect(ExtractBtn, &QPushButton::clicked, this, &TExtractForm::ExtractBtnClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  // textChanged is connected first, so the text FormCreate sets can also run Edit1Change, which
  // stores the same value back.
  FormCreate();
}

void TExtractForm::FormCreate() {
  const std::string& attachedDir = packetState().Settings.AttachedDir;
  // An empty AttachedDir falls back to the data folder, with AddTrailingBackslash applied.
  destination_ = attachedDir.empty() ? AddTrailingBackslash(AppPaths::dataDir()) : attachedDir;
  Edit1->setText(QString::fromStdString(destination_));
  EnableExtract();
}

void TExtractForm::Edit1Change() {
  destination_ = Edit1->text().toStdString();
  EnableExtract();
}

// Runs on every text change, so the button follows the typed path key by key.
void TExtractForm::EnableExtract() { ExtractBtn->setEnabled(FolderExists(destination_)); }

void TExtractForm::PickDestination() {
  FolderRequest request;
  request.prompt = kPickPrompt;
  request.initialDir = destination_;
  if (const auto folder = dialogService().pickFolder(request)) {
    destination_ = *folder;
    // setText also fires Edit1Change, which reads destination_ back from the edit and re-evaluates
    // Extract.
    Edit1->setText(QString::fromStdString(destination_));
  }
}

void TExtractForm::Button2Click() { PickDestination(); }

// The folder may have gone since it was typed: it is asked for again, and
// the dialog stays open while there is none to extract to.
void TExtractForm::ExtractBtnClick() {
  if (!FolderExists(destination_)) PickDestination();
  if (FolderExists(destination_)) accept();
}

}  // namespace ov
