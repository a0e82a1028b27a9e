/*
 * Builds the installer's destination page, where the user picks the install folder and the program
 * group. It keeps the setup engine's DestDir, ProgGroup and InstallMode in step with the edits.
 * When the chosen folder already holds the main program, the page switches to update mode and
 * locks the folder controls.
 */
#include "installer/DestinationPage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "installer/SetupEngine.h"
#include "platform/DialogService.h"

namespace ov {

TWizard::TWizard(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Destination, engine, "Wizard", parent) {
  const SetupInf& inf = engine.Inf;
  AddTitle(QString::fromStdString(inf.Name + " " + inf.Version), "WizTitle");
  SetupType1 = AddTitle(QString::fromStdString(engine.InstallMode), "SetupType1");
  InfoLabel = AddText(QString::fromStdString(inf.Name + " files will be installed into the "
                                                        "following directory."),
                      "InfoLabel", 360, 33);
  Label5 = AddText("Destination directory", "Label5");
  auto* folderRow = new QHBoxLayout;
  InstallEdit = new QLineEdit(QString::fromStdString(engine.DestDir), this);
  InstallEdit->setObjectName("InstallEdit");
  InstallEdit->setMinimumWidth(320);
  Button1 = new QPushButton("...", this);
  Button1->setObjectName("Button1");
  Button1->setAutoDefault(false);
  Button1->setFixedWidth(32);
  folderRow->addWidget(InstallEdit, 1);
  folderRow->addWidget(Button1);
  Content()->addLayout(folderRow);
  AddText(QString::fromStdString(inf.Name + " icons will be installed into the following group "
                                            "folder."),
          "GroupLabel", 360, 33);
  GroupEdit = new QComboBox(this);
  GroupEdit->setObjectName("GroupEdit");
  GroupEdit->setEditable(true);
  for (const std::string& group : engine.ProgramGroups) GroupEdit->addItem(QString::fromStdString(group));
  GroupEdit->setEditText(QString::fromStdString(engine.ProgGroup));
  Content()->addWidget(GroupEdit);
  Content()->addStretch(1);
  AddLogo();
  AddButton("< &Back", kPageBack, "BackBtn");
  AddButton("&Next >", kPageNext, "NextBtn")->setDefault(true);
  AddButton("&Cancel", kPageCancel, "CancelBtn");
  FinishLayout();

  // A folder that already holds the main program makes this an update: the mode is set, the folder
  // can no longer be changed, and the texts name the previous installation.
  if (engine.HoldsMainProgram(engine.DestDir)) {
    engine.InstallMode = kUpdateMode;
    ShowUpdateMode();
    InfoLabel->setText(QString::fromStdString(
        "Setup has detected a previous installation of the " + inf.Name +
        ". Files will be installed or update in the following directory."));
    Label5->setText("Previous installation directory");
  }
  // Signals are connected last, so filling the edit and the combo above does not run the handlers.
  connect(Button1, &QPushButton::clicked, this, &TWizard::Button1Click);
  connect(InstallEdit, &QLineEdit::textChanged, this, &TWizard::InstallEditChange);
  connect(GroupEdit, &QComboBox::editTextChanged, this, &TWizard::GroupEditChange);
}

void TWizard::ShowUpdateMode() {
  SetupType1->setText(QString::fromStdString(engine_.InstallMode));
  // In update mode the folder stays fixed, so both typing and browsing are disabled.
  InstallEdit->setEnabled(false);
  Button1->setEnabled(false);
}

void TWizard::Button1Click() {
  FolderRequest request;
  request.prompt = "Select Install Directory";
  request.initialDir = engine_.DestDir;
  request.caption = "Select Directory";
  request.okText = "&OK";
  const auto folder = dialogService().pickFolder(request);
  // A cancelled or empty pick changes nothing.
  if (!folder || folder->empty()) return;
  // A folder that holds the main program is used as it is; any other gets the program's name
  // appended, so picking /opt for a program named Foo gives /opt/Foo. Setting the text runs
  // InstallEditChange, which stores the folder in the engine.
  if (engine_.HoldsMainProgram(*folder))
    InstallEdit->setText(QString::fromStdString(*folder));
  else
    InstallEdit->setText(
        QString::fromStdString((std::filesystem::path(*folder) / engine_.Inf.Name).string()));
}

void TWizard::InstallEditChange() {
  // DestDir follows every keystroke. This method only switches the mode to update and never
  // switches it back.
  engine_.DestDir = InstallEdit->text().toStdString();
  if (!engine_.HoldsMainProgram(engine_.DestDir)) return;
  engine_.InstallMode = kUpdateMode;
  ShowUpdateMode();
}

void TWizard::GroupEditChange() { engine_.ProgGroup = GroupEdit->currentText().toStdString(); }

void TWizard::done(int result) {
  // Both values are read from the widgets again before closing, whatever the result, so the engine
  // holds what the page shows.
  engine_.DestDir = InstallEdit->text().toStdString();
  engine_.ProgGroup = GroupEdit->currentText().toStdString();
  TWizardPage::done(result);
}

}  // namespace ov
