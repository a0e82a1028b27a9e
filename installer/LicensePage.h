#pragma once
// TLicenseDlg: the licence text of setup.lib and the question whether the
// user accepts it; No leads to the exit page like Cancel.
#include "installer/WizardPage.h"

namespace ov {

class TLicenseDlg : public TWizardPage {
  Q_OBJECT

 public:
  TLicenseDlg(SetupEngine& engine, QWidget* parent);
};

}  // namespace ov
