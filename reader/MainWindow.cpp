#include "reader/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "components/AppPaths.h"
#include "components/Dropfile.h"
#include "components/ResolutionFix.h"
#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "message/Msgview.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/UpdatesLocked.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "reader/Aboutdlg.h"
#include "reader/ConferenceListWindow.h"
#include "reader/BoardFolders.h"
#include "reader/PacketProgressWindow.h"
#include "reader/Msglist.h"
#include "reader/Ovlogo.h"
#include "reader/WorkDirRecovery.h"

namespace ov {

namespace fs = std::filesystem;
using enum MenuItem;

namespace {

TMainForm* theMainForm = nullptr;

constexpr int kMenuHelpContext = 20;
constexpr int kFormHelpContext = 10;
constexpr int kInitialHeight = 400;
constexpr int kExtraWidth = 60;
constexpr int kIdleInterval = 200;
constexpr int kPendingRetryInterval = 100;
constexpr const char* kOpenDialogTitle = "Open Mail Packet";
constexpr const char* kMailPacketFilter = "All Packets (*.QWK) (*.Q* *.q*);;All Files (*.*) (*)";
constexpr const char* kReplyPacketFilter =
    "All Reply Packets (*.REP) (*.REP *.rep);;All Files (*.*) (*)";

QString shortHint(const std::string& hint) {
  return QString::fromStdString(hint.substr(0, hint.find('|')));
}

QString longHint(const std::string& hint) {
  const auto bar = hint.find('|');
  return bar == std::string::npos ? QString() : QString::fromStdString(hint.substr(bar + 1));
}

// Runs an engine open; an exception must not cross the event loop.
bool OpenThrough(const std::function<bool(const std::string&)>& open, const std::string& file) {
  if (!open) return false;
  try {
    return open(file);
  } catch (const std::exception& error) {
    showError("Could not open " + file + "\r" + error.what());
    return false;
  }
}

bool isFile(const std::string& name) {
  return !name.empty() && QFileInfo(QString::fromStdString(name)).isFile();
}

ActiveChild activeChildOf(ChildKind kind) {
  switch (kind) {
    case ChildKind::ConfList: return ActiveChild::ConfList;
    case ChildKind::MsgList: return ActiveChild::MsgList;
    case ChildKind::Viewer: return ActiveChild::Viewer;
    case ChildKind::Editor: return ActiveChild::Editor;
    case ChildKind::NewFiles: return ActiveChild::NewFiles;
    default: return ActiveChild::Other;
  }
}

void setOpenFlag(ChildKind kind, bool open) {
  PacketState& s = packetState();
  switch (kind) {
    case ChildKind::ConfList:
      s.Windows.ConfListOpen = open;
      break;
    case ChildKind::MsgList:
      s.Windows.MsgListOpen = open;
      break;
    case ChildKind::Viewer:
      s.Windows.ViewerOpen = open;
      break;
    case ChildKind::Editor:
      s.Windows.EditorOpen = open;
      break;
    case ChildKind::NewFiles:
      s.Windows.NewFilesOpen = open;
      break;
    default: break;
  }
}

// OperationBusy from the start of a command to its end, on every path.
class OperationScope {
 public:
  OperationScope() { packetState().Operation.OperationBusy = true; }
  ~OperationScope() { packetState().Operation.OperationBusy = false; }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
};

// The message viewer as the main window drives it.
class ViewerChild : public TMsgDisplayForm, public ViewerWindow {
 public:
  using TMsgDisplayForm::TMsgDisplayForm;

  void ReadNextMsg() override { TMsgDisplayForm::ReadNextMsg(); }
  void MarkMessageRead(int blockIndex) override { TMsgDisplayForm::MarkMessageRead(blockIndex); }
  int ShownBlock() const override { return TMsgDisplayForm::ShownBlock(); }
  void CaretToStart() override { Memo1->moveCursor(QTextCursor::Start); }
  int LineCount() const override { return Memo1->blockCount(); }
  bool WordWrap() const override { return Memo1->lineWrapMode() != QPlainTextEdit::NoWrap; }
  QString FontName() const override { return Memo1->font().family(); }
  void FormActivate() override { TMsgDisplayForm::FormActivate(); }
};

// Commands that start nothing and so stay usable while an operation runs.
bool freeWhileBusy(MenuItem item) {
  switch (item) {
    case Toolbar1: case Statusbar1: case Contents1: case HelponHelp1: case WindowCascadeItem:
    case WindowTileItem: case WindowArrangeItem: case WindowMinimizeItem:
      return true;
    default:
      return false;
  }
}

}  // namespace

TMainForm* MainForm() { return theMainForm; }

std::string HandOverMissingText(const std::string& name) {
  return "File  " + name + " does not exist.\r\n\r\nCommandline -\r\n        ovqwkXX.exe filename"
         "\r\n\r\nThe 16bit version does not support the use\r\nof long filenames under Win 95/NT\r\n";
}

std::string DroppedPacketName(const QStringList& files) {
  if (files.isEmpty()) return {};
  const std::string first = files.first().toStdString();
  if (isFile(first)) return first;
  if (files.size() > 1) {
    const std::string joined = files.join(' ').toStdString();
    if (isFile(joined)) return joined;
  }
  return {};
}

// ---------------------------------------------------------------- building

TMainForm::TMainForm(ReaderHooks hooks, QStringList arguments, QWidget* parent)
    : QMainWindow(parent), hooks_(std::move(hooks)), menuState_(InitialMenuState()) {
  theMainForm = this;
  setObjectName("MainForm");
  ResolutionFix1 = new TResolutionFix(this);
  setProperty("helpContext", kFormHelpContext);
  BuildFrame();
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  BuildPopup();
  DropFile1 = new TDropFile(this, std::move(arguments));
  DropFile1->setObjectName("DropFile1");
  DropFile1->OnDropFile = [this](TDropFile*) { DropFile1DropFile(); };
  MailOpenDlg = new TMailOpenDlg(this);
  FormCreate();
}

TMainForm::~TMainForm() {
  BusyCursor busy;
  // Child windows go with the frame; their farewells must not reach it.
  MdiArea_->disconnect(this);
  for (auto& [sub, kind] : children_) sub->disconnect(this);
  children_.clear();
  delete DropFile1;
  delete MailOpenDlg;
  engineHooks() = EngineHooks{};
  PacketState& s = packetState();
  SaveSettings(s.Settings, CurrentPlacement());
  SetDateSeparator(std::string(1, s.Startup.SavedDateSeparator));
  if (theMainForm == this) theMainForm = nullptr;
}

void TMainForm::BuildFrame() {
  resize(572, 448);
  MdiArea_ = new QMdiArea(this);
  MdiArea_->setObjectName("MdiArea");
  MdiArea_->setBackground(QApplication::palette().brush(QPalette::Dark));
  MdiArea_->setContextMenuPolicy(Qt::CustomContextMenu);
  setCentralWidget(MdiArea_);
  connect(MdiArea_, &QMdiArea::subWindowActivated, this, &TMainForm::SubWindowActivated);
  connect(MdiArea_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { MainPopUp->popup(MdiArea_->mapToGlobal(at)); });
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [] { HelpContents(); });
}

