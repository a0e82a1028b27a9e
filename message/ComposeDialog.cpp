/*
 * The Post Information dialog is a view over Rules, whose field c holds every control's value as
 * code page 437 bytes. A user event goes through Run: Pull copies the widgets into c, the rule
 * handler changes c, Push writes c back with signals blocked, and ApplyFocus moves the focus the
 * rule asked for. The running_ flag drops nested Run calls, and closing_ stops exit handlers once
 * the dialog is closing. The file page is built with the dialog and removed when the rules say it
 * does not exist.
 */
#include "message/ComposeDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "components/SingleLineEdit.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"
#include "platform/Help.h"

namespace ov {
namespace {

constexpr int kClientWidth = 537;
constexpr int kClientHeight = 327;
// Both lists keep each item's full path under this role, separate from the text they show.
constexpr int kPathRole = Qt::UserRole;

// The rules work in code page 437 bytes, and Q and B convert those bytes to and from the widgets'
// QStrings.
QString Q(const std::string& cp437) { return FromCp437(cp437); }
std::string B(const QString& text) { return ToCp437(text); }

QStringList Items(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << Q(item);
  return list;
}

void SetItems(QComboBox* box, const std::vector<std::string>& items) {
  const QStringList wanted = Items(items);
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
  // Rebuilding is skipped when the items are unchanged, because clear() would also reset the box's
  // current index and text.
  if (shown == wanted) return;
  box->clear();
  box->addItems(wanted);
}

// Sets a line's text without moving the caret when the text only changed
// its case or lost characters after it.
void SetLineText(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  const int caret = edit->cursorPosition();
  edit->setText(text);
  // The caret is clamped to the new length: caret 5 with a new text of 3 characters ends at 3.
  edit->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

void SetComboText(QComboBox* box, const QString& text) {
  // Editable boxes are set through their line edit so the caret is kept; a box without one only
  // selects a matching item.
  if (box->lineEdit())
    SetLineText(box->lineEdit(), text);
  else
    box->setCurrentText(text);
}

QComboBox* EditableCombo(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  // NoInsert stops Enter from adding the typed text to the list, and the missing completer stops
  // typing from being completed from the items.
  box->setLineEdit(new SingleLineEdit(box));
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  return box;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

bool IsExitReason(Qt::FocusReason reason) {
  // Another window or a drop-down list taking the focus is no exit.
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void DropDownComboBox::showPopup() {
  // The hook runs before the list opens, so a rule can refill the items first.
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

TSendDlg::TSendDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SendDlg");
  setWindowTitle("Post Information");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  SetHelpContext(this, kHelpContext);

  SendBook = new QTabWidget(this);
  SendBook->setObjectName("SendBook");
  BuildPostPage();
  BuildFilePage();
  OkBtn = new QPushButton("&Ok", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton("&Cancel", this);
  CancelBtn->setObjectName("CancelBtn");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SendBook);
  layout->addLayout(buttons);

  ShowFolder(QDir::homePath());
  // Signals are connected only after the first Push, so building and filling the controls never
  // reaches the rule handlers.
  Rules.FormCreate();
  Push();
  Connect();
}

void TSendDlg::BuildPostPage() {
  PostPage = new QWidget;
  PostPage->setObjectName("PostPage");
  SendBook->addTab(PostPage, "&Post information");

  ToEdit = EditableCombo(PostPage, "ToEdit");
  SpeedButton1 = new QToolButton(PostPage);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("<->");
  SpeedButton1->setToolTip("Switch the recipient");
  // The swap button stays hidden until Push shows it from c.SwapButtonVisible.
  SpeedButton1->hide();
  FromEdit = EditableCombo(PostPage, "FromEdit");
  NetMailEdit = new SingleLineEdit(PostPage);
  NetMailEdit->setObjectName("NetMailEdit");
  SubjectEdit = new SingleLineEdit(PostPage);
  SubjectEdit->setObjectName("SubjectEdit");
  ConfComboBox = EditableCombo(PostPage, "ConfComboBox");
  TagEdit = new DropDownComboBox(PostPage);
  TagEdit->setObjectName("TagEdit");
  TagEdit->setEditable(true);
  TagEdit->setLineEdit(new SingleLineEdit(TagEdit));
  TagEdit->setInsertPolicy(QComboBox::NoInsert);
  TagEdit->setCompleter(nullptr);
  // The tagline box starts disabled; Push then sets it from c.TagEditEnabled.
  TagEdit->setEnabled(false);

  PrivateCheck = CheckBox(PostPage, "PrivateCheck", "Private");
  QuoteCheck = CheckBox(PostPage, "QuoteCheck", "Quote");
  QuoteCheck->setChecked(true);
  Carbons = CheckBox(PostPage, "Carbons", "Carbons");
  Attach = CheckBox(PostPage, "Attach", "Attach file");
  TagBox = CheckBox(PostPage, "TagBox", "Tag");
  EMail = CheckBox(PostPage, "EMail", "EMail");
  // EMail is never shown, but Pull and Push still carry its state, and ClearForMessageTo ticks it.
  EMail->hide();

  auto* toRow = new QHBoxLayout;
  toRow->setContentsMargins(0, 0, 0, 0);
  toRow->addWidget(ToEdit, 1);
  toRow->addWidget(SpeedButton1);

  auto* grid = new QGridLayout;
  // The To row is a layout so the swap button sits beside the box; every other row is a single
  // widget.
  const std::pair<const char*, QLayoutItem*> rows[] = {
      {"To :", toRow},
      {"From :", new QWidgetItem(FromEdit)},
      {"Fido addr:", new QWidgetItem(NetMailEdit)},
      {"Subject :", new QWidgetItem(SubjectEdit)},
      {"Conf :", new QWidgetItem(ConfComboBox)},
      {"Tagline :", new QWidgetItem(TagEdit)},
  };
  int row = 0;
  for (const auto& [caption, item] : rows) {
    auto* label = new QLabel(caption, PostPage);
    label->setObjectName(QString("Label%1").arg(row + 1));
    grid->addWidget(label, row, 0);
    // A layout is handed over to the grid; for a widget only the temporary QWidgetItem wrapper is
    // deleted, and the widget stays in the grid.
    if (auto* rowLayout = item->layout())
      grid->addLayout(rowLayout, row, 1);
    else {
      grid->addWidget(item->widget(), row, 1);
      delete item;
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);

  auto* boxes = new QVBoxLayout;
  for (QCheckBox* box : {PrivateCheck, QuoteCheck, Carbons, Attach, TagBox, EMail})
    boxes->addWidget(box);
  boxes->addStretch();

  auto* page = new QHBoxLayout(PostPage);
  page->addLayout(grid, 1);
  page->addSpacing(12);
  page->addLayout(boxes);
}

void TSendDlg::BuildFilePage() {
  FilePage = new QWidget;
  FilePage->setObjectName("FilePage");
  SendBook->addTab(FilePage, "&Select File");
  DirectoryListBox1 = new QListWidget(FilePage);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  FileListBox1 = new QListWidget(FilePage);
  FileListBox1->setObjectName("FileListBox1");
  auto* layout = new QHBoxLayout(FilePage);
  layout->addWidget(DirectoryListBox1, 1);
  layout->addWidget(FileListBox1, 1);
}

// The folder list shows the folder's ancestors and the folder itself, each
// one step further in, then its subfolders; the file list its files.
void TSendDlg::ShowFolder(const QString& folder) {
  folder_ = QDir(folder).absolutePath();
  QFileIconProvider icons;
  DirectoryListBox1->clear();
  QStringList chain;
  // cdUp fails at the root, so the chain runs from the root down: /home/user gives "/", "/home"
  // and "/home/user" at indents 0, 1 and 2.
  for (QDir dir(folder_);; ) {
    chain.prepend(dir.absolutePath());
    if (!dir.cdUp()) break;
  }
  int depth = 0;
  auto addFolder = [&](const QString& path, int indent) {
    const QFileInfo info(path);
    // A root has an empty file name, so its whole path is shown instead.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    auto* item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder),
                                     QString(indent * 2, ' ') + name, DirectoryListBox1);
    item->setData(kPathRole, path);
    return item;
  };
  for (const QString& path : chain) {
    QListWidgetItem* item = addFolder(path, depth++);
    if (path == folder_) DirectoryListBox1->setCurrentItem(item);
  }
  const QDir dir(folder_);
  for (const QFileInfo& info :
       dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    addFolder(info.absoluteFilePath(), depth);
  FileListBox1->clear();
  // Files are sorted by name without regard to case, and each keeps its absolute path for
  // SelectFile and Pull.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(icons.icon(info), info.fileName(), FileListBox1);
    item->setData(kPathRole, info.absoluteFilePath());
  }
}

void TSendDlg::SelectFile(const QString& path) {
  const QFileInfo info(path);
  // The file's folder is shown first; the file is selected only when an item's path matches its
  // absolute path, otherwise nothing is selected.
  ShowFolder(info.absolutePath());
  for (int i = 0; i < FileListBox1->count(); ++i)
    if (FileListBox1->item(i)->data(kPathRole).toString() == info.absoluteFilePath())
      FileListBox1->setCurrentRow(i);
}

void TSendDlg::Connect() {
  connect(OkBtn, &QPushButton::clicked, this, &TSendDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  connect(ToEdit->lineEdit(), &QLineEdit::textEdited, this, [this] {
    Run([this] {
      // Typing makes the recipient free text, so the index becomes -1; picking an item passes its
      // index to the rule instead.
      Rules.c.ToIndex = -1;
      Rules.ToEditChange();
    });
  });
  connect(ToEdit, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    Run([this, index] {
      Rules.c.ToIndex = index;
      Rules.ToEditChange();
    });
  });
  // Tagline changes only record the index, without Run, so the rules read the tagline at their
  // next Pull.
  connect(TagEdit->lineEdit(), &QLineEdit::textEdited, this, [this] { Rules.c.TagIndex = -1; });
  connect(TagEdit, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { Rules.c.TagIndex = index; });
  TagEdit->OnDropDown = [this] { Run([this] { Rules.TagEditDropDown(); }); };
  connect(TagBox, &QCheckBox::clicked, this, [this] { Run([this] { Rules.TagBoxClick(); }); });
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { Run([this] { Rules.SpeedButton1Click(); }); });
  connect(DirectoryListBox1, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowFolder(item->data(kPathRole).toString()); });

  // Key presses and focus losses in these four editors are routed to the rules through
  // eventFilter.
  for (QObject* watched : {static_cast<QObject*>(ToEdit->lineEdit()),
                           static_cast<QObject*>(SubjectEdit),
                           static_cast<QObject*>(ConfComboBox->lineEdit()),
                           static_cast<QObject*>(NetMailEdit)})
    watched->installEventFilter(this);
}

bool TSendDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Key rules are called directly, without Pull or Push, before the editor handles the key; tab
    // says whether the key was Tab or Backtab.
    if (watched == ToEdit->lineEdit()) Rules.ToEditKeyDown(tab);
    if (watched == SubjectEdit) Rules.SubjectEditKeyDown(tab);
  } else if (event->type() == QEvent::FocusOut && !closing_ &&
             IsExitReason(static_cast<QFocusEvent*>(event)->reason())) {
    // Exit rules run only while the dialog is not closing and when the focus really left, so
    // switching windows or opening a drop-down does not count.
    if (watched == ToEdit->lineEdit()) Run([this] { Rules.ToEditExit(); });
    if (watched == ConfComboBox->lineEdit()) Run([this] { Rules.ConfComboBoxExit(); });
    if (watched == NetMailEdit) Run([this] { Rules.NetMailEditExit(); });
  }
  // The handlers above never consume the event, so it still goes on to the editor.
  return QDialog::eventFilter(watched, event);
}

void TSendDlg::ClearForNewMessage() {
  Rules.ClearForNewMessage();
  Push();
}

void TSendDlg::ClearForMessageTo(const QString& address) {
  Rules.ClearForNewMessage();
  // The state is cleared first, then the recipient and the EMail tick are set before Push shows
  // them.
  Rules.c.To = B(address);
  Rules.c.EMail = true;
  Push();
}

void TSendDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each time the dialog is shown, the rules re-activate, their state is pushed, and the focus
  // they request is applied.
  Rules.FormActivate();
  Push();
  ApplyFocus();
}

