#pragma once
// TFinnishedForm: the last page. It says that setup finished installing
// only when every step succeeded; otherwise it lists what failed. Run
// starts the installed program.
#include "installer/WizardPage.h"

namespace ov {

class TFinnishedForm : public TWizardPage {
  Q_OBJECT

 public:
  TFinnishedForm(SetupEngine& engine, QWidget* parent);

  QLabel* FinishLabel;
  QPushButton* Button2;  // "&Run"

  void Button2Click();
};

}  // namespace ov