void TMainForm::RegisterControl(MenuItem item, QObject* control) {
  control->setObjectName(QString::fromLatin1(MenuItemName(item)));
  controls_[static_cast<std::size_t>(item)] = control;
}

QObject* TMainForm::Control(MenuItem item) const {
  return controls_[static_cast<std::size_t>(item)];
}

void TMainForm::RunGuarded(const std::function<void()>& command) {
  // A shortcut fires even while its menu is disabled: every command that
  // could start another operation is refused here while one runs.
  if (packetState().Operation.OperationBusy) return;
  command();
}

void TMainForm::RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

QAction* TMainForm::AddItem(QMenu* menu, MenuItem item, const QString& caption,
                            const QKeySequence& key, int helpContext,
                            void (TMainForm::*handler)()) {
  auto* action = new QAction(caption, this);
  RegisterControl(item, action);
  action->setShortcut(key);
  action->setProperty("helpContext", helpContext);
  menu->addAction(action);
  if (freeWhileBusy(item))
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  else
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
  return action;
}

QAction* TMainForm::AddHookItem(QMenu* menu, MenuItem item, const QString& caption,
                                const QKeySequence& key, int helpContext,
                                std::function<void()> ReaderHooks::*hook) {
  auto* action = new QAction(caption, this);
  RegisterControl(item, action);
  action->setShortcut(key);
  action->setProperty("helpContext", helpContext);
  menu->addAction(action);
  connect(action, &QAction::triggered, this,
          [this, hook] { RunGuarded([this, hook] { RunHook(hooks_.*hook); }); });
  return action;
}

void TMainForm::BuildMenus() {
  auto addMenu = [this](QMenu* parentMenu, MenuItem item, const QString& caption) {
    QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
    RegisterControl(item, menu);
    menu->setProperty("helpContext", kMenuHelpContext);
    return menu;
  };
  const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };

  QMenu* file = addMenu(nullptr, File1, "&File");
  AddItem(file, FileOpenItem, "&Open Mail Packet...", Qt::Key_F4, 8021,
          &TMainForm::FileOpenItemClick);
  AddItem(file, CloseMailPacket1, "&Close Mail Packet", Qt::Key_F5, 8031,
          &TMainForm::CloseMailPacket1Click);
  file->addSeparator();
  AddItem(file, OpenReplies, "Open &Reply Packet", Qt::Key_F6, 8703, &TMainForm::OpenRepliesClick);
  AddItem(file, NewReplies, "N&ew Reply Packet", Qt::Key_F7, 8704, &TMainForm::NewRepliesClick);
  file->addSeparator();
  AddHookItem(file, AttachedManager1, "Explore Attached Files", {}, 8281,
              &ReaderHooks::AttachedManager1Click);
  AddItem(file, NewFiles1, "&New Files...", ctrl(Qt::Key_F), 8271, &TMainForm::NewFiles1Click);
  AddItem(file, BoardStatistics1, "P&roperties", {}, 8331, &TMainForm::BoardStatistics1Click);
  AddItem(file, Print1, "&Print", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 8161,
          &TMainForm::Print1Click);
  AddHookItem(file, PrinterSetup1, "Printer &Setup...", {}, 8171, &ReaderHooks::PrinterSetup1Click);
  file->addSeparator();
  AddItem(file, FileExitItem, "E&xit", {}, 8321, &TMainForm::FileExitItemClick);

  QMenu* conference = addMenu(nullptr, Conference1, "&Conference");
  AddItem(conference, NextConf1, "Next Conf    Alt ->", {}, 8191, &TMainForm::NextConfButtonClick);
  AddItem(conference, PrevConf1, "Prev Conf    Alt <-", {}, 8181, &TMainForm::PrevConfButtonClick);
  conference->addSeparator();
  AddItem(conference, OpenConfList1, "&Open Conf List", {}, 8301, &TMainForm::OpenConfList1Click);
  AddItem(conference, CloseConfList1, "&Close Conf List", {}, 8311,
          &TMainForm::CloseConfList1Click);

  QMenu* message = addMenu(nullptr, Message1, "&Message");
  AddItem(message, NextMsg1, "Next Msg     ->", {}, 8211, &TMainForm::NextMsgButtonClick);
  AddItem(message, PrevMsg1, "Prev Msg    <-", {}, 8201, &TMainForm::PrevMsgButtonClick);
  message->addSeparator();
  AddItem(message, OpenMsg1, "&Open  Viewer", {}, 8341, &TMainForm::OpenMsg1Click);
  AddItem(message, CloseMsg1, "&Close  Viewer", {}, 8351, &TMainForm::CloseMsg1Click);
  message->addSeparator();
  AddHookItem(message, New1, "&New...", ctrl(Qt::Key_N), 8131, &ReaderHooks::New1Click);
  AddHookItem(message, Reply1, "&Reply...", ctrl(Qt::Key_R), 8141, &ReaderHooks::Reply1Click);
  AddHookItem(message, MainEdit, "&Edit", ctrl(Qt::Key_E), 0, &ReaderHooks::Reply1Click);
  AddHookItem(message, MainDelete, "&Delete", ctrl(Qt::Key_D), 0, &ReaderHooks::CancelBtnClick);
  AddHookItem(message, Extract1, "Extract &attached", {}, 8281, &ReaderHooks::Extract1Click);
  AddHookItem(message, SaveMsg, "E&xport to file...", {}, 8361, &ReaderHooks::SaveMsgClick);
  QMenu* encoding = addMenu(message, ExtractInsert1, "Extract en&coding");
  AddHookItem(encoding, UUdecode2, "&UUdecode 664", {}, 8347, &ReaderHooks::UUdecode1Click);
  AddHookItem(encoding, Mime1, "&Mime Base64", {}, 0, &ReaderHooks::Mime1Click);

  QMenu* search = addMenu(nullptr, Search2, "&Search");
  AddHookItem(search, Find1, "&Find", {}, 8571, &ReaderHooks::Find1Click);
  AddHookItem(search, FindNext1, "Find &Next", {}, 8581, &ReaderHooks::FindNext1Click);
  AddHookItem(search, Replace1, "&Replace", {}, 8591, &ReaderHooks::Replace1Click);
  AddHookItem(search, Gotoline1, "G&o to line", {}, 8621, &ReaderHooks::Gotoline1Click);
  search->addSeparator();
  AddHookItem(search, Search1, "&Grep", ctrl(Qt::Key_G), 8601, &ReaderHooks::Search1Click);

  QMenu* view = addMenu(nullptr, Setup1, "&View");
  connect(view, &QMenu::aboutToShow, this, &TMainForm::Setup1Click);
  AddItem(view, Toolbar1, "Toolbar", ctrl(Qt::Key_T), 0, &TMainForm::Toolbar1Click)
      ->setCheckable(true);
  AddItem(view, Statusbar1, "Status bar", ctrl(Qt::Key_S), 0, &TMainForm::Statusbar1Click)
      ->setCheckable(true);
  QMenu* window = addMenu(view, Window1, "&Window");
  AddItem(window, WindowCascadeItem, "&Cascade", {}, 8391, &TMainForm::WindowCascadeItemClick);
  AddItem(window, WindowTileItem, "&Tile", {}, 8401, &TMainForm::WindowTileItemClick);
  AddItem(window, WindowArrangeItem, "&Arrange Icons", {}, 8411,
          &TMainForm::WindowArrangeItemClick);
  AddItem(window, WindowMinimizeItem, "&Minimize All", {}, 8421,
          &TMainForm::WindowMinimizeItemClick);
  AddItem(window, CloseAll1, "C&lose All", {}, 8431, &TMainForm::CloseAll1Click);
  view->addSeparator();
  AddHookItem(view, AddTagline1, "&Tag lines...", {}, 8381, &ReaderHooks::AddTagline1Click);
  RegisterControl(setupsplit, view->addSeparator());
  AddHookItem(view, OLMSdooroptions1, "&Keywords,Filters,Twits...", {}, 8691,
              &ReaderHooks::OLMSdooroptions1Click);
  AddHookItem(view, Addconference1, "&Add/Set conference...", {}, 8701,
              &ReaderHooks::Addconference1Click);
  AddHookItem(view, Removeconference1, "&Drop current conference", {}, 8702,
              &ReaderHooks::Removeconference1Click);
  view->addSeparator();
  AddItem(view, Options1, "&Options", ctrl(Qt::Key_O), kFormHelpContext, &TMainForm::Options1Click);

  QMenu* help = addMenu(nullptr, Help1, "&Help");
  AddItem(help, Contents1, "&Contents", {}, 8441, &TMainForm::Contents1Click);
  AddItem(help, HelponHelp1, "&Help on Help", {}, 8451, &TMainForm::HelponHelp1Click);
  AddHookItem(help, ReportBug, "&Send Author Msg", {}, 8291, &ReaderHooks::ReportBugClick);
  help->addSeparator();
  AddItem(help, HelpAboutItem, "&About...", {}, 8461, &TMainForm::HelpAboutItemClick);
}