void TSendDlg::OKBtnClick() {
  // The rule runs before done(), and done() can still refuse to close through FormCloseQuery.
  Rules.OKBtnClick();
  done(QDialog::Accepted);
}

void TSendDlg::done(int result) {
  // Cancel and Escape also reach done() and face the same close query; a call made while a handler
  // runs or after closing began is ignored.
  if (running_ || closing_) return;
  bool allowed = false;
  Run([this, &allowed] { allowed = Rules.FormCloseQuery(); });
  if (!allowed) return;
  // closing_ is set before QDialog::done, so focus losses while the dialog hides do not start exit
  // rules.
  closing_ = true;
  // The result is Accepted only when the rules set ComposeAccepted and Accepted was asked for;
  // every other case closes as Rejected.
  QDialog::done(packetState().Compose.ComposeAccepted && result == QDialog::Accepted
                    ? QDialog::Accepted
                    : QDialog::Rejected);
}

void TSendDlg::Run(const std::function<void()>& handler) {
  // This drops re-entry: ApplyFocus below can cause a focus loss whose exit handler calls Run, and
  // that nested call does nothing.
  if (running_) return;
  running_ = true;
  Pull();
  handler();
  Push();
  ApplyFocus();
  running_ = false;
}

void TSendDlg::Pull() {
  SendDlgControls& c = Rules.c;
  c.To = B(ToEdit->currentText());
  c.From = B(FromEdit->currentText());
  c.NetMail = B(NetMailEdit->text());
  c.Subject = B(SubjectEdit->text());
  c.Conf = B(ConfComboBox->currentText());
  c.Tagline = B(TagEdit->currentText());
  c.Private = PrivateCheck->isChecked();
  c.Quote = QuoteCheck->isChecked();
  c.Carbons = Carbons->isChecked();
  c.Attach = Attach->isChecked();
  c.TagBox = TagBox->isChecked();
  c.EMail = EMail->isChecked();
  const QListWidgetItem* file = FileListBox1->currentItem();
  // A file counts only when the current item is also selected; otherwise the selection is empty.
  c.SelectedFile = file && file->isSelected() ? file->data(kPathRole).toString().toStdString()
                                              : std::string();
  c.Page = SendBook->currentWidget() == FilePage ? 1 : 0;
}

