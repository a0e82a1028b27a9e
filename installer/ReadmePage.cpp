/*
 * Builds the read-me page. It shows a line naming the vendor, product and version from setup.inf,
 * the ReadmeFile text, the logo, and Back, Next and Cancel buttons, which answer kPageBack,
 * kPageNext and kPageCancel.
 */
#include "installer/ReadmePage.h"

#include <QBoxLayout>
#include <QPushButton>

#include "installer/SetupEngine.h"

namespace ov {

TReadmeDlg::TReadmeDlg(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Readme, engine, "Read me file", parent) {
  const SetupInf& inf = engine.Inf;
  AddText(QString::fromStdString("Additional info from " + inf.Vendor + " reguarding the use of " +
                                 inf.Name + " version " + inf.Version + "."),
          "Label1", 441);
  AddTextFile(inf.ReadmeFile, "Memo1");
  AddLogo();
  AddButton("< &Back", kPageBack, "BackBtn");
  AddButton("&Next >", kPageNext, "NextBtn")->setDefault(true);
  AddButton("&Cancel", kPageCancel, "CancelBtn");
  FinishLayout();
}

}  // namespace ov