QToolButton* TMainForm::AddButton(MenuItem item, const QString& hint, int icon, bool grouped,
                                  std::function<void()> run) {
  auto* button = new QToolButton(this);
  RegisterControl(item, button);
  button->setToolTip(hint.section('|', 0, 0));
  button->setStatusTip(hint.section('|', 1));
  button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  button->setCheckable(grouped);
  button->setAutoRaise(true);
  connect(button, &QToolButton::clicked, this, [this, run] {
    RunGuarded(run);
    // A grouped button shows the active child, not the click.
    ApplyMenuState();
  });
  return button;
}

void TMainForm::BuildToolBar() {
  SpeedPanel = addToolBar("SpeedPanel");
  SpeedPanel->setObjectName("SpeedPanel");
  SpeedPanel->setMovable(false);
  SpeedPanel->setFloatable(false);
  SpeedPanel->setFixedHeight(30);
  SpeedPanel->setIconSize(QSize(20, 20));
  const auto hook = [this](std::function<void()> ReaderHooks::*h) {
    return [this, h] { RunHook(hooks_.*h); };
  };
  const struct {
    MenuItem item;
    const char* hint;
    QStyle::StandardPixmap icon;
    bool grouped;
    std::function<void()> run;
  } buttons[] = {
      {ClosePacketButton, "Close|", QStyle::SP_DialogCloseButton, false,
       [this] { CloseMailPacket1Click(); }},
      {OpenBtn, "Open|", QStyle::SP_DialogOpenButton, false, [this] { FileOpenItemClick(); }},
      {ConfButton, "Conferences|", QStyle::SP_FileDialogListView, true,
       [this] { OpenConfList1Click(); }},
      {MsgButton, "Messages|", QStyle::SP_FileDialogDetailedView, true,
       [this] { Openconf1Click(); }},
      {ViewButton, "Viewer|", QStyle::SP_FileDialogContentsView, true,
       [this] { OpenMsg1Click(); }},
      {ReplyButton, "Editor|", QStyle::SP_FileDialogNewFolder, true,
       hook(&ReaderHooks::Reply1Click)},
      {PrevConfButton, "Prev Conference|", QStyle::SP_MediaSkipBackward, false,
       [this] { PrevConfButtonClick(); }},
      {NextConfButton, "Next Conference|", QStyle::SP_MediaSkipForward, false,
       [this] { NextConfButtonClick(); }},
      {PrevMsgButton, "Prev Message|", QStyle::SP_ArrowBack, false,
       [this] { PrevMsgButtonClick(); }},
      {NextMsgButton, "Next Message|", QStyle::SP_ArrowForward, false,
       [this] { NextMsgButtonClick(); }},
      {NewButton, "New|", QStyle::SP_FileIcon, false, hook(&ReaderHooks::New1Click)},
      {ReplyBtn, "Reply|", QStyle::SP_ArrowUp, false, hook(&ReaderHooks::Reply1Click)},
      {SendButton, "Send|", QStyle::SP_DialogApplyButton, false,
       hook(&ReaderHooks::SendButtonClick)},
      {CancelBtn, "Cancel|", QStyle::SP_DialogCancelButton, false,
       hook(&ReaderHooks::CancelBtnClick)},
      {PrintButton, "Print Msg|", QStyle::SP_DriveFDIcon, false, [this] { Print1Click(); }},
      {PrintSetupButton, "Printer Setup|", QStyle::SP_ComputerIcon, false,
       hook(&ReaderHooks::PrinterSetup1Click)},
      {OptionsButton, "Options|", QStyle::SP_FileDialogInfoView, false,
       [this] { Options1Click(); }},
  };
  for (const auto& b : buttons)
    SpeedPanel->addWidget(AddButton(b.item, b.hint, b.icon, b.grouped, b.run));
}

