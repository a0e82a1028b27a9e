/*
 * Builds the page shown when the user cancels. It has three paragraphs naming the product and two
 * buttons: Resume answers kPageBack and Exit answers kPageNext. The page sequence reads kPageBack
 * as "show the page left again" and any other answer as leaving setup.
 */
#include "installer/ExitPage.h"

#include <QLabel>
#include <QPushButton>

#include "installer/SetupEngine.h"

namespace ov {

TExitDlg::TExitDlg(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Exit, engine, "Halvorn's Installation Wizard", parent) {
  const std::string& name = engine.Inf.Name;
  AddText(QString::fromStdString("WARNING   Setup is not complete. If you exit Setup, " + name +
                                 " will not be installed correctly."),
          "WarnLabel", 297, 41)
      ->setStyleSheet("font-weight: bold;");
  AddText(QString::fromStdString("If files have been copied over a previous version of " + name +
                                 ".  It may not function correctly."),
          "ConsLabel", 297, 41);
  AddText("To continue installing the program, click Resume.  To exit Setup and install at a later "
          "date, click Exit.",
          "Label1", 297, 41);
  // Resume is the default button, so Enter goes back to the page that was left.
  AddButton("&Resume", kPageBack, "ResumeBtn")->setDefault(true);
  AddButton("&Exit", kPageNext, "ExitBtn");
  // The result 0 set here is not kPageBack, so if it reaches Resumed() in the page sequence, setup
  // ends just as with Exit.
  SetEscapeResult(0);
  FinishLayout();
}

}  // namespace ov
