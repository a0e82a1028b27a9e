/*
 * Shows the board's new-files list as a child of the main window: a fixed-width list of names
 * beside a read-only description pane, with one context menu shared by both. Construction reads
 * the list from the work folder into files_, fills the list and selects the first row, which fills
 * the description. Double-click, Enter in either control and the first menu item all request the
 * selected file through FileListBoxDblClick. Escape and the Close item close the form, which
 * reports ChildClosed to the main window and is then deleted. The packet items of the menu run
 * main-window commands.
 */
#include "reader/NewFilesWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

#include "components/ResolutionFix.h"
#include "packet/FileRequests.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "reader/MainWindow.h"

namespace ov {
namespace {

constexpr int kFormWidth = 499;
constexpr int kFormHeight = 209;
constexpr int kListWidth = 129;

bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

TNewFilesForm::TNewFilesForm(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName("NewFilesForm");
  // With WA_DeleteOnClose the form is destroyed once it closes, so the ChildClosed call in
  // closeEvent is the last point at which the main window hears of it.
  setAttribute(Qt::WA_DeleteOnClose);
  SetHelpContext(this, kHelpContext);
  ResolutionFix1 = new TResolutionFix(this);
  resize(kFormWidth, kFormHeight);

  FileListBox = new QListWidget(this);
  FileListBox->setObjectName("FileListBox");
  // Only the list has a fixed width; stretch 1 on the description gives it all the extra width
  // when the form is resized.
  FileListBox->setFixedWidth(kListWidth);
  FileDiscription = new QPlainTextEdit(this);
  FileDiscription->setObjectName("FileDiscription");
  FileDiscription->setReadOnly(true);
  // Without wrapping, and with both bars always shown, each description line stays one row and is
  // scrolled sideways rather than reflowed.
  FileDiscription->setLineWrapMode(QPlainTextEdit::NoWrap);
  FileDiscription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FileDiscription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The description fills the client area right of the list.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FileListBox);
  layout->addWidget(FileDiscription, 1);

  CreatePopup();
  connect(FileListBox, &QListWidget::currentRowChanged, this, &TNewFilesForm::FileListBoxClick);
  connect(FileListBox, &QListWidget::itemDoubleClicked, this,
          [this] { FileListBoxDblClick(); });
  // The filter lets Enter and Escape act in either control before the list or the editor handles
  // the key itself.
  FileListBox->installEventFilter(this);
  FileDiscription->installEventFilter(this);
  // FormCreate runs after the currentRowChanged connection, so its setCurrentRow(0) already fills
  // the description pane.
  FormCreate();
}

void TNewFilesForm::CreatePopup() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // Adds one action with its caption and object name, gives it a help context only when help is
  // nonzero, and connects its trigger to the given callable.
  const auto item = [this](QAction*& action, const char* name, const char* caption, int help,
                           auto handler) {
    action = PopupMenu1->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (help) SetHelpContext(action, help);
    connect(action, &QAction::triggered, this, handler);
  };
  item(Requestfile1, "Requestfile1", "Request New file", kHelpContext,
       [this] { FileListBoxDblClick(); });
  item(RequestAnyfile1, "RequestAnyfile1", "Request Any file", 0,
       [this] { RequestAnyfile1Click(); });
  item(Close1, "Close1", "Close New files", 0, [this] { close(); });
  PopupMenu1->addSeparator();
  item(OpenPacket1, "OpenPacket1", "Open Packet", 8021,
       [this] { main_.RunGuarded([this] { main_.FileOpenItemClick(); }); });
  item(ClosePacket1, "ClosePacket1", "Close Packet", 8031,
       [this] { main_.RunGuarded([this] { main_.CloseMailPacket1Click(); }); });
  item(ExitMailReader1, "ExitMailReader1", "Exit Mail Reader", 8321,
       [this] { main_.FileExitItemClick(); });
  // The Request New file item's visibility is decided each time the menu opens, so it follows the
  // door settings of the packet open at that moment.
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TNewFilesForm::PopupMenu1Popup);
  // Both controls show the same menu at the clicked point, mapped from the control's own
  // coordinates to screen coordinates.
  for (QWidget* owner : {static_cast<QWidget*>(FileListBox), static_cast<QWidget*>(FileDiscription)}) {
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, this, [this, owner](const QPoint& at) {
      PopupMenu1->popup(owner->mapToGlobal(at));
    });
  }
}

void TNewFilesForm::FormCreate() {
  files_ = ReadNewFilesList(packetState().Settings.WorkDir);
  // Names are added in files_ order, so list row r matches the record that SelectedFile fetches
  // for it.
  for (const NewFileRecord& file : files_) FileListBox->addItem(FromCp437(file.name));
  // The count comes from CountNewFiles over the parsed list; a count of 12 gives the title "12 New
  // Files".
  setWindowTitle(QString::number(CountNewFiles(files_)) + " " + kCaption);
  // On an empty list no row is selected, so the row stays -1 and the pane stays blank.
  if (!files_.empty()) FileListBox->setCurrentRow(0);
}

void TNewFilesForm::FormActivate() { main_.UpdateMenuItems(); }

const NewFileRecord* TNewFilesForm::SelectedFile() const {
  const int row = FileListBox->currentRow();
  // currentRow is 0-based and -1 with no selection; NewFileAt is asked for row + 1, so row 0 asks
  // for index 1.
  return row < 0 ? nullptr : NewFileAt(files_, row + 1);
}

void TNewFilesForm::FileListBoxClick() {
  // Cleared first, so a row that yields no record leaves the pane empty rather than showing the
  // previous file.
  FileDiscription->clear();
  if (const NewFileRecord* file = SelectedFile()) {
    QStringList lines;
    for (const std::string& line : file->descriptions) lines << FromCp437(line);
    FileDiscription->setPlainText(lines.join('\n'));
  }
}

void TNewFilesForm::FileListBoxDblClick() {
  if (const NewFileRecord* file = SelectedFile()) RequestNewFile(*file);
}

void TNewFilesForm::RequestAnyfile1Click() { RequestAnyFile(); }

void TNewFilesForm::PopupMenu1Popup() {
  // The item is hidden rather than disabled when the door takes no requests; Request Any file is
  // shown either way.
  Requestfile1->setVisible(DoorAllowsRequests(packetState().Packet.DoorSettings));
}

bool TNewFilesForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == FileListBox || watched == FileDiscription) &&
      event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true consumes the key, so the list or editor does not also act on it.
    if (IsEnter(key)) {
      FileListBoxDblClick();
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
  }
  // Any other event or watched object goes to the default handling.
  return QWidget::eventFilter(watched, event);
}

// Enter while the form itself has the focus names the selected file.
void TNewFilesForm::keyPressEvent(QKeyEvent* event) {
  // This handler sees only keys that reach the form itself; Enter is not passed on even when there
  // is no selection.
  if (IsEnter(event)) {
    if (const NewFileRecord* file = SelectedFile())
      messageDlg("request file " + Cp437ToUtf8(file->name), MsgKind::Information,
                 MsgButtons::Ok);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TNewFilesForm::closeEvent(QCloseEvent* event) {
  // Reported before the event is accepted; after that the form closes and is deleted.
  main_.ChildClosed(ChildKind::NewFiles);
  event->accept();
}

}  // namespace ov