void TMainForm::BuildStatusBar() {
  Panel1 = new QStatusBar(this);
  Panel1->setObjectName("Panel1");
  Panel1->setSizeGripEnabled(false);
  Panel1->setFixedHeight(28);
  setStatusBar(Panel1);

  StatusLine_ = new QLabel(Panel1);
  StatusLine_->setObjectName("StatusLine");
  Panel1->addWidget(StatusLine_, 1);

  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedWidth(239);
  auto* boxes = new QHBoxLayout(Panel2);
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->setSpacing(2);
  const auto infoBox = [this, boxes](const char* name, int width) {
    auto* box = new QLabel(Panel2);
    box->setObjectName(name);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setAlignment(Qt::AlignCenter);
    if (width > 0) box->setFixedWidth(width);
    boxes->addWidget(box, width > 0 ? 0 : 1);
    return box;
  };
  InfoPanel1 = infoBox("InfoPanel1", 72);
  InfoPanel2 = infoBox("InfoPanel2", 0);
  InfoPanel3 = infoBox("InfoPanel3", 71);
  Panel1->addPermanentWidget(Panel2);

  Panel3 = new QWidget(Panel1);
  Panel3->setObjectName("Panel3");
  Panel3->setFixedWidth(26);
  paperclip = new QToolButton(Panel3);
  RegisterControl(MenuItem::paperclip, paperclip);
  paperclip->setToolTip("Extract Attached File");
  paperclip->setIcon(style()->standardIcon(QStyle::SP_FileLinkIcon));
  paperclip->setAutoRaise(true);
  (new QHBoxLayout(Panel3))->addWidget(paperclip);
  Panel3->layout()->setContentsMargins(0, 0, 0, 0);
  Panel1->addPermanentWidget(Panel3);
  connect(paperclip, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { RunHook(hooks_.paperclipClick); }); });
}

void TMainForm::BuildPopup() {
  MainPopUp = new QMenu(this);
  MainPopUp->setObjectName("MainPopUp");
  connect(MainPopUp, &QMenu::aboutToShow, this, &TMainForm::MainPopUpPopup);
  AddItem(MainPopUp, OpenPacket1, "Open Packet", {}, 0, &TMainForm::FileOpenItemClick);
  AddItem(MainPopUp, ClosePacket1, "ClosePacket", {}, 0, &TMainForm::CloseMailPacket1Click);
  MainPopUp->addSeparator();
  AddItem(MainPopUp, Options2, "Options", {}, 0, &TMainForm::Options1Click);
  AddItem(MainPopUp, Properties2, "P&roperties", {}, 0, &TMainForm::BoardStatistics1Click);
  MainPopUp->addSeparator();
  AddItem(MainPopUp, Exitmailreader1, "Exit mail Reader", {}, 0, &TMainForm::FileExitItemClick);
}

// ---------------------------------------------------------------- start-up

void TMainForm::FormCreate() {
  letPendingEventsRunNow();  // so that the logo paints
  resize(SpeedPanel->sizeHint().width() + kExtraWidth, kInitialHeight);
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  setWindowTitle(kMainCaption);
  BusyCursor busy;
  const bool workDirReady = PrepareWorkDir();
  LoadExplorer();
  InitialiseState();
  connect((idleTimer_ = new QTimer(this)), &QTimer::timeout, this, &TMainForm::AppIdle);
  idleTimer_->start(kIdleInterval);
  pendingTimer_ = new QTimer(this);
  pendingTimer_->setInterval(kPendingRetryInterval);
  connect(pendingTimer_, &QTimer::timeout, this, &TMainForm::RunPendingOpens);
  InstallEngineHooks();

  placement_ = CurrentPlacement();
  LoadSettings(packetState().Settings, placement_);
  ApplyPlacement(placement_);
  if (workDirExisted_)
    RecoverWorkDir();
  else if (workDirReady)
    ClearWorkDir(packetState().Settings.WorkDir);
  EnablePaperclip(false);
  UpdateMenuItems();
  packetState().Settings.InternalZip = true;
  FormActivate();
  qobject_cast<QAction*>(Control(Options1))->setProperty("helpContext", kOptionsHelpContext);
}

bool TMainForm::PrepareWorkDir() {
  PacketState& s = packetState();
  s.Settings.WorkDir = AppPaths::workDir();
  const QString dir = QString::fromStdString(s.Settings.WorkDir);
  workDirExisted_ = QFileInfo(dir).isDir();
  if (workDirExisted_) return true;
  if (QDir().mkpath(dir)) return true;
  ShowOverLogo("Could not create the work directory " + s.Settings.WorkDir);
  return false;
}

// The folder was left by a reader that did not end normally: the replies
// in it are saved before it is emptied.
void TMainForm::RecoverWorkDir() {
  PacketState& s = packetState();
  std::string savedTo;
  if (hooks_.PackLeftoverReplies)
    savedTo = hooks_.PackLeftoverReplies(s.Settings.WorkDir, s.Settings.RepliesDir);
  bool complete = true;
  if (savedTo.empty()) {
    const SetAsideResult aside = SetAsideReplyFiles(s.Settings.WorkDir, AppPaths::dataDir());
    savedTo = aside.folder;
    complete = aside.complete;
  }
  ShowOverLogo(WorkDirRecoveryText(savedTo, complete));
  if (complete) ClearWorkDir(s.Settings.WorkDir);
}

void TMainForm::LoadExplorer() {
  const bool loaded = hooks_.LoadExplorerLibrary ? hooks_.LoadExplorerLibrary()
                                                 : explorer_.load(ExplorerLibrary::defaultPath());
  if (!loaded) ShowOverLogo(kExplorerMissingText);
}

// An error box with the normal cursor, shown above the logo.
void TMainForm::ShowOverLogo(const std::string& text) {
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  if (TOvLogoForm* logo = OvLogoForm()) logo->SetTopmost(false);
  messageDlg(text, MsgKind::Error, MsgButtons::Ok);
  if (TOvLogoForm* logo = OvLogoForm()) logo->SetTopmost(true);
  QGuiApplication::restoreOverrideCursor();
}

void TMainForm::InitialiseState() {
  PacketState& s = packetState();
  s.Position.AreaFlags = 0;
  s.Compose.ComposeAreaFlags = 0;
  s.Packet.DoorSettings.ControlTypes = 0;
  for (AttachedFileSlot& slot : s.Packet.AttachedFiles) slot = AttachedFileSlot{};
  s.Startup.SavedDateSeparator = DateSeparator();
  s.Packet.AllConferences.clear();
  s.Packet.MailConferences.clear();
  s.Settings.SignatureLines.clear();
}

void TMainForm::InstallEngineHooks() {
  EngineHooks& hooks = engineHooks();
  hooks.repaint = [this] { repaint(); };
  hooks.statusText = [this](const std::string& text) { StatusLine_->setText(EngineText(text)); };
  hooks.closeChildWindows = [this] { CloseAll1Click(); };
  hooks.updateMenus = [this] { UpdateMenuItems(); };
  hooks.disablePaperclip = [this] { EnablePaperclip(false); };
  hooks.refreshConferenceList = [this] {
    if (ConfListWindow* list = ConfList()) list->UpdateVeiw();
  };
}

WindowPlacement TMainForm::CurrentPlacement() const {
  WindowPlacement p;
  p.State = isMaximized()   ? WindowShowState::Maximized
            : isMinimized() ? WindowShowState::Minimized
                            : WindowShowState::Normal;
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  const QRect frame = frameGeometry();
  p.Top = p.State == WindowShowState::Normal ? frame.top() : normal.top();
  p.Left = p.State == WindowShowState::Normal ? frame.left() : normal.left();
  p.Height = normal.height() > 0 ? normal.height() : height();
  p.Width = normal.width() > 0 ? normal.width() : width();
  return p;
}

