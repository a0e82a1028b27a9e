/*
 * Builds the licence page: an instruction, the text of setup.inf's LicenseFile in a text box, and
 * the acceptance question. Back, Yes and No answer kPageBack, kPageNext and kPageCancel, so No
 * leads to the exit page just as Cancel does.
 */
#include "installer/LicensePage.h"

#include <QPlainTextEdit>
#include <QBoxLayout>
#include <QPushButton>

#include "installer/SetupEngine.h"

namespace ov {

TLicenseDlg::TLicenseDlg(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::License, engine, "Software License Agreement", parent) {
  AddText("Please read the following License Agreement.  Press the PAGE DOWN key to see the rest "
          "of the agreement.",
          "Label1", 441);
  QPlainTextEdit* memo = AddTextFile(engine.Inf.LicenseFile, "Memo1");
  AddText(QString::fromStdString("Do you accept all the terms of the preceding License "
                                 "Agreement?  If you choose No,  Setup will close.  To install " +
                                 engine.Inf.Name + ", you must accept this agreement."),
          "AcceptLabel", 441, 33);
  AddButton("< &Back", kPageBack, "BackBtn");
  AddButton("&Yes", kPageNext, "YesBtn")->setDefault(true);
  AddButton("&No", kPageCancel, "NoBtn");
  FinishLayout();
  // Focus is set after FinishLayout so that Page Down scrolls the licence, as the first label
  // tells the user.
  memo->setFocus();
}

}  // namespace ov
