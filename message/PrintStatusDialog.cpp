/*
 * Builds a small fixed-size, modeless dialog holding one raised, centred "Printing message...."
 * label, and keeps it out of the minimized and maximized states whenever it is shown.
 */
#include "message/PrintStatusDialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ov {

TPrintStatusDlg::TPrintStatusDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("PrintStatusDlg"));
  setWindowTitle(QStringLiteral("Print"));
  setModal(false);
  Panel1 = new QLabel(QStringLiteral("Printing message...."), this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  // Minimum and maximum size are the same: the borders do not resize it.
  setFixedSize(kWidth, kHeight);
}

void TPrintStatusDlg::showEvent(QShowEvent* event) {
  // Only the minimized and maximized bits are cleared before the base showEvent runs, so the
  // dialog appears at its fixed size.
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  QDialog::showEvent(event);
}

}  // namespace ov