void TMainForm::ApplyPlacement(const WindowPlacement& p) {
  if (p.Width > 0 && p.Height > 0) resize(p.Width, p.Height);
  move(p.Left, p.Top);
  if (p.State == WindowShowState::Maximized) setWindowState(Qt::WindowMaximized);
  if (p.State == WindowShowState::Minimized) setWindowState(Qt::WindowMinimized);
}

void TMainForm::FormActivate() {
  if (activating_) return;
  activating_ = true;
  PacketState& s = packetState();
  if (!s.Startup.ActivatedOnce) {
    if (TOvLogoForm* logo = OvLogoForm()) {
      logo->repaint();
      logo->StartTimer();
    }
  }
  if (!s.Operation.OperationBusy) {
    if (ArchiverSettingMissing(s.Settings)) Options1Click();
    if (RequiredSettingMissing(s.Settings)) Options1Click();
  }
  s.Startup.ActivatedOnce = true;
  activating_ = false;
}

bool TMainForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      ShowAppHint(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    case QEvent::WindowActivate:
      // Dialogs must not open inside the activation itself.
      QTimer::singleShot(0, this, &TMainForm::FormActivate);
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  PacketState& s = packetState();
  if (s.Operation.OperationBusy) {
    event->ignore();
    return;
  }
  HelpQuit();
  if (hooks_.FormClose) {
    if (!hooks_.FormClose()) {
      event->ignore();
      return;
    }
  } else if (s.Packet.PacketOpen && hooks_.ClosePacket) {
    // A close that fails leaves the reply file in the work folder, which the
    // next start packs into a reply packet.
    hooks_.ClosePacket();
  }
  QDir().rmdir(QString::fromStdString(s.Settings.WorkDir));  // only when it is empty
  event->accept();
}

// ---------------------------------------------------------------- child windows

QMdiSubWindow* TMainForm::AddChildWindow(QWidget* form, ChildKind kind) {
  QMdiSubWindow* sub = MdiArea_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A form that closes itself leaves its frame empty: the frame follows.
  connect(form, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
  children_[sub] = kind;
  setOpenFlag(kind, true);
  connect(sub, &QObject::destroyed, this, [this, sub] {
    const auto found = children_.find(sub);
    if (found == children_.end()) return;
    const ChildKind kind = found->second;
    children_.erase(found);
    if (!ChildForm(kind)) setOpenFlag(kind, false);
    UpdateMenuItems();
  });
  sub->show();
  UpdateMenuItems();
  return sub;
}

int TMainForm::ChildCount() const {
  int count = 0;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList())
    if (!sub->isHidden()) ++count;
  return count;
}

ActiveChild TMainForm::ActiveChildKind() const {
  QMdiSubWindow* sub = MdiArea_->currentSubWindow();
  if (!sub || sub->isHidden()) return ActiveChild::None;
  const auto found = children_.find(sub);
  return found == children_.end() ? ActiveChild::Other : activeChildOf(found->second);
}

QWidget* TMainForm::ChildForm(ChildKind kind) const {
  for (const auto& [sub, childKind] : children_)
    if (childKind == kind && !sub->isHidden()) return sub->widget();
  return nullptr;
}

ConfListWindow* TMainForm::ConfList() const {
  return dynamic_cast<ConfListWindow*>(ChildForm(ChildKind::ConfList));
}

MsgListWindow* TMainForm::MsgList() const {
  return dynamic_cast<MsgListWindow*>(ChildForm(ChildKind::MsgList));
}

ViewerWindow* TMainForm::Viewer() const {
  return dynamic_cast<ViewerWindow*>(ChildForm(ChildKind::Viewer));
}

EditorWindow* TMainForm::Editor() const {
  return dynamic_cast<EditorWindow*>(ChildForm(ChildKind::Editor));
}

// ---------------------------------------------------------------- menus and status line

void TMainForm::UpdateMenuItems() {
  SetHelpFile(QDir(QString::fromStdString(AppPaths::resourceDir()))
                  .filePath(kHelpFileName)
                  .toStdString());
  const PacketState& s = packetState();
  MenuInputs in = MenuInputsFromState(s);
  in.childCount = ChildCount();
  in.active = ActiveChildKind();
  in.editorModified = Editor() && Editor()->Modified();
  in.newFilesInWorkDir =
      s.Packet.PacketOpen && !FindFileNoCase(s.Settings.WorkDir, "newfiles.dat").empty();
  in.packetFileName = fs::path(s.Packet.PacketFileName).filename().string();
  menuState_ = ov::UpdateMenuItems(in, menuState_);
  ApplyMenuState();
}

void TMainForm::MenusOff() {
  menuState_ = ov::MenusOff(menuState_);
  ApplyMenuState();
}

void TMainForm::MenusOn() {
  PacketState& s = packetState();
  const bool busy = s.Operation.OperationBusy;
  s.Operation.OperationBusy = false;
  UpdateMenuItems();
  s.Operation.OperationBusy = busy;
}

void TMainForm::EnablePaperclip(bool enabled) {
  menuState_[MenuItem::paperclip].enabled = enabled;
  menuState_[Extract1].enabled = enabled;
  ApplyMenuState();
}

