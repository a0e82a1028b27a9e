#pragma once
// TLogoDlg: the splash page, a picture from setup.lib before the welcome.
#include "installer/WizardPage.h"

namespace ov {

class TLogoDlg : public TWizardPage {
  Q_OBJECT

 public:
  TLogoDlg(SetupEngine& engine, QWidget* parent);
};

}  // namespace ov
