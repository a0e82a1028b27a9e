/*
 * Builds the reader's main window and routes its commands. The constructor builds the frame,
 * menus, tool bar and popup, then the drop target, prepares the work folder and explorer, waits
 * for fonts and only then builds the status bar. Each menu item, menu, tool button and the
 * paperclip is registered under its MenuItem in controls_ and takes creationState_ as it is made.
 * Triggers go through RunGuarded unless freeWhileBusy lets them through. The end of every
 * operation refreshes the menus and, when opens wait, schedules them from the event loop. The
 * destructor cuts child signals, resets the engine hooks and saves settings.
 */
#include "reader/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "components/Dropfile.h"
#include "components/ResolutionFix.h"
#include "message/Msgview.h"
#include "packet/EngineHooks.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/BusyCursor.h"
#include "platform/FontWarmUp.h"
#include "platform/Help.h"
#include "platform/Progress.h"
#include "reader/PacketProgressWindow.h"
#include "reader/StartupTrace.h"

namespace ov {

using enum MenuItem;

namespace {

// Set by the constructor and read through MainForm(); the destructor clears it only while it still
// points at the window being destroyed.
TMainForm* theMainForm = nullptr;

constexpr int kMenuHelpContext = 20;
constexpr int kFormHelpContext = 10;

// Commands that start nothing and so stay usable while an operation runs.
bool freeWhileBusy(MenuItem item) {
  // AddItem connects these items straight to their handlers, skipping RunGuarded; CloseAll1, for
  // one, is not listed and so is refused while an operation runs.
  switch (item) {
    case Toolbar1: case Statusbar1: case Contents1: case HelponHelp1: case WindowCascadeItem:
    case WindowTileItem: case WindowArrangeItem: case WindowMinimizeItem:
      return true;
    default:
      return false;
  }
}

// The style greys a disabled button's picture, and a dark glyph greyed is
// hardly lighter than itself: the button of a command that cannot act would
// look as if it could. Its picture is the greyed one, faded.
QIcon ToolButtonIcon(const QPixmap& picture, const QStyle* style) {
  constexpr qreal kDisabledOpacity = 0.3;
  QIcon icon(picture);
  QStyleOption option;
  option.palette = QApplication::palette();
  // The option carries the application palette, so the greyed picture is tinted from it.
  const QPixmap greyed = style->generatedIconPixmap(QIcon::Disabled, picture, &option);
  // The canvas copies the device pixel ratio so that a high-resolution picture is drawn at the
  // same logical size as the normal one.
  QPixmap faded(greyed.size());
  faded.setDevicePixelRatio(greyed.devicePixelRatio());
  faded.fill(Qt::transparent);
  QPainter painter(&faded);
  painter.setOpacity(kDisabledOpacity);
  painter.drawPixmap(0, 0, greyed);
  // The painter is ended before the pixmap is handed to the icon.
  painter.end();
  icon.addPixmap(faded, QIcon::Disabled);
  return icon;
}

}  // namespace

TMainForm* MainForm() { return theMainForm; }

// creationState_ must be worked out here, before BuildMenus and BuildToolBar, because
// RegisterControl applies it to every control as that control is made.
TMainForm::TMainForm(ReaderHooks hooks, QStringList arguments, QWidget* parent)
    : QMainWindow(parent),
      hooks_(std::move(hooks)),
      menuState_(InitialMenuState()),
      creationState_(ov::UpdateMenuItems(MenuInputsFromState(packetState()))) {
  // Set before any building, so MainForm() returns this window to everything the steps below call.
  theMainForm = this;
  setObjectName("MainForm");
  ResolutionFix1 = new TResolutionFix(this);
  SetHelpContext(this, kFormHelpContext);
  BuildFrame();
  BuildMenus();
  BuildToolBar();
  BuildPopup();
  DropFile1 = new TDropFile(this, std::move(arguments));
  DropFile1->setObjectName("DropFile1");
  DropFile1->OnDropFile = [this](TDropFile*) { DropFile1DropFile(); };
  // A zero-delay timer runs RunPendingOpens from the event loop after onEnd returns, not inside
  // the ending operation.
  operation_.onEnd = [this] {
    UpdateMenuItems();
    if (OpenPending()) QTimer::singleShot(0, this, &TMainForm::RunPendingOpens);
  };
  {
    // The busy cursor lasts only for this block: the work-folder check and the explorer load.
    BusyCursor busy;
    workDirReady_ = PrepareWorkDir();
    LoadExplorer();
  }
  // The status bar's picture is loaded with the tool bar's.
  paperclipIcon_ = ToolButtonIcon(style()->standardPixmap(QStyle::SP_FileLinkIcon), style());
  PrepareForm();
  // Everything above measures no text; the status bar is the first that does.
  TraceStartup("frame built");
  WaitForFontConfiguration();
  TraceStartup("fonts loaded");
  BuildStatusBar();
  // Runs last, when the status bar and every registered control exist.
  FormCreate();
}

TMainForm::~TMainForm() {
  BusyCursor busy;
  // Child windows go with the frame; their farewells must not reach it.
  MdiArea_->disconnect(this);
  // Disconnected before children_ is cleared, so no child window's signal reaches this window
  // while it is torn down.
  for (auto& [sub, kind] : children_) sub->disconnect(this);
  children_.clear();
  delete DropFile1;
  // The engine hooks are replaced with default-constructed ones before the settings are saved.
  engineHooks() = EngineHooks{};
  PacketState& s = packetState();
  // CurrentPlacement is read here, while the frame still exists.
  SaveSettings(s.Settings, CurrentPlacement());
  // The saved separator is a single character, passed as a one-character string.
  SetDateSeparator(std::string(1, s.Startup.SavedDateSeparator));
  if (theMainForm == this) theMainForm = nullptr;
}

void TMainForm::BuildFrame() {
  resize(572, 448);
  MdiArea_ = new QMdiArea(this);
  MdiArea_->setObjectName("MdiArea");
  MdiArea_->setBackground(QApplication::palette().brush(QPalette::Dark));
  // A right click on the empty area pops up MainPopUp at the pointer; the lambda reads MainPopUp
  // only when it runs, so BuildPopup may create it later.
  MdiArea_->setContextMenuPolicy(Qt::CustomContextMenu);
  setCentralWidget(MdiArea_);
  connect(MdiArea_, &QMdiArea::subWindowActivated, this, &TMainForm::SubWindowActivated);
  connect(MdiArea_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { MainPopUp->popup(MdiArea_->mapToGlobal(at)); });
  // F1 opens the topic of what has the focus, in this window and in every
  // dialog of the reader.
  InstallContextHelp();
}

void TMainForm::RegisterControl(MenuItem item, QObject* control) {
  control->setObjectName(QString::fromLatin1(MenuItemName(item)));
  // controls_ is indexed by the enumerator's value, so item must be below kMenuItemCount;
  // registering the same item again overwrites its slot.
  controls_[static_cast<std::size_t>(item)] = control;
  ApplyItemState(control, creationState_.items[static_cast<std::size_t>(item)]);
}

QObject* TMainForm::Control(MenuItem item) const {
  // Returns null for an item never registered, since controls_ starts value-initialised.
  return controls_[static_cast<std::size_t>(item)];
}

void TMainForm::RunGuarded(const std::function<void()>& command) {
  // A shortcut fires even while its menu is disabled: every command that
  // could start another operation is refused here while one runs.
  if (OperationRunning()) return;
  command();
}

// Reads the busy flag of the shared packet state; RunGuarded and the close query both depend on
// it.
bool TMainForm::OperationRunning() const { return packetState().Operation.OperationBusy; }

void TMainForm::RunHook(const std::function<void()>& hook) {
  // An empty hook is skipped rather than called.
  if (hook) hook();
}

QAction* TMainForm::AddItem(QMenu* menu, MenuItem item, const QString& caption,
                            const QKeySequence& key, int helpContext,
                            void (TMainForm::*handler)()) {
  auto* action = new QAction(caption, this);
  // Registered, and so given its creation state, before the action joins the menu.
  RegisterControl(item, action);
  action->setShortcut(key);
  SetHelpContext(action, helpContext);
  menu->addAction(action);
  // The member-function pointer is captured by value, so one AddItem serves every handler of the
  // form.
  if (freeWhileBusy(item))
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  else
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
  return action;
}

void TMainForm::BuildMenus() {
  // A null parent puts the menu on the menu bar; any other parent makes it a submenu. Every menu
  // gets help context 20.
  auto addMenu = [this](QMenu* parentMenu, MenuItem item, const QString& caption) {
    QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
    RegisterControl(item, menu);
    SetHelpContext(menu, kMenuHelpContext);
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
  AddItem(file, AttachedManager1, "Explore Attached Files", {}, 8281,
          &TMainForm::AttachedManager1Click);
  AddItem(file, NewFiles1, "&New Files...", ctrl(Qt::Key_F), 8271, &TMainForm::NewFiles1Click);
  AddItem(file, BoardStatistics1, "P&roperties", {}, 8331, &TMainForm::BoardStatistics1Click);
  AddItem(file, Print1, "&Print", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 8161,
          &TMainForm::Print1Click);
  AddItem(file, PrinterSetup1, "Printer &Setup...", {}, 8171, &TMainForm::PrinterSetup1Click);
  file->addSeparator();
  AddItem(file, FileExitItem, "E&xit", {}, 8321, &TMainForm::FileExitItemClick);

  QMenu* conference = addMenu(nullptr, Conference1, "&Conference");
  // The key shown in the caption is not set as a shortcut here.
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
  AddItem(message, New1, "&New...", ctrl(Qt::Key_N), 8131, &TMainForm::New1Click);
  AddItem(message, Reply1, "&Reply...", ctrl(Qt::Key_R), 8141, &TMainForm::Reply1Click);
  // Edit shares Reply1Click with Reply1, and Delete runs CancelBtnClick; both have help context 0.
  AddItem(message, MainEdit, "&Edit", ctrl(Qt::Key_E), 0, &TMainForm::Reply1Click);
  AddItem(message, MainDelete, "&Delete", ctrl(Qt::Key_D), 0, &TMainForm::CancelBtnClick);
  AddItem(message, Extract1, "Extract &attached", {}, 8281, &TMainForm::Extract1Click);
  AddItem(message, SaveMsg, "E&xport to file...", {}, 8361, &TMainForm::SaveMsgClick);
  QMenu* encoding = addMenu(message, ExtractInsert1, "Extract en&coding");
  AddItem(encoding, UUdecode2, "&UUdecode 664", {}, 8347, &TMainForm::UUdecode1Click);
  AddItem(encoding, Mime1, "&Mime Base64", {}, 0, &TMainForm::Mime1Click);

  QMenu* search = addMenu(nullptr, Search2, "&Search");
  AddItem(search, Find1, "&Find", {}, 8571, &TMainForm::Find1Click);
  AddItem(search, FindNext1, "Find &Next", {}, 8581, &TMainForm::FindNext1Click);
  AddItem(search, Replace1, "&Replace", {}, 8591, &TMainForm::Replace1Click);
  AddItem(search, Gotoline1, "G&o to line", {}, 8621, &TMainForm::Gotoline1Click);
  search->addSeparator();
  AddItem(search, Search1, "&Grep", ctrl(Qt::Key_G), 8601, &TMainForm::Search1Click);

  QMenu* view = addMenu(nullptr, Setup1, "&View");
  // Setup1Click runs every time the View menu is about to open, directly and not through
  // RunGuarded.
  connect(view, &QMenu::aboutToShow, this, &TMainForm::Setup1Click);
  // Toolbar1 and Statusbar1 are free while busy, so these two toggles work during an operation.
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
  AddItem(view, AddTagline1, "&Tag lines...", {}, 8381, &TMainForm::AddTagline1Click);
  // The separator action is registered like a command, so its ItemState is applied to it.
  RegisterControl(setupsplit, view->addSeparator());
  AddItem(view, OLMSdooroptions1, "&Keywords,Filters,Twits...", {}, 8691,
          &TMainForm::OLMSdooroptions1Click);
  AddItem(view, Addconference1, "&Add/Set conference...", {}, 8701,
          &TMainForm::Addconference1Click);
  AddItem(view, Removeconference1, "&Drop current conference", {}, 8702,
          &TMainForm::Removeconference1Click);
  view->addSeparator();
  // Options shares help context 10 with the form itself.
  AddItem(view, Options1, "&Options", ctrl(Qt::Key_O), kFormHelpContext, &TMainForm::Options1Click);

  QMenu* help = addMenu(nullptr, Help1, "&Help");
  AddItem(help, Contents1, "&Contents", {}, 8441, &TMainForm::Contents1Click);
  AddItem(help, HelponHelp1, "&Help on Help", {}, 8451, &TMainForm::HelponHelp1Click);
  AddItem(help, ReportBug, "&Send Author Msg", {}, 8291, &TMainForm::ReportBugClick);
  help->addSeparator();
  AddItem(help, HelpAboutItem, "&About...", {}, 8461, &TMainForm::HelpAboutItemClick);
}

QToolButton* TMainForm::AddButton(MenuItem item, const QString& hint, int icon, bool grouped,
                                  std::function<void()> run) {
  auto* button = new QToolButton(this);
  RegisterControl(item, button);
  // Only the text before the first bar becomes the tool tip, and everything after it the status
  // tip: "Close|" gives the tip "Close" and an empty status tip.
  button->setToolTip(hint.section('|', 0, 0));
  button->setStatusTip(hint.section('|', 1));
  // One picture of the style's, not its icon of every size: each of those
  // is a picture to decode, and the start-up waits for them.
  button->setIcon(
      ToolButtonIcon(style()->standardPixmap(static_cast<QStyle::StandardPixmap>(icon)), style()));
  // Only grouped buttons are checkable.
  button->setCheckable(grouped);
  button->setAutoRaise(true);
  connect(button, &QToolButton::clicked, this, [this, run] {
    RunGuarded(run);
    // A grouped button shows the active child, not the click.
    UpdateMenuItems();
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
  // Each row becomes one button, in this order on the bar; several rows run the same handlers as
  // menu items, and ReplyButton and ReplyBtn both run Reply1Click.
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
      {ReplyButton, "Editor|", QStyle::SP_FileDialogNewFolder, true, [this] { Reply1Click(); }},
      {PrevConfButton, "Prev Conference|", QStyle::SP_MediaSkipBackward, false,
       [this] { PrevConfButtonClick(); }},
      {NextConfButton, "Next Conference|", QStyle::SP_MediaSkipForward, false,
       [this] { NextConfButtonClick(); }},
      {PrevMsgButton, "Prev Message|", QStyle::SP_ArrowBack, false,
       [this] { PrevMsgButtonClick(); }},
      {NextMsgButton, "Next Message|", QStyle::SP_ArrowForward, false,
       [this] { NextMsgButtonClick(); }},
      {NewButton, "New|", QStyle::SP_FileIcon, false, [this] { New1Click(); }},
      {ReplyBtn, "Reply|", QStyle::SP_ArrowUp, false, [this] { Reply1Click(); }},
      {SendButton, "Send|", QStyle::SP_DialogApplyButton, false, [this] { SendButtonClick(); }},
      {CancelBtn, "Cancel|", QStyle::SP_DialogCancelButton, false, [this] { CancelBtnClick(); }},
      {PrintButton, "Print Msg|", QStyle::SP_DriveFDIcon, false, [this] { Print1Click(); }},
      {PrintSetupButton, "Printer Setup|", QStyle::SP_ComputerIcon, false,
       [this] { PrinterSetup1Click(); }},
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
  // 239 pixels as designed, wider where a font name needs it.
  Panel2->setMinimumWidth(239);
  auto* boxes = new QHBoxLayout(Panel2);
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->setSpacing(2);
  // A width of 0 leaves the box without a fixed width and gives it stretch 1, so InfoPanel2 takes
  // whatever Panel2 has left after 72 and 71 pixels.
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
  // Qualified because the member paperclip hides the enumerator that the using-enum declaration
  // brings in.
  RegisterControl(MenuItem::paperclip, paperclip);
  paperclip->setToolTip("Extract Attached File");
  paperclip->setIcon(paperclipIcon_);
  paperclip->setAutoRaise(true);
  (new QHBoxLayout(Panel3))->addWidget(paperclip);
  Panel3->layout()->setContentsMargins(0, 0, 0, 0);
  Panel1->addPermanentWidget(Panel3);
  // Guarded like the menu commands, but unlike the tool buttons it does not refresh the menus
  // afterwards.
  connect(paperclip, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { paperclipClick(); }); });
}

void TMainForm::BuildPopup() {
  MainPopUp = new QMenu(this);
  MainPopUp->setObjectName("MainPopUp");
  // MainPopUpPopup runs each time before the popup shows.
  connect(MainPopUp, &QMenu::aboutToShow, this, &TMainForm::MainPopUpPopup);
  // Popup items have help context 0 and reuse the File and View handlers.
  AddItem(MainPopUp, OpenPacket1, "Open Packet", {}, 0, &TMainForm::FileOpenItemClick);
  AddItem(MainPopUp, ClosePacket1, "ClosePacket", {}, 0, &TMainForm::CloseMailPacket1Click);
  MainPopUp->addSeparator();
  AddItem(MainPopUp, Options2, "Options", {}, 0, &TMainForm::Options1Click);
  AddItem(MainPopUp, Properties2, "P&roperties", {}, 0, &TMainForm::BoardStatistics1Click);
  MainPopUp->addSeparator();
  AddItem(MainPopUp, Exitmailreader1, "Exit mail Reader", {}, 0, &TMainForm::FileExitItemClick);
}

bool TMainForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      // The tip goes to ShowAppHint, and the event is consumed here, so QMainWindow never handles
      // it.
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

}  // namespace ov