void TMainForm::ApplyMenuState() {
  for (std::size_t i = 0; i < kMenuItemCount; ++i) {
    QObject* control = controls_[i];
    const ItemState& state = menuState_.items[i];
    if (auto* menu = qobject_cast<QMenu*>(control)) {
      menu->menuAction()->setEnabled(state.enabled);
      menu->menuAction()->setVisible(state.visible);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
      action->setEnabled(state.enabled);
      action->setVisible(state.visible);
      if (action->isCheckable()) action->setChecked(state.checked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      button->setEnabled(state.enabled);
      if (button->isCheckable()) button->setChecked(state.checked);
    }
  }
  auto* replyBtn = qobject_cast<QToolButton*>(Control(ReplyBtn));
  replyBtn->setToolTip(shortHint(menuState_.replyHint));
  replyBtn->setStatusTip(longHint(menuState_.replyHint));
  auto* cancelBtn = qobject_cast<QToolButton*>(Control(CancelBtn));
  cancelBtn->setToolTip(shortHint(menuState_.cancelHint));
  cancelBtn->setStatusTip(longHint(menuState_.cancelHint));
  setWindowTitle(QString::fromStdString(menuState_.caption));
}

QLabel* TMainForm::InfoPanel(int number) const {
  switch (number) {
    case 1: return InfoPanel1;
    case 2: return InfoPanel2;
    default: return InfoPanel3;
  }
}

void TMainForm::ShowAppHint(const QString& hint) {
  Panel1->showMessage(hint);
  StatusLine_->hide();
  Panel2->hide();
}

void TMainForm::AppIdle() {
  if (Panel1->currentMessage().isEmpty()) {
    StatusLine_->show();
    Panel2->show();
  }
  UpdateStatusLine();
}

void TMainForm::UpdateStatusLine() {
  const PacketState& s = packetState();
  const auto show = [this](const QString& one, const QString& two, const QString& three) {
    InfoPanel1->setText(one);
    InfoPanel2->setText(two);
    InfoPanel3->setText(three);
  };
  if (!s.Packet.PacketOpen || ChildCount() == 0) {
    show({}, {}, {});
    return;
  }
  const auto wrap = [](bool on) { return QString(on ? "Wrap On" : "Wrap Off"); };
  switch (ActiveChildKind()) {
    case ActiveChild::Viewer:
      if (ViewerWindow* viewer = Viewer())
        show(QString::number(viewer->LineCount()) + " Lines", viewer->FontName(),
             wrap(viewer->WordWrap()));
      break;
    case ActiveChild::Editor:
      if (EditorWindow* editor = Editor()) {
        InfoPanel3->setStyleSheet("color: black;");
        show(QString("%1:%2").arg(editor->CurrX()).arg(editor->CurrY()), editor->FontName(),
             wrap(editor->WordWrap()));
      }
      break;
    case ActiveChild::MsgList:
      show(QString::number(s.Position.ConferenceMessageCount) + " Msg's", {},
           "#" + QString::number(s.Position.CurrentMessage));
      break;
    case ActiveChild::ConfList:
      show(QString::number(s.Packet.MailConferences.size()) + " Conf's", {},
           "#" + QString::number(s.Position.CurrentConference));
      break;
    case ActiveChild::NewFiles:
      show({}, {}, {});
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- hand-over and drops

void TMainForm::HandOverArrived() { QueueOpen(PendingOpen{true, {}}); }

void TMainForm::DropFile1DropFile() { QueueOpen(PendingOpen{false, DropFile1->Files()}); }

void TMainForm::QueueOpen(PendingOpen request) {
  // A hand-over reads "Current" when it runs: one waiting is enough.
  if (request.handOver)
    for (const PendingOpen& waiting : pending_)
      if (waiting.handOver) return;
  pending_.push_back(std::move(request));
  pendingTimer_->start();
  QTimer::singleShot(0, this, &TMainForm::RunPendingOpens);
}

bool TMainForm::ReaderIsFree() const {
  return !openRunning_ && !activating_ && !packetState().Operation.OperationBusy &&
         !QApplication::activeModalWidget();
}

void TMainForm::RunPendingOpens() {
  while (!pending_.empty() && ReaderIsFree()) {
    const PendingOpen next = pending_.front();
    pending_.pop_front();
    openRunning_ = true;
    if (next.handOver) {
      WMOpenPacket();
    } else if (const std::string name = DroppedPacketName(next.files); !name.empty()) {
      RaiseMainWindow();
      OpenNamedPacket(name, OpenRoad::Drop);
    }
    openRunning_ = false;
  }
  if (pending_.empty()) pendingTimer_->stop();
}

void TMainForm::RaiseMainWindow() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  update();
}

void TMainForm::WMOpenPacket() {
  RaiseMainWindow();
  std::string name;
  try {
    name = ReadRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, "");
  } catch (const ERegistryException&) {
    name.clear();  // a value of another type names nothing
  }
  if (name.empty()) {
    FileOpenItemClick();
    return;
  }
  if (!isFile(name)) {
    messageDlg(HandOverMissingText(name), MsgKind::Information, MsgButtons::Ok);
    return;
  }
  OpenNamedPacket(name, OpenRoad::HandOver);
}

bool TMainForm::CloseBeforeOpening(OpenRoad road) {
  PacketState& s = packetState();
  const char* question = road == OpenRoad::HandOver ? kCloseAndOpenText : kCloseAndOpenDroppedText;
  if (messageDlg(question, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes) return false;
  // A close that fails keeps the packet and its replies: nothing is opened.
  if (!hooks_.ClosePacket || !hooks_.ClosePacket() || s.Packet.PacketOpen) return false;
  if (road == OpenRoad::HandOver) {
    s.Packet.AllConferences.clear();
    s.Packet.MailConferences.clear();
    s.Packet.QwkeMode = false;
  }
  UpdateMenuItems();
  UpdateStatusLine();
  letPendingEventsRunNow();
  return true;
}

void TMainForm::OpenNamedPacket(const std::string& name, OpenRoad road) {
  PacketState& s = packetState();
  if (s.Packet.PacketOpen && !CloseBeforeOpening(road)) return;
  s.Operation.OperationBusy = true;
  UpdateMenuItems();
  const bool opened = OpenThrough(hooks_.OpenPacket, name);
  if (opened) {
    UpdateMenuItems();
    if (!s.Packet.MailConferences.empty()) OpenMsg1Click();
    if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowNewFiles, false))
      NewFiles1Click();
    if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowInfo, false))
      BoardStatistics1Click();
  }
  s.Operation.OperationBusy = false;
  UpdateMenuItems();
}

// ---------------------------------------------------------------- packet commands

bool TMainForm::CloseForAnotherPacket() {
  PacketState& s = packetState();
  if (messageDlg(kCloseAndOpenText, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
    return false;
  // A close that fails keeps the packet and its replies: nothing is opened.
  if (!hooks_.ClosePacket || !hooks_.ClosePacket() || s.Packet.PacketOpen) {
    UpdateMenuItems();
    return false;
  }
  s.Packet.AllConferences.clear();
  s.Packet.MailConferences.clear();
  s.Packet.QwkeMode = false;
  UpdateMenuItems();
  UpdateStatusLine();
  letPendingEventsRunNow();
  return true;
}

void TMainForm::FileOpenItemClick() {
  if (packetState().Packet.PacketOpen && !CloseForAnotherPacket()) return;
  OpenWithPacketDialog(false);
}

void TMainForm::OpenRepliesClick() {
  if (packetState().Packet.PacketOpen && !CloseForAnotherPacket()) return;
  OpenWithPacketDialog(true);
}

void TMainForm::OpenWithPacketDialog(bool replyPacket) {
  PacketState& s = packetState();
  {
    OperationScope operation;
    FileDialogRequest request;
    request.title = kOpenDialogTitle;
    request.initialDir = replyPacket ? s.Settings.RepliesDir : s.Settings.PacketsDir;
    request.filter = replyPacket ? kReplyPacketFilter : kMailPacketFilter;
    if (const auto file = dialogService().openFile(request)) {
      MenusOff();
      if (OpenThrough(replyPacket ? hooks_.OpenReplyPacket : hooks_.OpenPacket, *file))
        AfterPacketOpened();
    }
  }
  UpdateMenuItems();
}

void TMainForm::AfterPacketOpened() {
  const PacketState& s = packetState();
  if (!s.Packet.MailConferences.empty()) OpenMsg1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowNewFiles, false) &&
      !FindFileNoCase(s.Settings.WorkDir, "newfiles.dat").empty())
    NewFiles1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowInfo, false))
    BoardStatistics1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMaxReader, false) &&
      !isMaximized())
    showMaximized();
}

