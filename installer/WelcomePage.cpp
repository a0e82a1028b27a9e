/*
 * Builds the welcome page from the engine's state: the product name and version, the install mode,
 * the author when setup.inf gives one, and the advice to close other programs before going on.
 */
#include "installer/WelcomePage.h"

#include <QBoxLayout>
#include <QPushButton>

#include "installer/SetupEngine.h"

namespace ov {

TWelcomeDlg::TWelcomeDlg(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Welcome, engine, "Welcome", parent) {
  const SetupInf& inf = engine.Inf;
  AddTitle(QString::fromStdString(inf.Name + " " + inf.Version), "WizTitle");
  AddTitle(QString::fromStdString(engine.InstallMode), "SetupType1");
  // An empty Author adds no label, so the page has no blank line for it.
  if (!inf.Author.empty()) AddText(QString::fromStdString(inf.Author), "AuthorLabel");
  AddText("It is strongly recommended that you exit all Windows programs before running this "
          "setup.",
          "Label1", 320);
  AddText("Click Cancel to quit Setup and then close any programs you have running. Click Next to "
          "continue with the Setup program.",
          "Label2", 320);
  Content()->addStretch(1);
  AddLogo();
  // Back is usable only when the [Boot] Splash switch is on.
  AddButton("< &Back", kPageBack, "BackBtn")->setEnabled(inf.Has(kBootSplash));
  AddButton("&Next >", kPageNext, "NextBtn")->setDefault(true);
  AddButton("&Cancel", kPageCancel, "CancelBtn");
  FinishLayout();
}

}  // namespace ov
