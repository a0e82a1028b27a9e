// Part of TMainForm (MainWindow.h): start-up. The work folder is made ready
// (a left-over one gives up its replies first), the explorer library loaded,
// the settings read and the window placed; at the first activation the logo
// starts its timer and missing settings are asked for.
#include "reader/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "components/AppPaths.h"
#include "packet/EngineHooks.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "reader/Ovlogo.h"
#include "reader/PacketProgressWindow.h"
#include "reader/StartupTrace.h"
#include "reader/WorkDirRecovery.h"

namespace ov {

using enum MenuItem;

namespace {

constexpr int kIdleInterval = 200;
// The design sizes of the widest child (the message list) and of the
// conference list, the message list and the viewer stacked: the first
// start's frame holds them all.
constexpr int kChildrenWidth = 638;
constexpr int kChildrenHeight = 205 + 155 + 323;
constexpr int kStackedChildren = 3;
constexpr int kPendingRetryInterval = 100;

}  // namespace

// The part of the form's creation that measures no text: it runs while the
// fonts load. The settings are read here; the first-run box waits for them.
void TMainForm::PrepareForm() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  setWindowTitle(kMainCaption);
  BusyCursor busy;
  InitialiseState();
  connect((idleTimer_ = new QTimer(this)), &QTimer::timeout, this, &TMainForm::AppIdle);
  pendingTimer_ = new QTimer(this);
  pendingTimer_->setInterval(kPendingRetryInterval);
  connect(pendingTimer_, &QTimer::timeout, this, &TMainForm::RunPendingOpens);
  InstallEngineHooks();
  InstallAttachmentCommands();

  placement_ = CurrentPlacement();
  placement_.Width = placement_.Height = 0;
  firstRun_ = ReadSettings(packetState().Settings, placement_);
  // A folder left by a reader that did not end normally is rescued (which
  // may ask) in FormCreate.
  if (!workDirExisted_ && workDirReady_) ClearWorkDir(packetState().Settings.WorkDir);
}

void TMainForm::FormCreate() {
  BusyCursor busy;
  // The idle tick refreshes the status line, so it starts only now that the
  // status bar exists.
  idleTimer_->start(kIdleInterval);
  if (firstRun_) ShowFirstRunInformation();
  // The frame's default size measures the menu and tool bars: it is worked
  // out only when no size was saved.
  if (placement_.Width <= 0 || placement_.Height <= 0) {
    const QSize size = DefaultFrameSize();
    placement_.Width = size.width();
    placement_.Height = size.height();
  }
  ApplyPlacement(placement_);
  SetHelpFile(QDir(QString::fromStdString(AppPaths::resourceDir()))
                  .filePath(kHelpFileName)
                  .toStdString());
  if (workDirExisted_) RecoverWorkDir();
  EnablePaperclip(false);
  UpdateMenuItems();
  packetState().Settings.InternalZip = true;
  FormActivate();
  SetHelpContext(Control(Options1), kOptionsHelpContext);
}

bool TMainForm::PrepareWorkDir() {
  PacketState& s = packetState();
  s.Settings.WorkDir = AppPaths::workDir();
  const QString dir = QString::fromStdString(s.Settings.WorkDir);
  workDirExisted_ = QFileInfo(dir).isDir();
  if (workDirExisted_) return true;
  if (QDir().mkpath(dir)) return true;
  showError("Could not create the work directory " + s.Settings.WorkDir);
  return false;
}

// The folder was left by a reader that did not end normally: the replies
// in it are saved before it is emptied.
void TMainForm::RecoverWorkDir() {
  PacketState& s = packetState();
  const WorkDirRescue rescue = RescueWorkDir();
  showError(rescue.text);
  if (rescue.complete) ClearWorkDir(s.Settings.WorkDir);
}

void TMainForm::LoadExplorer() {
  const bool loaded = hooks_.LoadExplorerLibrary ? hooks_.LoadExplorerLibrary()
                                                 : explorer_.load(ExplorerLibrary::defaultPath());
  if (!loaded) showError(kExplorerMissingText);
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
  // What waits to be painted is painted now, in every window: the engine
  // asks at each step of an open or a close, and a full repaint of the
  // frame would paint all that has not changed again.
  hooks.repaint = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); };
  hooks.statusText = [this](const std::string& text) { StatusLine_->setText(EngineText(text)); };
  hooks.closeChildWindows = [this] { return CloseAllChildren(); };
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

// The frame that holds the viewer and both lists at their design sizes,
// within the screen's free area.
QSize TMainForm::DefaultFrameSize() const {
  const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int areaWidth = kChildrenWidth + 2 * frame + 4;
  const int areaHeight = kChildrenHeight + kStackedChildren * (titleBar + frame) + 4;
  const int bars = menuBar()->sizeHint().height() + SpeedPanel->height() + Panel1->height();
  QSize size(std::max(areaWidth, SpeedPanel->sizeHint().width()), areaHeight + bars);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size());
  return size;
}

void TMainForm::ApplyPlacement(const WindowPlacement& p) {
  if (p.Width > 0 && p.Height > 0) resize(p.Width, p.Height);
  move(p.Left, p.Top);
  KeepOnScreen();
  if (p.State == WindowShowState::Maximized) setWindowState(Qt::WindowMaximized);
  if (p.State == WindowShowState::Minimized) setWindowState(Qt::WindowMinimized);
}

// A stored place outside every screen (a screen that is gone, a smaller
// one) is moved onto the screen the frame is nearest, and cut to its size.
void TMainForm::KeepOnScreen() {
  const QScreen* screen = QGuiApplication::screenAt(geometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // The title bar and borders the window manager adds count too, once the
  // frame is shown and they are known.
  const QSize decorations = frameGeometry().size() - size();
  QRect place(pos(), (size() + decorations).boundedTo(free.size()));
  if (place.right() > free.right()) place.moveRight(free.right());
  if (place.bottom() > free.bottom()) place.moveBottom(free.bottom());
  if (place.left() < free.left()) place.moveLeft(free.left());
  if (place.top() < free.top()) place.moveTop(free.top());
  resize(place.size() - decorations);
  move(place.topLeft());
}

void TMainForm::FormActivate() {
  if (activating_) return;
  activating_ = true;
  // Sized before it was shown, the frame did not count the title bar and
  // borders the window manager adds: on a small screen its status line hung
  // below the screen. Once they are known it is kept on the screen again.
  if (!fittedWithDecorations_ && frameGeometry().size() != size() &&
      windowState() == Qt::WindowNoState) {
    fittedWithDecorations_ = true;
    KeepOnScreen();
  }
  PacketState& s = packetState();
  if (!s.Startup.ActivatedOnce) {
    TraceStartup("first activation");
    if (TOvLogoForm* logo = OvLogoForm()) {
      logo->PaintNow();
      logo->StartTimer();
    }
  }
  // A question the user cancelled is not asked again at each activation:
  // the reader stays usable for reading, and the options are in the menu.
  if (!s.Operation.OperationBusy && !s.Startup.SettingsDeclined) {
    if (ArchiverSettingMissing(s.Settings)) Options1Click();
    if (RequiredSettingMissing(s.Settings)) Options1Click();
    s.Startup.SettingsDeclined =
        ArchiverSettingMissing(s.Settings) || RequiredSettingMissing(s.Settings);
  }
  s.Startup.ActivatedOnce = true;
  activating_ = false;
}

}  // namespace ov