// A reply packet for a board without its mail packet, from the board files
// kept in its board folder.
void TMainForm::NewRepliesClick() {
  if (packetState().Packet.PacketOpen) return;
  std::optional<std::string> bbsId;
  bool started = false;
  {
    OperationScope operation;
    ResetPacketState();
    bbsId = AskNewReplyBoard();
    if (bbsId) {
      MenusOff();
      started = OpenThrough(hooks_.StartNewReplyPacket, *bbsId);
    }
  }
  UpdateMenuItems();
  if (!bbsId) {
    repaint();
    return;
  }
  letPendingEventsRunNow();
  if (started) AfterNewReplyPacket();
}

void TMainForm::AfterNewReplyPacket() {
  const PacketState& s = packetState();
  if (s.Packet.MailConferences.empty())
    RunHook(hooks_.New1Click);
  else
    OpenMsg1Click();
  if (s.Windows.EditorOpen &&
      ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMax, false))
    if (QMdiSubWindow* editor = SubWindowOf(ChildKind::Editor)) editor->showMaximized();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMaxReader, false) &&
      !isMaximized())
    showMaximized();
  UpdateMenuItems();
}

void TMainForm::CloseMailPacket1Click() {
  PacketState& s = packetState();
  if (!s.Packet.PacketOpen) return;
  if (messageDlg(kClosePacketText, MsgKind::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // A close that could not save the replies keeps the packet as it was.
  const bool closed = hooks_.ClosePacket && hooks_.ClosePacket() && !s.Packet.PacketOpen;
  if (closed) ResetPacketState();
  UpdateMenuItems();
  UpdateStatusLine();
}

void TMainForm::FileExitItemClick() { close(); }

void TMainForm::Options1Click() {
  RunHook(hooks_.Options1Click);
  UpdateMenuItems();
}

void TMainForm::NewFiles1Click() { RunHook(hooks_.NewFiles1Click); }

void TMainForm::BoardStatistics1Click() { RunHook(hooks_.BoardStatistics1Click); }

void TMainForm::Print1Click() { RunHook(hooks_.Print1Click); }

// ---------------------------------------------------------------- child window commands

QMdiSubWindow* TMainForm::SubWindowOf(ChildKind kind) const {
  for (const auto& [sub, childKind] : children_)
    if (childKind == kind && !sub->isHidden() && sub->widget()) return sub;
  return nullptr;
}

void TMainForm::ShowChild(ChildKind kind) {
  QMdiSubWindow* sub = SubWindowOf(kind);
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  sub->show();
  MdiArea_->setActiveSubWindow(sub);
}

// The frame is sized so that the form keeps the size it was designed with.
QMdiSubWindow* TMainForm::AddDesignSized(QWidget* form, ChildKind kind) {
  const QSize design = form->size();
  QMdiSubWindow* sub = AddChildWindow(form, kind);
  if (!sub->isMaximized()) sub->resize(design + (sub->size() - form->size()));
  return sub;
}

void TMainForm::SubWindowActivated(QMdiSubWindow* sub) {
  if (sub && !sub->isHidden())
    if (auto* child = dynamic_cast<ChildWindow*>(sub->widget())) child->FormActivate();
  UpdateMenuItems();
}

void TMainForm::OpenConfList1Click() {
  BusyCursor busy;
  if (ConfList()) {
    ShowChild(ChildKind::ConfList);
  } else {
    UpdatesLocked locked(MdiArea());
    auto* form = new TConfBox(*this);
    form->setWindowTitle(FromCp437(packetState().Packet.BbsName));
    AddDesignSized(form, ChildKind::ConfList);
  }
  UpdateMenuItems();
}

void TMainForm::CloseConfList1Click() {
  if (QMdiSubWindow* sub = SubWindowOf(ChildKind::ConfList)) sub->close();
  packetState().Windows.ConfListOpen = false;
  UpdateMenuItems();
}

void TMainForm::Openconf1Click() {
  BusyCursor busy;
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowConfList, false) && !ConfList())
    OpenConfList1Click();
  if (MsgList()) {
    ShowChild(ChildKind::MsgList);
  } else {
    UpdatesLocked locked(MdiArea());
    AddDesignSized(new TMsgForm(*this), ChildKind::MsgList);
  }
  UpdateMenuItems();
}

void TMainForm::CloseConf1Click() {
  if (QMdiSubWindow* sub = SubWindowOf(ChildKind::MsgList)) sub->close();
  packetState().Windows.MsgListOpen = false;
  UpdateMenuItems();
}

void TMainForm::OpenMsg1Click() {
  PacketState& s = packetState();
  BusyCursor busy;
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowConfList, false) && !ConfList())
    OpenConfList1Click();
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowMsgList, false) && !MsgList())
    Openconf1Click();
  if (!Viewer()) {
    UpdatesLocked locked(MdiArea());
    AddDesignSized(new ViewerChild(*this), ChildKind::Viewer);
  } else {
    // The viewer follows the row chosen in the message list.
    if (MsgListWindow* list = MsgList()) {
      const int selected = list->SelectedMessage();
      if (selected >= 0 && selected + 1 != s.Position.CurrentMessage)
        s.Position.CurrentMessage = selected + 1;
    }
    ShowChild(ChildKind::Viewer);
  }
  if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  UpdateMenuItems();
}

void TMainForm::CloseMsg1Click() {
  if (QMdiSubWindow* sub = SubWindowOf(ChildKind::Viewer)) {
    sub->close();
    packetState().Windows.ViewerOpen = false;
    CloseConf1Click();
  }
  UpdateMenuItems();
}

// ---------------------------------------------------------------- viewer host

void TMainForm::nextMessage() { RunGuarded([this] { NextMsgButtonClick(); }); }
void TMainForm::previousMessage() { RunGuarded([this] { PrevMsgButtonClick(); }); }
void TMainForm::nextConference() { RunGuarded([this] { NextConfButtonClick(); }); }
void TMainForm::previousConference() { RunGuarded([this] { PrevConfButtonClick(); }); }
void TMainForm::replyToMessage() { RunGuarded([this] { RunHook(hooks_.Reply1Click); }); }
void TMainForm::newMessage() { RunGuarded([this] { RunHook(hooks_.New1Click); }); }
void TMainForm::printMessage() { RunGuarded([this] { Print1Click(); }); }
void TMainForm::deleteMessage() { RunGuarded([this] { RunHook(hooks_.CancelBtnClick); }); }
void TMainForm::searchMessages() { RunGuarded([this] { RunHook(hooks_.Search1Click); }); }
void TMainForm::openPacket() { RunGuarded([this] { FileOpenItemClick(); }); }
void TMainForm::closePacket() { RunGuarded([this] { CloseMailPacket1Click(); }); }
void TMainForm::exitReader() { FileExitItemClick(); }

