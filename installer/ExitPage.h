#pragma once
// TExitDlg: offered whenever the user cancels: Resume goes back to the page
// left, Exit ends setup.
#include "installer/WizardPage.h"

namespace ov {

class TExitDlg : public TWizardPage {
  Q_OBJECT

 public:
  TExitDlg(SetupEngine& engine, QWidget* parent);
};

}  // namespace ov
