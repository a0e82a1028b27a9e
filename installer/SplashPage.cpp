/*
 * Builds the splash page: the splash picture from the work folder stretched into a fixed 440 by
 * 260 area, with Back disabled and Next as the default button.
 */
#include "installer/SplashPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "installer/SetupEngine.h"

namespace ov {

TLogoDlg::TLogoDlg(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Splash, engine, "Welcome", parent) {
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setFixedSize(440, 260);
  image->setScaledContents(true);
  image->setPixmap(QPixmap(QString::fromStdString(engine.WorkFile(engine.Inf.SplashBitmap))));
  Content()->addWidget(image);
  AddButton("< &Back", kPageBack, "BackBtn")->setEnabled(false);
  AddButton("&Next >", kPageNext, "NextBtn")->setDefault(true);
  AddButton("&Cancel", kPageCancel, "CancelBtn");
  FinishLayout();
}

}  // namespace ov