void TMainForm::setStatusText(const QString& text) { StatusLine_->setText(text); }

void TMainForm::setInfoPanelAlert(bool alert) {
  InfoPanel1->setStyleSheet(alert ? "background-color: rgb(255, 0, 0);" : QString());
}

// The viewer has cleared its flag; its frame goes with it.
void TMainForm::viewerClosed() { packetState().Windows.ViewerOpen = false; }

// ---------------------------------------------------------------- navigation

bool TMainForm::CanNavigate() const {
  const PacketState& s = packetState();
  return s.Packet.PacketOpen && !s.Operation.OperationBusy && !s.Operation.ViewerLoading;
}

NavPosition TMainForm::Position() const {
  const PacketState& s = packetState();
  return NavPosition{s.Position.CurrentConference, s.Position.CurrentMessage,
                     s.Position.ConferenceMessageCount};
}

void TMainForm::MoveTo(const NavPosition& position) {
  PacketState& s = packetState();
  s.Position.CurrentConference = position.conference;
  s.Position.CurrentMessage = position.message;
  s.Position.ConferenceMessageCount = position.messageCount;
}

int TMainForm::CountConferenceMessages(int conference) const {
  const PacketState& s = packetState();
  if (conference < 1 || conference > static_cast<int>(s.Packet.MailConferences.size())) return 0;
  const std::string word = RemoveBlanks(FirstWord(s.Packet.MailConferences[conference - 1]));
  const std::string index = FindFileNoCase(s.Settings.WorkDir, word + ".ndx");
  return index.empty() ? 0 : CountIndexEntries(index);
}

void TMainForm::ShowConferenceChange() {
  const PacketState& s = packetState();
  if (ConfListWindow* list = ConfList()) list->SelectConference(s.Position.CurrentConference - 1);
  if (MsgListWindow* list = MsgList()) list->ReloadMessages();
}

void TMainForm::MarkShownMessageRead() {
  ViewerWindow* viewer = Viewer();
  if (!viewer || IsMarkedRead(packetState().Position.HeaderBuffer) || viewer->ShownBlock() < 1)
    return;
  viewer->MarkMessageRead(viewer->ShownBlock() - 1);
}

void TMainForm::NextConfButtonClick() {
  if (!CanNavigate()) return;
  const PacketState& s = packetState();
  const auto next = NextConference(Position(), static_cast<int>(s.Packet.MailConferences.size()),
                                   [this](int c) { return CountConferenceMessages(c); });
  if (!next) return;
  {
    BusyCursor busy;
    MoveTo(*next);
    ShowConferenceChange();
    if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  }
  if (ActiveChildKind() == ActiveChild::Viewer) MarkShownMessageRead();
}

void TMainForm::PrevConfButtonClick() {
  if (!CanNavigate()) return;
  const PacketState& s = packetState();
  const auto previous =
      PrevConference(Position(), static_cast<int>(s.Packet.MailConferences.size()),
                     [this](int c) { return CountConferenceMessages(c); });
  if (!previous) return;
  {
    BusyCursor busy;
    MoveTo(*previous);
    ShowConferenceChange();
    if (MsgListWindow* list = MsgList()) list->SelectMessage(s.Position.CurrentMessage - 1);
    if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  }
  if (ActiveChildKind() == ActiveChild::Viewer) MarkShownMessageRead();
}

void TMainForm::NextMsgButtonClick() { StepMessage(true); }

void TMainForm::PrevMsgButtonClick() { StepMessage(false); }

// One message on or back. In the viewer the position moves (into the next
// conference with messages at either end); elsewhere the windows just show
// the current message again. Going back, the viewer starts at the top.
void TMainForm::StepMessage(bool forward) {
  if (!CanNavigate()) return;
  const PacketState& s = packetState();
  BusyCursor busy;
  if (ActiveChildKind() == ActiveChild::Viewer) {
    const auto step = forward ? NextMessage : PrevMessage;
    const auto target = step(Position(), static_cast<int>(s.Packet.MailConferences.size()),
                             [this](int c) { return CountConferenceMessages(c); });
    if (!target) return;
    const bool otherConference = target->conference != s.Position.CurrentConference;
    MoveTo(*target);
    if (otherConference) ShowConferenceChange();
  }
  if (ViewerWindow* viewer = Viewer()) {
    viewer->ReadNextMsg();
    if (!forward) viewer->CaretToStart();
  }
  if (MsgListWindow* list = MsgList()) list->SelectMessage(s.Position.CurrentMessage - 1);
  MarkShownMessageRead();
}

// ---------------------------------------------------------------- window, view and help

void TMainForm::WindowCascadeItemClick() {
  if (ChildCount() == 0) return;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) sub->showNormal();
  MdiArea_->cascadeSubWindows();
}

void TMainForm::WindowTileItemClick() {
  if (ChildCount() == 0) return;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) sub->showNormal();
  MdiArea_->tileSubWindows();
}

void TMainForm::WindowArrangeItemClick() {
  // Minimised windows are lined up along the bottom of the area.
  int left = 0;
  const int bottom = MdiArea_->viewport()->height();
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) {
    if (!sub->isMinimized() || sub->isHidden()) continue;
    sub->move(left, bottom - sub->height());
    left += sub->width();
  }
}

void TMainForm::WindowMinimizeItemClick() {
  const auto subs = MdiArea_->subWindowList();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->showMinimized();
}

void TMainForm::CloseAll1Click() {
  const auto subs = MdiArea_->subWindowList();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    QMdiSubWindow* sub = *it;
    if (!sub->close()) continue;
    // The window is deleted later; the packet state knows at once.
    if (const auto found = children_.find(sub); found != children_.end()) {
      const ChildKind kind = found->second;
      children_.erase(found);
      if (!ChildForm(kind)) setOpenFlag(kind, false);
    }
  }
  UpdateMenuItems();
}

void TMainForm::FileCloseItemClick() {
  if (QMdiSubWindow* sub = MdiArea_->currentSubWindow()) sub->close();
}

void TMainForm::Toolbar1Click() {
  SpeedPanel->setVisible(!SpeedPanel->isVisible());
  Setup1Click();
}

void TMainForm::Statusbar1Click() {
  Panel1->setVisible(!Panel1->isVisible());
  Setup1Click();
}

void TMainForm::Setup1Click() {
  menuState_[Toolbar1].checked = !SpeedPanel->isHidden();
  menuState_[Statusbar1].checked = !Panel1->isHidden();
  ApplyMenuState();
}

void TMainForm::Contents1Click() { HelpContents(); }

void TMainForm::HelponHelp1Click() { HelpOnHelp(); }

void TMainForm::HelpAboutItemClick() {
  TLmAboutDlg about(this);
  about.exec();
}

void TMainForm::MainPopUpPopup() {
  menuState_[Properties2].enabled = packetState().Packet.PacketOpen;
  ApplyMenuState();
}

}  // namespace ov
