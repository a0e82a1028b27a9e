// Part of TMainForm (MainWindow.h): the commands that show a dialog or a
// window of their own: options, new files, board properties, printing,
// help and the about box.
#include "reader/MainWindow.h"

#include "platform/Help.h"
#include "reader/Aboutdlg.h"

namespace ov {

void TMainForm::Options1Click() {
  RunHook(hooks_.Options1Click);
  UpdateMenuItems();
}

void TMainForm::NewFiles1Click() { RunHook(hooks_.NewFiles1Click); }

void TMainForm::BoardStatistics1Click() { RunHook(hooks_.BoardStatistics1Click); }

void TMainForm::Print1Click() { RunHook(hooks_.Print1Click); }

void TMainForm::Contents1Click() { HelpContents(); }

void TMainForm::HelponHelp1Click() { HelpOnHelp(); }

void TMainForm::HelpAboutItemClick() {
  TLmAboutDlg about(this);
  about.exec();
}

}  // namespace ov
