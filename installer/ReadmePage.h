#pragma once
// TReadmeDlg: the vendor's read-me text of setup.lib.
#include "installer/WizardPage.h"

namespace ov {

class TReadmeDlg : public TWizardPage {
  Q_OBJECT

 public:
  TReadmeDlg(SetupEngine& engine, QWidget* parent);
};

}  // namespace ov