void TSendDlg::Push() {
  const SendDlgControls& c = Rules.c;
  const QList<QWidget*> all = {ToEdit,     FromEdit,     NetMailEdit, SubjectEdit, ConfComboBox,
                               TagEdit,    PrivateCheck, QuoteCheck,  Carbons,     Attach,
                               TagBox,     EMail,        SendBook,    FileListBox1};
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  // The blockers live until Push returns, so setting values here triggers no handlers. The To line
  // edit is blocked separately because its signals are its own, not the combo box's.
  for (QWidget* widget : all) blockers.push_back(std::make_unique<QSignalBlocker>(widget));
  blockers.push_back(std::make_unique<QSignalBlocker>(ToEdit->lineEdit()));

  setWindowTitle(Q(c.Caption));
  SetItems(ToEdit, c.ToItems);
  SetItems(FromEdit, c.FromItems);
  SetItems(ConfComboBox, c.ConfItems);
  SetItems(TagEdit, c.TagItems);
  // The index is applied before the text, so c.Tagline is what finally shows.
  if (c.TagIndex >= 0 && c.TagIndex < TagEdit->count()) TagEdit->setCurrentIndex(c.TagIndex);
  SetComboText(ToEdit, Q(c.To));
  SetComboText(FromEdit, Q(c.From));
  SetLineText(NetMailEdit, Q(c.NetMail));
  SetLineText(SubjectEdit, Q(c.Subject));
  SetComboText(ConfComboBox, Q(c.Conf));
  SetComboText(TagEdit, Q(c.Tagline));
  ConfComboBox->setEnabled(c.ConfEnabled);
  TagEdit->setEnabled(c.TagEditEnabled);
  // The To box gives up the room the swap button takes beside it.
  SpeedButton1->setVisible(c.SwapButtonVisible);

  PrivateCheck->setChecked(c.Private);
  PrivateCheck->setEnabled(c.PrivateEnabled);
  QuoteCheck->setChecked(c.Quote);
  QuoteCheck->setEnabled(c.QuoteEnabled);
  Carbons->setChecked(c.Carbons);
  Attach->setChecked(c.Attach);
  Attach->setEnabled(c.AttachEnabled);
  TagBox->setChecked(c.TagBox);
  EMail->setChecked(c.EMail);

  const int filePage = SendBook->indexOf(FilePage);
  // Once removed, the file page is never added back by this code.
  if (!c.FilePageExists && filePage >= 0) SendBook->removeTab(filePage);
  DirectoryListBox1->setEnabled(c.FileListsEnabled);
  FileListBox1->setEnabled(c.FileListsEnabled);
  // The file page is shown only when c asks for page 1 and the page still exists; otherwise the
  // post page is shown.
  SendBook->setCurrentWidget(c.Page == 1 && c.FilePageExists ? FilePage : PostPage);
}

void TSendDlg::ApplyFocus() {
  QWidget* target = nullptr;
  switch (Rules.Focus) {
    case SendDlgFocus::ToEdit: target = ToEdit; break;
    case SendDlgFocus::ConfComboBox: target = ConfComboBox; break;
    case SendDlgFocus::SubjectEdit: target = SubjectEdit; break;
    case SendDlgFocus::OkBtn: target = OkBtn; break;
    case SendDlgFocus::None: break;
  }
  // The request is cleared, so each focus request is applied only once.
  Rules.Focus = SendDlgFocus::None;
  if (target) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace ov
