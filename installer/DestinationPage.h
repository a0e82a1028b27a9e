#pragma once
// TWizard: the destination folder and the program group. A folder that
// already holds the main program switches setup to update mode and is then
// kept.
#include "installer/WizardPage.h"

class QComboBox;
class QLineEdit;

namespace ov {

class TWizard : public TWizardPage {
  Q_OBJECT

 public:
  TWizard(SetupEngine& engine, QWidget* parent);

  QLineEdit* InstallEdit;
  QPushButton* Button1;  // "...": the folder picker
  QComboBox* GroupEdit;
  QLabel* InfoLabel;
  QLabel* Label5;
  QLabel* SetupType1;

  void Button1Click();
  void InstallEditChange();
  void GroupEditChange();
  void done(int result) override;  // FormCloseQuery: takes both texts

 private:
  void ShowUpdateMode();
};

}  // namespace ov
