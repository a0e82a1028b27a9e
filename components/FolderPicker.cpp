#include "components/FolderPicker.h"

#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "components/PathHelpers.h"
#include "components/ResolutionFix.h"
#include "components/SystemTreeView.h"
#include "platform/DesktopServices.h"

namespace ov {

TPickDir::TPickDir(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("PickDir");
  setWindowTitle("Browes for folder");
  setFixedSize(kClientSize);

  prompt = new QLabel(this);
  prompt->setObjectName("prompt");
  prompt->setGeometry(24, 8, 321, 16);
  prompt->setAlignment(Qt::AlignCenter);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setGeometry(8, 32, 353, 241);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

  picked = new QLineEdit(this);
  picked->setObjectName("picked");
  picked->setGeometry(24, 48, 321, 21);

  SystemTreeView1 = new TSystemTreeView(this);
  SystemTreeView1->setObjectName("SystemTreeView1");
  SystemTreeView1->setGeometry(24, 88, 321, 169);
  SystemTreeView1->setShowHiddenDirs(false);
  SystemTreeView1->setIndentation(25);

  BitBtn1 = new QPushButton("&Ok", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(96, 280, 75, 23);
  BitBtn1->setDefault(true);
  Button2 = new QPushButton("&Cancel", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(216, 280, 75, 23);

  ResolutionFix1 = new TResolutionFix(this, 96);

  setTabOrder(picked, SystemTreeView1);
  setTabOrder(SystemTreeView1, BitBtn1);
  setTabOrder(BitBtn1, Button2);

  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(picked, &QLineEdit::textChanged, this, &TPickDir::pickedChange);
  // Every change of the selection, by mouse or by keys, and a rename of the
  // selected folder, puts its path into the field.
  connect(SystemTreeView1, &QTreeWidget::currentItemChanged, this, &TPickDir::SystemTreeView1Click);
  connect(SystemTreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
    if (node == SystemTreeView1->currentItem()) SystemTreeView1Click();
  });
  SystemTreeView1->installEventFilter(this);

  FormCreate();
}

void TPickDir::Prepare(const FolderRequest& request) {
  setWindowTitle(QString::fromStdString(request.caption));
  prompt->setText(QString::fromStdString(request.prompt));
  picked->setText(QString::fromStdString(request.initialDir));
  BitBtn1->setText(QString::fromStdString(request.okText));
  Button2->setText(QString::fromStdString(request.cancelText));
}

void TPickDir::FormCreate() {
  picked->clear();
  pickedChange();
}

void TPickDir::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// A folder the caller put into the field stays there and is selected in
// the tree; otherwise the field takes the tree's selected folder.
void TPickDir::FormShow() {
  SystemTreeView1->setFocus();
  const QString given = picked->text();
  if (QDir::isAbsolutePath(given) && FolderExists(given.toStdString())) {
    if (QTreeWidgetItem* node = SystemTreeView1->NodeForPath(given)) {
      SystemTreeView1->setCurrentItem(node);
      SystemTreeView1->scrollToItem(node);
    }
    picked->setText(given);
    return;
  }
  SystemTreeView1Click();
}

void TPickDir::SystemTreeView1Click() {
  const QString path = SystemTreeView1->GetNodePath(SystemTreeView1->currentItem());
  picked->setText(QString::fromStdString(RemoveTrailingBackslash(path.toStdString())));
}

void TPickDir::pickedChange() {
  const QString text = picked->text();
  BitBtn1->setEnabled(QDir::isAbsolutePath(text) && FolderExists(text.toStdString()));
}

bool TPickDir::FormKeyDown(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QTreeWidgetItem* node = SystemTreeView1->currentItem();
  switch (event->key()) {
    case Qt::Key_Insert: SystemTreeView1->NewFolderCommand(node); return true;
    case Qt::Key_Delete: SystemTreeView1->DeleteFolderCommand(node); return true;
    default: return false;
  }
}

bool TPickDir::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SystemTreeView1 && event->type() == QEvent::KeyPress &&
      FormKeyDown(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

std::optional<std::string> PickFolderWithTPickDir(const FolderRequest& request) {
  TPickDir dialog(DialogParent());
  dialog.Prepare(request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.picked->text().toStdString();
}

}  // namespace ov

// Every program that links the widget components shows the picker for the
// folder requests of the Qt dialog service. The build keeps this
// object in each program (see components/CMakeLists.txt), and the value is
// set while the program loads, before any dialog can be asked for.
extern "C" {
extern const bool ovqwk_folder_picker_installed;
}
const bool ovqwk_folder_picker_installed = (ov::setFolderDialog(&ov::PickFolderWithTPickDir), true);
