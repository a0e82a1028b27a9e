#pragma once
// TWelcomeDlg: the first page: the product, whether it is installed anew
// or updated, its author, and the advice to close other programs.
#include "installer/WizardPage.h"

namespace ov {

class TWelcomeDlg : public TWizardPage {
  Q_OBJECT

 public:
  TWelcomeDlg(SetupEngine& engine, QWidget* parent);
};

}  // namespace ov
